/*
 * Names the record that holds an attachment archive: a request version, one medicine of that
 * version, or a register line. It builds the SQL that finds that record and binds its parameters.
 */
#include "requests/AttachmentTarget.h"

#include "db/Statement.h"
#include "requests/RequestRow.h"

namespace requests {

namespace {

AttachmentTarget versionOf(const RequestRow& request, AttachmentTarget::Kind kind)
{
    AttachmentTarget target;
    target.kind = kind;
    target.dateReq = request.dateReq;
    target.dateVer = request.dateVer;
    target.ltype = request.ltype.toInt();
    target.lpu = request.lpu;
    return target;
}

}  // namespace

AttachmentTarget AttachmentTarget::request(const RequestRow& request)
{
    return versionOf(request, Kind::Request);
}

AttachmentTarget AttachmentTarget::medicine(const RequestRow& request, qint64 medicineId)
{
    AttachmentTarget target = versionOf(request, Kind::Medicine);
    target.medicineId = medicineId;
    return target;
}

AttachmentTarget AttachmentTarget::registerLine(qint64 lineId)
{
    AttachmentTarget target;
    target.kind = Kind::RegisterLine;
    target.registerLineId = lineId;
    return target;
}

QString AttachmentTarget::recordQuery() const
{
    // IDL is selected as ID so that AttachmentStore::open() reads both tables alike. REQFILES rows
    // that are rejected or deleted are skipped, and the newest comes first.
    if (isRegisterLine())
        return QStringLiteral("SELECT IDL ID, TEXT FROM WREG_LS\nWHERE IDL=:IDL");
    return QStringLiteral("SELECT * FROM REQFILES\nWHERE REJECT <>'+' and DEL<>'+'\n and ") + recordFilter() +
           QStringLiteral("\norder by ID desc");
}

QString AttachmentTarget::recordFilter() const
{
    // A request's own files are the records whose COMMENT is null, so the records of its medicines
    // never match it.
    QString filter = QStringLiteral("DATE_REQ=:DATE_REQ and DATE_VER=:DATE_VER and LTYPE=:LTYPE and LPU_ID=:LPU_ID "
                                    "and FTYPE = 0 and ");
    // One medicine record may name several medicines, each between ";".
    filter += kind == Kind::Medicine ? QStringLiteral("COMMENT LIKE :COMMENT_LIKE") : QStringLiteral("COMMENT IS NULL");
    return filter;
}

void AttachmentTarget::bind(db::Statement& statement) const
{
    if (isRegisterLine()) {
        statement.setInt(QStringLiteral("IDL"), registerLineId);
        return;
    }
    bindVersion(statement);
    // Medicine 42 binds "%;42;%", which matches ";42;" or ";7;42;" but not ";142;".
    if (kind == Kind::Medicine)
        statement.setText(QStringLiteral("COMMENT_LIKE"), QStringLiteral("%;%1;%").arg(medicineId));
}

void AttachmentTarget::bindVersion(db::Statement& statement) const
{
    statement.setDate(QStringLiteral("DATE_REQ"), dateReq);
    statement.setDate(QStringLiteral("DATE_VER"), dateVer);
    statement.setInt(QStringLiteral("LTYPE"), ltype);
    statement.setText(QStringLiteral("LPU_ID"), lpu);
}

// ";42;" is what the filter's pattern finds, and a request gets a null value, which matches
// COMMENT IS NULL.
QVariant AttachmentTarget::newComment() const
{
    if (kind == Kind::Medicine)
        return QStringLiteral(";%1;").arg(medicineId);
    return {};
}

}  // namespace requests
