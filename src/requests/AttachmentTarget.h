#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

namespace db {
class Statement;
}

namespace requests {

struct RequestRow;

// Whose attached files are shown: a summary request version (its request-level REQFILES record,
// COMMENT null), one medicine of that version (the records whose COMMENT names the medicine as
// ";ID;" in a ";"-separated list), or a medicine line of the register (its WREG_LS row, whose
// TEXT holds the archive).
struct AttachmentTarget {
    enum class Kind { Request, Medicine, RegisterLine };

    Kind kind = Kind::Request;
    QDate dateReq;
    QDate dateVer;
    int ltype = 0;
    QString lpu;
    qint64 medicineId = 0;      // Kind::Medicine
    qint64 registerLineId = 0;  // Kind::RegisterLine: WREG_LS.IDL

    static AttachmentTarget request(const RequestRow& request);
    static AttachmentTarget medicine(const RequestRow& request, qint64 medicineId);
    static AttachmentTarget registerLine(qint64 lineId);

    bool isRegisterLine() const { return kind == Kind::RegisterLine; }

    // The select of the live record: the newest first. Parameters are bound by `bind`.
    QString recordQuery() const;
    // The condition naming the target's REQFILES records (request and medicine kinds), with the
    // parameters DATE_REQ, DATE_VER, LTYPE, LPU_ID and, for a medicine, COMMENT_LIKE.
    QString recordFilter() const;
    void bind(db::Statement& statement) const;
    // Only the version keys DATE_REQ, DATE_VER, LTYPE and LPU_ID, as a new record takes them.
    void bindVersion(db::Statement& statement) const;
    // COMMENT of a new record: null for the request, ";ID;" for a medicine.
    QVariant newComment() const;
};

}  // namespace requests
