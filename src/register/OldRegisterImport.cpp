#include "register/OldRegisterImport.h"

#include "core/AppError.h"
#include "core/RunState.h"
#include "db/DbError.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "register/OldRegisterSource.h"
#include "register/OldRegisterValues.h"
#include "register/OldRegisterWriter.h"
#include "register/PersonLookup.h"

#include <QDate>

namespace beneficiaries {
namespace {

namespace value = oldregister;

// The columns of one source table by name, looked up once for all its rows.
class SourceRows {
public:
    SourceRows(const db::Dataset& rows, const QString& table) : m_rows(rows), m_table(table)
    {
        for (int column = 0; column < rows.columnCount(); ++column)
            m_columns.insert(rows.fields()[column].name.toUpper(), column);
    }

    int count() const { return m_rows.rowCount(); }
    const QVariant& at(int row, const char* name) const
    {
        const auto found = m_columns.constFind(QLatin1String(name));
        if (found == m_columns.constEnd())
            throw core::AppError(QStringLiteral("В таблице %1 базы данных \"Tolvarin\" нет столбца %2.")
                                     .arg(m_table, QLatin1String(name)));
        return m_rows.value(row, *found);
    }

private:
    const db::Dataset& m_rows;
    QString m_table;
    QHash<QString, int> m_columns;
};

QString progressText(const char* what, int row, int count)
{
    return QString::fromUtf8(what) + QStringLiteral(": запись %1 из %2").arg(row).arg(count);
}

QVariant upperName(const QVariant& name)
{
    const QVariant trimmed = value::text(name);
    return trimmed.isValid() ? QVariant(PersonLookup::normalizedName(trimmed.toString())) : trimmed;
}

OldPerson personOf(const SourceRows& rows, int row, const char* address, int snilsLength)
{
    OldPerson person;
    person.surname = upperName(rows.at(row, "FAM"));
    person.name = upperName(rows.at(row, "IM"));
    person.patronymic = upperName(rows.at(row, "OT"));
    person.birthDate = value::date(rows.at(row, "DR"));
    person.snils = value::text(rows.at(row, "SS"), snilsLength);
    person.address = value::text(rows.at(row, address));
    return person;
}

bool isOpen(const QVariant& end)
{
    return !end.isValid() || end.toDate() > QDate::currentDate();
}

}  // namespace

QString oldRegisterQuestion()
{
    return QStringLiteral("Перед загрузкой данных из \"старого\" Tolvarinа\r\n все имеющиеся данные по регистру в базе "
                          "Quendal будут очищены.\r\nЗагрузить данные из Tolvarinа?");
}

QString oldRegisterDoneText(const OldRegisterCounts& counts)
{
    return QStringLiteral("Загрузка окончена.\r\n") + counts.summary();
}

QString oldRegisterFailureText(const std::exception& error)
{
    QString reason;
    if (const auto* own = dynamic_cast<const core::AppError*>(&error))
        reason = own->message();
    else if (const auto* server = dynamic_cast<const db::DbError*>(&error))
        reason = server->message();
    else
        reason = QString::fromLocal8Bit(error.what());
    return QStringLiteral("Не удалось выполнить загрузку.\r\nРегистр остался без изменений.\r\n") + reason;
}

QString OldRegisterCounts::summary() const
{
    QString text = QStringLiteral("Добавлено пациентов: %1, присутствий в регистрах: %2, схем лечения: %3, категорий льготности: %4.")
                       .arg(persons)
                       .arg(presences)
                       .arg(schemes)
                       .arg(categories);
    if (skipped > 0)
        text += QStringLiteral("\r\nПропущено записей без пациента: %1.").arg(skipped);
    return text;
}

OldRegisterImport::OldRegisterImport(db::Database& database, const core::RunState& state)
    : m_database(database), m_state(state)
{
}

OldRegisterCounts OldRegisterImport::run(const db::Database::Params& source)
{
    m_counts = {};
    m_keys.clear();
    const QString ogrn = institutionOgrn();
    tell(QStringLiteral("Идёт чтение базы данных \"Tolvarin\""));
    const OldRegisterSource rows = OldRegisterSource::read(source, ogrn);

    db::TransactionGuard step(m_database.transaction());
    OldRegisterWriter writer(m_database, m_state.institutionId, m_state.userName);
    tell(QStringLiteral("Идёт очистка таблиц"));
    writer.clearInstitution();
    importReportRows(rows, writer);
    importSchemes(rows, writer);
    importRegionalPersons(rows, writer);
    importCategories(rows, writer);
    step.commit();
    m_keys.clear();
    return m_counts;
}

QString OldRegisterImport::institutionOgrn()
{
    db::Statement statement(m_database, QStringLiteral("select C_OGRN from SP_REQLPU where ID=:LPU"));
    statement.bind(QStringLiteral("LPU"), m_state.institutionId);
    const QString ogrn = statement.scalar().toString().trimmed();
    if (ogrn.isEmpty())
        throw core::AppError(QStringLiteral("Для учреждения пользователя не указан ОГРН: строки базы данных \"Tolvarin\" "
                                            "выбрать нельзя."));
    return ogrn;
}

// Pass 1: a person per distinct person of the reports, a presence per report row.
void OldRegisterImport::importReportRows(const OldRegisterSource& source, OldRegisterWriter& writer)
{
    const SourceRows rows(source.reportRows, QStringLiteral("TBLREGNARKOTPEOPLE"));
    for (int row = 0; row < rows.count(); ++row) {
        tell(progressText("Идёт заполнение списка льготников и данных регистров", row + 1, rows.count()));
        OldPerson person = personOf(rows, row, "ADRESS", 14);
        person.sex = value::text(rows.at(row, "POL"));
        person.source = value::integer(rows.at(row, "FIN"));
        qint64 idp = 0;
        if (const std::optional<FoundPerson> found = writer.findPerson(person)) {
            idp = found->idp;
            if (person.sex.isValid() || person.source.toString() != QString::number(found->ltype))
                writer.updateSexAndSource(idp, person.sex, person.source);
        } else {
            idp = writer.insertPerson(person);
            ++m_counts.persons;
        }
        m_keys.insert(value::text(rows.at(row, "ID")).toString(), idp);
        writer.insertPresence(
            idp, {{QStringLiteral("LTYPE"), person.source},
                  {QStringLiteral("IDREG"), value::integer(rows.at(row, "IDREPORT"))},
                  {QStringLiteral("DATE_B"), value::date(rows.at(row, "DATE_B"))},
                  {QStringLiteral("DATE_E"), value::date(rows.at(row, "DATE_E"))},
                  {QStringLiteral("DATE_EDIT"), value::date(rows.at(row, "DATE_EDIT"))},
                  {QStringLiteral("DATADOCTOR"), value::date(rows.at(row, "DATADOCTOR"))},
                  {QStringLiteral("DATAENMG"), value::date(rows.at(row, "DATAENMG"))},
                  {QStringLiteral("MKB"), value::diagnosisCode(rows.at(row, "MKB"))},
                  {QStringLiteral("DSYEAR"), value::date(rows.at(row, "DSYEAR"))},
                  {QStringLiteral("SPRAV_VK"), value::text(rows.at(row, "SPRAV_VK"))},
                  {QStringLiteral("FAMDOCTOR"), value::text(rows.at(row, "FAMDOCTOR"))},
                  {QStringLiteral("IMDOCTOR"), value::text(rows.at(row, "IMDOCTOR"))},
                  {QStringLiteral("OTDOCTOR"), value::text(rows.at(row, "OTDOCTOR"))},
                  {QStringLiteral("ENMG"), value::text(rows.at(row, "ENMG"))},
                  {QStringLiteral("HBALC"), value::text(rows.at(row, "HBALC"))},
                  {QStringLiteral("GLUKOZAKROV"), value::text(rows.at(row, "GLUKOZAKROV"))},
                  {QStringLiteral("IMT"), value::text(rows.at(row, "IMT"))},
                  {QStringLiteral("HOSPITAL"), value::text(rows.at(row, "HOSPITAL"))},
                  {QStringLiteral("FULLYEAR"), value::integer(rows.at(row, "FULLYEAR"))},
                  {QStringLiteral("FIELDYEAR"), value::integer(rows.at(row, "FIELDYEAR"))},
                  {QStringLiteral("FIELDKVARTAL"), value::integer(rows.at(row, "FIELDKVARTAL"))},
                  {QStringLiteral("PLACEOFRESIDENCE"),
                   value::flag(rows.at(row, "PLACEOFRESIDENCE"), QStringLiteral("Да"))}});
        ++m_counts.presences;
    }
}

// Pass 2: the schemes of the persons of pass 1, with the source row's financing source.
void OldRegisterImport::importSchemes(const OldRegisterSource& source, OldRegisterWriter& writer)
{
    const SourceRows rows(source.schemes, QStringLiteral("TBLREGNARKOTLS"));
    for (int row = 0; row < rows.count(); ++row) {
        tell(progressText("Идёт заполнение схем лечения", row + 1, rows.count()));
        const auto person = m_keys.constFind(value::text(rows.at(row, "IDPEOPLE")).toString());
        if (person == m_keys.constEnd()) {
            ++m_counts.skipped;
            continue;
        }
        const QVariant halfYear = value::number(rows.at(row, "KOLHALFYEAR"));
        const QVariant twelveMonths = value::number(rows.at(row, "KOLLSNEW"));
        writer.insertScheme(*person, {{QStringLiteral("IDLS"), value::integer(rows.at(row, "REQTOVID"))},
                                      {QStringLiteral("IDREG"), value::integer(rows.at(row, "IDREPORT"))},
                                      {QStringLiteral("LTYPE"), value::integer(rows.at(row, "FIN"))},
                                      {QStringLiteral("DATEADDEDIT"), value::date(rows.at(row, "DATEADDEDIT"))},
                                      {QStringLiteral("TOPICAL"), value::flag(rows.at(row, "TOPICAL"), QStringLiteral("ДА"))},
                                      {QStringLiteral("KOLDAY"), value::number(rows.at(row, "KOLDAY"))},
                                      {QStringLiteral("KOLMONTH"), value::number(rows.at(row, "KOLMONTH"))},
                                      {QStringLiteral("KOLHALFYEAR"), halfYear},
                                      {QStringLiteral("KOLLSNEW"), twelveMonths.isValid() ? twelveMonths : halfYear},
                                      {QStringLiteral("EDIZM"), value::text(rows.at(row, "EDIZM"))},
                                      {QStringLiteral("YEARNEW"), value::integer(rows.at(row, "YEARNEW"))}});
        ++m_counts.schemes;
    }
}

// Pass 3: persons of the regional benefit register who are not in the register yet, each with
// a presence in the regional register.
void OldRegisterImport::importRegionalPersons(const OldRegisterSource& source, OldRegisterWriter& writer)
{
    m_keys.clear();
    const SourceRows rows(source.regionalPersons, QStringLiteral("REGISTERSUBJECT"));
    for (int row = 0; row < rows.count(); ++row) {
        tell(progressText("Идёт заполнение данных о льготниках регионального регистра", row + 1, rows.count()));
        OldPerson person = personOf(rows, row, "ADRES", 14);
        person.source = 2;
        qint64 idp = 0;
        if (const std::optional<FoundPerson> found = writer.findPerson(person)) {
            idp = found->idp;
        } else {
            idp = writer.insertPerson(person);
            ++m_counts.persons;
            writer.insertPresence(idp, {{QStringLiteral("IDREG"), 6},
                                        {QStringLiteral("LTYPE"), 2},
                                        {QStringLiteral("DATE_B"), value::date(rows.at(row, "DATE_B"))},
                                        {QStringLiteral("DATE_E"), value::date(rows.at(row, "DATE_E"))},
                                        {QStringLiteral("PLACEOFRESIDENCE"), QStringLiteral("-")}});
            ++m_counts.presences;
        }
        m_keys.insert(value::text(rows.at(row, "ID")).toString(), idp);
    }
}

// Pass 4: the regional categories; an open one moves its person to the regional source, and
// each category makes sure the person is present in the regional register.
void OldRegisterImport::importCategories(const OldRegisterSource& source, OldRegisterWriter& writer)
{
    const SourceRows rows(source.categories, QStringLiteral("SUBJECTCATL"));
    for (int row = 0; row < rows.count(); ++row) {
        const auto person = m_keys.constFind(value::text(rows.at(row, "IDPEOPLE")).toString());
        if (person == m_keys.constEnd()) {
            ++m_counts.skipped;
            continue;
        }
        const qint64 idp = *person;
        const OldRegisterWriter::Category category{value::text(rows.at(row, "C_CATL")), value::text(rows.at(row, "DSKOD")),
                                                   value::date(rows.at(row, "DATE_BN")), value::date(rows.at(row, "DATE_EN"))};
        if (!writer.hasCategory(idp, category)) {
            writer.insertCategory(idp, category);
            ++m_counts.categories;
        }
        if (isOpen(category.end))
            writer.moveToRegionalSource(idp);

        if (const std::optional<qint64> presence = writer.regionalPresence(idp)) {
            // The latest category by inclusion date names the diagnosis; one without a
            // diagnosis leaves the presence's as it is.
            if (category.diagnosis.isValid())
                writer.setPresenceDiagnosis(*presence, category.diagnosis);
            continue;
        }
        if (category.diagnosis.isValid() && writer.hasPresenceForDiagnosis(idp, category.diagnosis))
            continue;
        writer.insertPresence(idp, {{QStringLiteral("IDREG"), 6},
                                    {QStringLiteral("LTYPE"), 2},
                                    {QStringLiteral("DATE_B"), category.begin},
                                    {QStringLiteral("DATE_E"), category.end},
                                    {QStringLiteral("MKB"), category.diagnosis},
                                    {QStringLiteral("PLACEOFRESIDENCE"), QStringLiteral("-")}});
        ++m_counts.presences;
    }
}

void OldRegisterImport::tell(const QString& text) const
{
    if (m_progress)
        m_progress(text);
}

}  // namespace beneficiaries
