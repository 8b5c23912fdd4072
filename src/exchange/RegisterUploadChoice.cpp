/*
 * Counts an institution's waiting register rows by kind and turns those counts into the upload
 * dialog's default choice and its check-box captions. It also checks a choice before a run.
 * Persons are counted in WREG_PEOPLE directly. Categories, presences, schemes and scheme files are
 * counted in their own tables through the person each row belongs to.
 */
#include "exchange/RegisterUploadChoice.h"

#include "db/Statement.h"

namespace exchange {
namespace {

// Binds the institution to :LPU_ID and reads the single count the query returns.
qint64 count(db::Database& database, const QString& sql, const QString& institution)
{
    db::Statement statement(database, sql);
    statement.setText(QStringLiteral("LPU_ID"), institution);
    return statement.scalar().toLongLong();
}

// Builds a count of a detail table's rows whose given status column is 0, limited to rows whose
// person belongs to the institution. With WREG_LS, idl and status_text it counts the schemes whose
// files wait.
QString detailCount(const QString& table, const QString& key, const QString& column)
{
    return QStringLiteral("select count(%1.%2) as rc from %1 left join WREG_PEOPLE on %1.IDP=WREG_PEOPLE.IDP "
                          "where %1.%3=0 and WREG_PEOPLE.LPU_ID=:LPU_ID")
        .arg(table, key, column);
}

}  // namespace

RegisterUploadCounts countUnsentRegister(db::Database& database, const QString& institution)
{
    RegisterUploadCounts counts;
    counts.persons = count(database,
                           QStringLiteral("select count(idp) as rc from WREG_PEOPLE where status=0 and LPU_ID=:LPU_ID"),
                           institution);
    counts.categories = count(database, detailCount(QStringLiteral("WREG_PEOPLECATL"), QStringLiteral("idpc"),
                                                    QStringLiteral("status")), institution);
    counts.presences = count(database, detailCount(QStringLiteral("WREG_PEOPLEREG"), QStringLiteral("idpreg"),
                                                   QStringLiteral("status")), institution);
    counts.schemes = count(database, detailCount(QStringLiteral("WREG_LS"), QStringLiteral("idl"),
                                                 QStringLiteral("status")), institution);
    counts.files = count(database, detailCount(QStringLiteral("WREG_LS"), QStringLiteral("idl"),
                                               QStringLiteral("status_text")), institution);
    return counts;
}

RegisterUploadOptions defaultUploadOptions(const RegisterUploadCounts& counts)
{
    RegisterUploadOptions options;
    options.persons = counts.persons > 0;
    options.categories = counts.categories > 0;
    options.presences = counts.presences > 0;
    // Waiting files alone turn on both the schemes kind and files, since files travel only with
    // the schemes table.
    options.schemes = counts.schemes > 0 || counts.files > 0;
    options.data = counts.hasData();
    options.files = counts.schemes > 0 || counts.files > 0;
    return options;
}

std::optional<QString> uploadChoiceError(const RegisterUploadOptions& options)
{
    const bool anyKind = options.persons || options.categories || options.presences || options.schemes;
    // Refused when neither data nor files is chosen, when no kind is chosen, or when files are
    // chosen without schemes.
    if ((!options.data && !options.files) || !anyKind || (options.files && !options.schemes))
        return QStringLiteral("Укажите информацию для выгрузки!");
    return std::nullopt;
}

QString countedCaption(const QString& caption, qint64 count)
{
    return count > 0 ? caption + QStringLiteral(": ") + QString::number(count) : caption;
}

QString schemesCaption(const RegisterUploadCounts& counts)
{
    QString caption = QStringLiteral("Записи о схемах лечения");
    if (counts.schemes <= 0 && counts.files <= 0)
        return caption;
    caption += QStringLiteral(": ");
    if (counts.schemes > 0)
        caption += QString::number(counts.schemes);
    // Example: 4 schemes and 2 files give the scheme count, a comma, then the file count. No
    // schemes and 2 files give the file part alone after the colon.
    if (counts.files > 0)
        caption += (counts.schemes > 0 ? QStringLiteral(",  с файлами ") : QStringLiteral(" с файлами "))
                   + QString::number(counts.files);
    return caption;
}

}  // namespace exchange
