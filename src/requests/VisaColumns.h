#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace db {
class Database;
}

namespace requests {

// A kind of visa the Department's chief specialists put on a summary request (SP_REQFILES ids
// above 1): each becomes a column of the request list.
struct VisaKind {
    int id = 0;
    QString name;
};

QVector<VisaKind> readVisaKinds(db::Database& database);

// The field a visa column shows: "VISA" + the kind's id.
QString visaField(int kind);
// The kind of a visa field, 0 for any other field.
int visaKindOfField(const QString& field);

// The visa texts of the requests, from the data module's VisaTexts: "name=value" lines whose
// name is period start, version date (both dd.MM.yyyy), source, institution and visa kind
// joined by ";". The first line of a name wins.
class VisaIndex {
public:
    VisaIndex() = default;
    explicit VisaIndex(const QStringList& visaTexts);

    static QString key(const QDate& dateReq, const QDate& dateVer, const QString& ltype, const QString& lpu, int kind);
    QString text(const QDate& dateReq, const QDate& dateVer, const QString& ltype, const QString& lpu, int kind) const;
    bool isEmpty() const { return m_texts.isEmpty(); }

private:
    QHash<QString, QString> m_texts;
};

}  // namespace requests
