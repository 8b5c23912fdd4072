// The registrar's work in the register window, through the cards the window's dialogs drive.
#include "PersonNames.h"
#include "RegisterDesk.h"
#include "RegisterSteps.h"
#include "Workstation.h"

#include "core/AppError.h"
#include "core/AppErrorHandler.h"
#include "core/DataModule.h"
#include "core/PersonChecks.h"
#include "core/Prompts.h"
#include "core/RunState.h"
#include "register/CardWriting.h"
#include "register/CategoryCard.h"
#include "register/DeletionRefusals.h"
#include "register/FilterLists.h"
#include "register/PensionFundChoice.h"
#include "register/PersonCard.h"
#include "register/PresenceCard.h"
#include "register/PresenceRules.h"
#include "register/SchemeCard.h"

#include <QJsonArray>

#include <cmath>

namespace simulate {

using beneficiaries::CategoryRecord;
using beneficiaries::PersonRecord;
using beneficiaries::PresenceRecord;
using beneficiaries::SchemeRecord;

namespace {

// The four register tables that effects are recorded under and whose next keys are offered before
// a save.
const QString kPeople = QStringLiteral("WREG_PEOPLE");
const QString kCategories = QStringLiteral("WREG_PEOPLECATL");
const QString kPresences = QStringLiteral("WREG_PEOPLEREG");
const QString kSchemes = QStringLiteral("WREG_LS");

db::Database& databaseOf(Workstation& workstation)
{
    return workstation.module().database();
}

// Two decimals, as the quantity edits take packs.
double packs(double value)
{
    // 1.234 becomes 1.23, 4.5 stays 4.5; every quantity in an effect is rounded this same way.
    return std::round(value * 100.0) / 100.0;
}

QVariant optionalNumber(const std::optional<double>& number)
{
    // No quantity gives a null value, which the oracle treats as no value.
    return number ? QVariant(packs(*number)) : QVariant();
}

QVariant optionalDate(const QDate& date)
{
    // An invalid date is expected as null.
    return date.isValid() ? QVariant(date) : QVariant();
}

QVariant textOrNull(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Blank and whitespace-only texts are expected as null; the rest are trimmed.
    return trimmed.isEmpty() ? QVariant() : QVariant(trimmed);
}

// An item of a drop-down, as the user picks one; nothing from an empty list.
QVariant pickKey(Workstation& workstation, const core::grid::LookupList& list)
{
    // An empty list gives an invalid QVariant. Callers converting it get an empty text or 0;
    // savePresence checks it and stops.
    if (list.size() == 0)
        return {};
    return list.key(workstation.pick(list.size()));
}

// The user opens the list when none is open, and now and then again to see the others' work.
void ensureList(Workstation& workstation, RegisterDesk& desk, bool again = false)
{
    // With persons listed, the list is reopened 15 times in 100. An empty list, or again set,
    // always reopens it.
    if (desk.personCount() > 0 && !again && !workstation.chance(0.15))
        return;
    // The source, 1 or 2, is chosen before the run and recorded with the count openPersons
    // returns.
    const int source = 1 + workstation.pick(2);
    workstation.run(QStringLiteral("register.openList"), true, [&](OperationRecord& record) {
        record.details.insert(QStringLiteral("source"), source);
        record.details.insert(QStringLiteral("persons"), desk.openPersons(source));
    });
}

// Selects a person of the list: the details panel loads the person's three lists.
std::optional<RegisterRow> selectPerson(Workstation& workstation, RegisterDesk& desk)
{
    ensureList(workstation, desk);
    const std::optional<RegisterRow> person = desk.pickPerson();
    // With no one listed, nothing is selected and no operation runs.
    if (!person)
        return std::nullopt;
    bool opened = false;
    workstation.run(QStringLiteral("register.openPerson"), true, [&](OperationRecord& record) {
        desk.openDetails(person->id);
        record.details.insert(QStringLiteral("idp"), person->id);
        record.details.insert(QStringLiteral("categories"), desk.categoryCount());
        record.details.insert(QStringLiteral("presences"), desk.presenceCount());
        record.details.insert(QStringLiteral("schemes"), desk.schemeCount());
        // Set only as the run's last step, so a run that does not finish returns no person and the
        // caller goes no further.
        opened = true;
    });
    return opened ? person : std::nullopt;
}

// The columns the oracle expects in the person's row after a save. LPU_ID is expected only when
// isNew is set. SS and NPOL are null unless the core checks count them as given.
QVariantMap personFields(const PersonRecord& record, const QString& institution, bool isNew)
{
    QVariantMap fields{{QStringLiteral("FAM"), record.surname},
                       {QStringLiteral("IM"), record.name},
                       {QStringLiteral("OT"), textOrNull(record.patronymic)},
                       {QStringLiteral("W"), record.sex.toUpper()},
                       {QStringLiteral("DR"), optionalDate(record.birthDate)},
                       {QStringLiteral("ADRESS"), record.address.trimmed()},
                       {QStringLiteral("SS"), beneficiaries::snilsGiven(record.snils) ? QVariant(record.snils) : QVariant()},
                       {QStringLiteral("NPOL"), beneficiaries::policyGiven(record.policy) ? QVariant(record.policy) : QVariant()},
                       {QStringLiteral("LTYPE"), record.ltype},
                       {QStringLiteral("COMMENT"), textOrNull(record.comment)},
                       {QStringLiteral("SVO"), record.military}};
    if (isNew)
        fields.insert(QStringLiteral("LPU_ID"), institution);
    return fields;
}

QVariantMap categoryFields(qint64 idp, const QString& code, const QString& diagnosis, const QDate& start, bool excluded,
                           const QDate& end, int ltype)
{
    // DATE_EN is expected only for an excluded category; otherwise the end is null whatever the
    // record holds.
    return {{QStringLiteral("IDP"), idp},
            {QStringLiteral("C_CATL"), code},
            {QStringLiteral("DSKOD"), textOrNull(diagnosis)},
            {QStringLiteral("DATE_BN"), optionalDate(start)},
            {QStringLiteral("DATE_EN"), excluded ? optionalDate(end) : QVariant()},
            {QStringLiteral("LTYPE"), ltype}};
}

QVariantMap presenceFields(const PresenceRecord& r)
{
    // DATE_E is expected only for an excluded presence; the residence flag is stored as "+" or
    // "-".
    return {{QStringLiteral("IDP"), r.idp},
            {QStringLiteral("IDREG"), r.idreg},
            {QStringLiteral("LTYPE"), r.ltype},
            {QStringLiteral("DATE_B"), optionalDate(r.start)},
            {QStringLiteral("DATE_E"), r.excluded ? optionalDate(r.end) : QVariant()},
            {QStringLiteral("MKB"), textOrNull(r.diagnosis)},
            {QStringLiteral("DSYEAR"), optionalDate(r.diagnosed)},
            {QStringLiteral("SPRAV_VK"), textOrNull(r.commissionNumber)},
            {QStringLiteral("DATE_EDIT"), optionalDate(r.commissionDate)},
            {QStringLiteral("PLACEOFRESIDENCE"), r.atResidence ? QStringLiteral("+") : QStringLiteral("-")},
            {QStringLiteral("FAMDOCTOR"), textOrNull(r.doctorSurname)},
            {QStringLiteral("IMDOCTOR"), textOrNull(r.doctorName)},
            {QStringLiteral("OTDOCTOR"), textOrNull(r.doctorPatronymic)},
            {QStringLiteral("DATADOCTOR"), optionalDate(r.consultation)},
            {QStringLiteral("HOSPITAL"), textOrNull(r.hospitalisations)},
            {QStringLiteral("HBALC"), textOrNull(r.hba1c)},
            {QStringLiteral("GLUKOZAKROV"), textOrNull(r.glucose)},
            {QStringLiteral("IMT"), textOrNull(r.bodyMassIndex)},
            {QStringLiteral("ENMG"), textOrNull(r.enmg)},
            {QStringLiteral("DATAENMG"), optionalDate(r.enmgDate)}};
}

QVariantMap schemeFields(const SchemeRecord& r)
{
    // TOPICAL is "+" or "-". IDPREG and REASONCLOSE are null when absent, and every quantity is
    // rounded to packs.
    return {{QStringLiteral("IDP"), r.idp},
            {QStringLiteral("IDLS"), r.medicine},
            {QStringLiteral("IDREG"), r.idreg},
            {QStringLiteral("IDPREG"), r.idpreg ? QVariant(*r.idpreg) : QVariant()},
            {QStringLiteral("LTYPE"), r.ltype},
            {QStringLiteral("DATEADDEDIT"), optionalDate(r.start)},
            {QStringLiteral("TOPICAL"), r.actual ? QStringLiteral("+") : QStringLiteral("-")},
            {QStringLiteral("DATE_E"), optionalDate(r.end)},
            {QStringLiteral("REASONCLOSE"), r.closeReason ? QVariant(*r.closeReason) : QVariant()},
            {QStringLiteral("KOLDAY"), optionalNumber(r.daily)},
            {QStringLiteral("KOLMONTH"), optionalNumber(r.month)},
            {QStringLiteral("KOLHALFYEAR"), optionalNumber(r.untilYearEnd)},
            {QStringLiteral("KOLLSNEW"), optionalNumber(r.twelveMonths)},
            {QStringLiteral("KOLLAST"), optionalNumber(r.issuedLastYear)}};
}

// The quantities of a new scheme: a monthly amount, what is left of the year and twelve months.
void fillQuantities(Workstation& workstation, SchemeRecord& record)
{
    // The monthly amount is 1 to 4 packs plus 0 or 0.5. With 2.5 in the third month, untilYearEnd
    // is 2.5 × 10 = 25 and twelveMonths is 30.
    const double month = packs(1 + workstation.pick(4) + 0.5 * workstation.pick(2));
    record.month = month;
    record.untilYearEnd = packs(month * (13 - workstation.today().month()));
    record.twelveMonths = packs(month * 12);
    // A daily dose of 1 to 3 is set only for registers that take one.
    if (beneficiaries::hasDailyDose(record.idreg))
        record.daily = packs(1 + workstation.pick(3));
}

// A diagnosis for a regional category (required) or, now and then, a federal one.
QString drawDiagnosis(Workstation& workstation, int source)
{
    // A federal person gets no diagnosis half the time; an empty diagnosis list also yields an
    // empty text.
    if (source == 1 && workstation.chance(0.5))
        return {};
    return pickKey(workstation, beneficiaries::filterlists::diagnoses(databaseOf(workstation))).toString();
}

// The window's guard before the presence and scheme cards: the person's stored record must be
// complete (strict), else the window shows why and opens nothing.
void requirePersonRecord(Workstation& workstation, qint64 idp, int ltype)
{
    // The last argument asks for the strict check. The message is thrown as an AppError so
    // savedLikeDialog can record it as a rule refusal.
    const core::CheckResult result = core::checkPersonRecord(databaseOf(workstation), idp, QString::number(ltype), true);
    if (!result.ok)
        throw core::AppError(result.message);
}

void addEffect(OperationRecord& record, const QString& table, const QString& keyColumn, qint64 key, const QVariantMap& fields)
{
    record.effects << registerEffect(table, keyColumn, key, fields);
}

}  // namespace

bool savedLikeDialog(Workstation& workstation, OperationRecord& record, const std::function<void()>& save)
{
    // Runs the save as the card's dialog would, returning true when it went through. Exceptions
    // other than AppError pass through untouched.
    try {
        save();
        return true;
    } catch (const core::AppError& error) {
        // The cards wrap a failed write in a message of their own: that one is no rule.
        if (error.message().contains(QStringLiteral("Не удалось")))
            throw;
        // The user sees the refusal as the window would show it.
        workstation.module().errorHandler().handle(error);
        // Effects noted before the refusal are dropped, so the record claims no rows.
        record.effects.clear();
        record.outcome = Outcome::Refused;
        record.conflict = QStringLiteral("rule");
        record.details.insert(QStringLiteral("refusal"), error.message());
        return false;
    }
}

void noteKeyClash(OperationRecord& record, qint64 offered, qint64 used)
{
    // offered is the key nextKey gave before the save. If the card saved under another key
    // (offered 101, saved 102), the operation is marked Retried and keeps the offered key in its
    // details.
    if (used == offered)
        return;
    record.conflict = QStringLiteral("keyClash");
    record.outcome = Outcome::Retried;
    record.details.insert(QStringLiteral("offeredKey"), offered);
}

std::optional<qint64> saveThroughCard(Workstation& workstation, OperationRecord& record, std::optional<qint64> offered,
                                      const std::function<std::optional<qint64>()>& save)
{
    std::optional<qint64> saved;
    // On a refused save the record is already marked by savedLikeDialog.
    if (!savedLikeDialog(workstation, record, [&] { saved = save(); }))
        return std::nullopt;
    // A save that returns no key without throwing is also a rule refusal, but leaves no refusal
    // text in the details.
    if (!saved) {
        record.outcome = Outcome::Refused;
        record.conflict = QStringLiteral("rule");
        return std::nullopt;
    }
    // Edits pass no offered key and are never checked for a clash.
    if (offered)
        noteKeyClash(record, *offered, *saved);
    return saved;
}

void workOnList(Workstation& workstation, RegisterDesk& desk)
{
    // A list being worked on is always reopened.
    ensureList(workstation, desk, true);
}

void workOnPerson(Workstation& workstation, RegisterDesk& desk)
{
    // Only the selection and its loaded counts are recorded.
    selectPerson(workstation, desk);
}

void addPerson(Workstation& workstation, RegisterDesk& desk)
{
    // The list is made sure of first; the card then works with the desk's source.
    ensureList(workstation, desk);
    const int source = desk.source();
    workstation.run(QStringLiteral("register.addPerson"), false, [&](OperationRecord& record) {
        core::DataModule& module = workstation.module();
        db::Database& database = module.database();
        beneficiaries::PersonCard card(database, module.prompts(), module.state(), source);
        PersonRecord person = card.blank();
        // A federal person is first looked for in the Pension Fund's register; the clerk types
        // most of them by hand ("<Ввести вручную>").
        if (source == 1) {
            const QVector<beneficiaries::PensionFundPerson> offered = beneficiaries::pensionFundChoices(database);
            // Only 20 times in 100, and only when the choice list is not empty.
            if (!offered.isEmpty() && workstation.chance(0.2)) {
                const auto found = card.fromPensionFund(offered.at(workstation.pick(offered.size())).key);
                // Either way the operation records no effects for a person found in the register.
                if (std::holds_alternative<qint64>(found)) {
                    // Already in the register: the window selects that person instead.
                    record.details.insert(QStringLiteral("found"), std::get<qint64>(found));
                    return;
                }
                person = std::get<PersonRecord>(found);
                record.details.insert(QStringLiteral("fromPensionFund"), true);
            }
        }
        // A blank card, or a Pension Fund record without a surname, takes all the drawn
        // particulars.
        if (person.surname.isEmpty()) {
            const PersonParticulars drawn = drawPerson(workstation.random(), workstation.today());
            person.surname = drawn.surname;
            person.name = drawn.name;
            person.patronymic = drawn.patronymic;
            person.sex = drawn.sex;
            person.birthDate = drawn.birthDate;
            person.snils = drawn.snils;
            person.address = drawn.address;
        }
        // A record still lacking an address gets one drawn.
        if (person.address.trimmed().isEmpty())
            person.address = drawAddress(workstation.random());
        // The category code is drawn only when missing; an empty list leaves it empty.
        if (person.categoryCode.isEmpty())
            person.categoryCode = pickKey(workstation, beneficiaries::filterlists::cardCategories(database, QString::number(source)))
                                      .toString();
        // The diagnosis is always drawn anew, even over a value the record already held.
        person.diagnosis = drawDiagnosis(workstation, source);
        // When not set, the category starts 0 to 59 days back.
        if (!person.categoryStart.isValid())
            person.categoryStart = workstation.today().addDays(-workstation.pick(60));
        // The next IDP is read before the save so a key taken in the meantime shows as a clash.
        const std::optional<qint64> saved =
            saveThroughCard(workstation, record, beneficiaries::cardwriting::nextKey(database, QStringLiteral("IDP"), kPeople),
                            [&] { return card.save(person); });
        if (!saved)
            return;
        // Two effects: the person with LPU_ID, and the first category keyed by person.categoryId.
        addEffect(record, kPeople, QStringLiteral("IDP"), *saved, personFields(person, module.state().institutionId, true));
        addEffect(record, kCategories, QStringLiteral("IDPC"), person.categoryId,
                  categoryFields(*saved, person.categoryCode, person.diagnosis, person.categoryStart, false, {}, source));
        record.details.insert(QStringLiteral("idp"), *saved);
        // The list is reopened so the new person appears in it.
        desk.openPersons(source);
    });
}

void changePerson(Workstation& workstation, RegisterDesk& desk)
{
    const std::optional<RegisterRow> person = selectPerson(workstation, desk);
    if (!person)
        return;
    const int source = desk.source();
    workstation.run(QStringLiteral("register.savePerson"), true, [&](OperationRecord& record) {
        core::DataModule& module = workstation.module();
        beneficiaries::PersonCard card(module.database(), module.prompts(), module.state(), source);
        PersonRecord loaded = card.load(person->id);
        // Working on a copy means fields left alone keep their stored values in the expected row.
        PersonRecord edited = loaded;
        // What changes on a person's card: the address after a move, a note, the status of a
        // participant of the special operation (regional persons).
        edited.address = drawAddress(workstation.random());
        if (workstation.chance(0.3))
            edited.comment = QStringLiteral("Тел. 8-9%1").arg(workstation.pick(1000000000), 9, 10, QLatin1Char('0'));
        // For a regional person, the special operation status is redrawn 10 times in 100, to a
        // value from 0 to 2.
        if (edited.ltype == 2 && workstation.chance(0.1))
            edited.military = workstation.pick(3);
        // A card that carries a category has it rewritten: code, diagnosis and a start up to 29
        // days back.
        if (edited.withCategory) {
            edited.categoryCode = pickKey(workstation, beneficiaries::filterlists::cardCategories(
                                                           module.database(), QString::number(source)))
                                      .toString();
            edited.diagnosis = drawDiagnosis(workstation, source);
            edited.categoryStart = workstation.today().addDays(-workstation.pick(30));
        }
        const std::optional<qint64> saved =
            saveThroughCard(workstation, record, std::nullopt, [&] { return card.save(edited); });
        if (!saved)
            return;
        // With an empty institution and isNew false, LPU_ID is left out of the expected row.
        addEffect(record, kPeople, QStringLiteral("IDP"), *saved, personFields(edited, {}, false));
        if (edited.withCategory)
            addEffect(record, kCategories, QStringLiteral("IDPC"), edited.categoryId,
                      categoryFields(*saved, edited.categoryCode, edited.diagnosis, edited.categoryStart, false, {}, source));
        record.details.insert(QStringLiteral("idp"), *saved);
    });
}

void saveCategory(Workstation& workstation, RegisterDesk& desk)
{
    const std::optional<RegisterRow> person = selectPerson(workstation, desk);
    if (!person)
        return;
    // Half the time an existing category is edited; otherwise, or when the person has none, a new
    // one is started.
    const std::optional<RegisterRow> chosen = workstation.chance(0.5) ? desk.pickCategory() : std::nullopt;
    const int source = desk.source();
    workstation.run(QStringLiteral("register.saveCategory"), false, [&](OperationRecord& record) {
        core::DataModule& module = workstation.module();
        db::Database& database = module.database();
        // The window lets a category be added or edited only for a person whose documents hold.
        const core::CheckResult documents = core::checkStoredPersonDocuments(database, person->id);
        // The document check runs inside the operation and is thrown through savedLikeDialog, so a
        // failing check is recorded as a rule refusal with its message.
        if (!savedLikeDialog(workstation, record, [&] {
                if (!documents.ok)
                    throw core::AppError(documents.message);
            }))
            return;
        beneficiaries::CategoryCard card(database, module.prompts(), module.state(), source);
        CategoryRecord category = chosen ? card.load(chosen->id) : card.blank(person->id);
        // idpc 0 marks a category not yet stored.
        const bool isNew = category.idpc == 0;
        if (isNew) {
            category.code = pickKey(workstation, card.categories()).toString();
            category.diagnosis = drawDiagnosis(workstation, source);
            category.start = workstation.today().addDays(-workstation.pick(30));
        } else if (workstation.chance(0.3)) {
            category.excluded = true;
            category.end = workstation.today();
        } else {
            category.start = category.start.isValid() ? category.start.addDays(-1 - workstation.pick(10))
                                                      : workstation.today();
            // A regional category always gets a new diagnosis, a federal one half the time.
            // Drawing with source 2 skips the federal chance of no diagnosis.
            if (source != 1 || workstation.chance(0.5))
                category.diagnosis = drawDiagnosis(workstation, 2);
        }
        // Only a new category is offered a key to compare.
        const std::optional<qint64> saved = saveThroughCard(
            workstation, record,
            isNew ? std::optional<qint64>(beneficiaries::cardwriting::nextKey(database, QStringLiteral("IDPC"), kCategories))
                  : std::nullopt,
            [&] { return std::optional<qint64>(card.save(category)); });
        if (!saved)
            return;
        // The effect is keyed by the saved IDPC and takes idp and ltype from the card's record.
        addEffect(record, kCategories, QStringLiteral("IDPC"), *saved,
                  categoryFields(category.idp, category.code, category.diagnosis, category.start, category.excluded,
                                 category.end, category.ltype));
        record.details.insert(QStringLiteral("new"), isNew);
        // The details panel reloads so later picks see the saved row.
        desk.openDetails(person->id);
    });
}

void savePresence(Workstation& workstation, RegisterDesk& desk)
{
    const std::optional<RegisterRow> person = selectPerson(workstation, desk);
    if (!person)
        return;
    // As with categories, half the time an existing presence is edited.
    const std::optional<RegisterRow> chosen = workstation.chance(0.5) ? desk.pickPresence() : std::nullopt;
    const int source = desk.source();
    workstation.run(QStringLiteral("register.savePresence"), false, [&](OperationRecord& record) {
        core::DataModule& module = workstation.module();
        db::Database& database = module.database();
        // The presence card is guarded by the strict person check; a failure ends the operation as
        // a rule refusal.
        if (!savedLikeDialog(workstation, record, [&] { requirePersonRecord(workstation, person->id, person->ltype); }))
            return;
        beneficiaries::PresenceCard card(database, module.state());
        PresenceRecord presence;
        if (chosen) {
            presence = card.load(chosen->id);
        } else {
            const QVariant idreg = pickKey(workstation, card.registerChoices(source));
            // No register to choose from ends the operation with nothing saved.
            if (!idreg.isValid())
                return;
            presence = card.blank(person->id, person->ltype, idreg.toInt());
        }
        // idpreg 0 marks a presence not yet stored.
        const bool isNew = presence.idpreg == 0;
        const beneficiaries::PresenceGroups groups = beneficiaries::presenceGroups(presence.idreg);
        if (isNew) {
            presence.diagnosis = pickKey(workstation, card.diagnoses(presence)).toString();
            // A new presence was diagnosed 30 to 729 days ago and starts 0 to 19 days back.
            presence.diagnosed = workstation.today().addDays(-30 - workstation.pick(700));
            presence.start = workstation.today().addDays(-workstation.pick(20));
        } else if (workstation.chance(0.2)) {
            presence.excluded = true;
            presence.end = workstation.today();
        }
        // The register's field groups decide what else is filled. A commission number runs from
        // 100 to 9999.
        if (groups.commission) {
            presence.commissionNumber = QString::number(100 + workstation.pick(9900));
            presence.commissionDate = workstation.today().addDays(-workstation.pick(30));
        }
        if (groups.endocrinologist || groups.pulmonologist) {
            // drawPerson also draws a birth date, insurance number and address that go unused, so
            // each doctor takes more from the random source.
            const PersonParticulars doctor = drawPerson(workstation.random(), workstation.today());
            presence.doctorSurname = doctor.surname;
            presence.doctorName = doctor.name;
            presence.doctorPatronymic = doctor.patronymic;
            presence.consultation = workstation.today().addDays(-workstation.pick(90));
            // HbA1c runs from 5.0 to 9.9 with one decimal.
            presence.hba1c = QString::number(5 + workstation.pick(50) / 10.0, 'f', 1);
        }
        const std::optional<qint64> saved = saveThroughCard(
            workstation, record,
            isNew ? std::optional<qint64>(beneficiaries::cardwriting::nextKey(database, QStringLiteral("IDPREG"), kPresences))
                  : std::nullopt,
            [&] { return std::optional<qint64>(card.save(presence)); });
        if (!saved)
            return;
        addEffect(record, kPresences, QStringLiteral("IDPREG"), *saved, presenceFields(presence));
        record.details.insert(QStringLiteral("new"), isNew);
        desk.openDetails(person->id);
    });
}

namespace {

// "Добавить схему лечения" and "Копировать схему лечения" under the selected presence, as the
// window opens the scheme card for them.
void newScheme(Workstation& workstation, RegisterDesk& desk, bool copy)
{
    const std::optional<RegisterRow> person = selectPerson(workstation, desk);
    if (!person)
        return;
    const std::optional<RegisterRow> presence = desk.pickOpenPresence();
    const std::optional<RegisterRow> source = copy ? desk.pickScheme() : std::nullopt;
    // A scheme needs an open presence, and a copy needs a scheme to copy; without them no
    // operation runs.
    if (!presence || (copy && !source))
        return;
    const QString kind = copy ? QStringLiteral("register.copyScheme") : QStringLiteral("register.saveScheme");
    workstation.run(kind, !copy, [&](OperationRecord& record) {
        core::DataModule& module = workstation.module();
        db::Database& database = module.database();
        if (!savedLikeDialog(workstation, record, [&] { requirePersonRecord(workstation, person->id, person->ltype); }))
            return;
        beneficiaries::SchemeCard card(database, module.prompts(), module.state());
        // The register comes from the chosen presence row's IDREG column.
        const int idreg = presence->values.value(QStringLiteral("IDREG")).toInt();
        SchemeRecord scheme = copy ? card.openCopy(person->id, presence->ltype, presence->id, idreg, source->id)
                                   : card.openNew(person->id, presence->ltype, presence->id, idreg);
        if (!copy) {
            // A new scheme takes a medicine from the card's list for the source (0 when the list
            // is empty) and freshly drawn quantities.
            scheme.medicine = pickKey(workstation, card.medicines(scheme.ltype, 0)).toLongLong();
            fillQuantities(workstation, scheme);
        } else if (scheme.month) {
            // A copy is made to change the amount: the same amounts would be the same scheme.
            scheme.month = packs(*scheme.month + 0.5);
        }
        // Both a new scheme and a copy start today and are actual.
        scheme.start = workstation.today();
        beneficiaries::SchemeCard::setActual(scheme, true);
        // Add and copy are both offered the next IDL, so either can note a key clash.
        const std::optional<qint64> saved =
            saveThroughCard(workstation, record, beneficiaries::cardwriting::nextKey(database, QStringLiteral("IDL"), kSchemes),
                            [&] { return card.save(scheme); });
        if (!saved)
            return;
        addEffect(record, kSchemes, QStringLiteral("IDL"), *saved, schemeFields(scheme));
        // A copy records which scheme it came from.
        if (copy)
            record.details.insert(QStringLiteral("copiedFrom"), source->id);
        desk.openDetails(person->id);
    });
}

// "Редактировать схему лечения": the amounts changed, or the scheme ended.
void editScheme(Workstation& workstation, RegisterDesk& desk, bool end)
{
    const std::optional<RegisterRow> person = selectPerson(workstation, desk);
    if (!person)
        return;
    // Ending needs an actual scheme; a change may take any scheme.
    const std::optional<RegisterRow> chosen = end ? desk.pickActualScheme() : desk.pickScheme();
    if (!chosen)
        return;
    const QString kind = end ? QStringLiteral("register.endScheme") : QStringLiteral("register.saveScheme");
    workstation.run(kind, !end, [&](OperationRecord& record) {
        core::DataModule& module = workstation.module();
        if (!savedLikeDialog(workstation, record, [&] { requirePersonRecord(workstation, person->id, person->ltype); }))
            return;
        beneficiaries::SchemeCard card(module.database(), module.prompts(), module.state());
        SchemeRecord scheme = card.openEdit(chosen->id);
        if (end) {
            // Ending clears actual, ends the scheme today, picks a closing reason and sets last
            // year's issue to 0 to 9 packs.
            beneficiaries::SchemeCard::setActual(scheme, false);
            scheme.end = workstation.today();
            scheme.closeReason = pickKey(workstation, card.closingReasons()).toInt();
            scheme.issuedLastYear = packs(workstation.pick(10));
        } else if (scheme.month) {
            // The monthly amount moves half a pack either way. A result at or below 0 (0.5 − 0.5)
            // becomes 1, as does a scheme with no amount.
            scheme.month = packs(*scheme.month + (workstation.chance(0.5) ? 0.5 : -0.5));
            if (*scheme.month <= 0)
                scheme.month = 1.0;
        } else {
            scheme.month = 1.0;
        }
        // An edit offers no key, so no clash is checked.
        const std::optional<qint64> saved =
            saveThroughCard(workstation, record, std::nullopt, [&] { return card.save(scheme); });
        if (!saved)
            return;
        addEffect(record, kSchemes, QStringLiteral("IDL"), *saved, schemeFields(scheme));
        desk.openDetails(person->id);
    });
}

}  // namespace

void addScheme(Workstation& workstation, RegisterDesk& desk)
{
    newScheme(workstation, desk, false);
}

void copyScheme(Workstation& workstation, RegisterDesk& desk)
{
    newScheme(workstation, desk, true);
}

void changeScheme(Workstation& workstation, RegisterDesk& desk)
{
    editScheme(workstation, desk, false);
}

void endScheme(Workstation& workstation, RegisterDesk& desk)
{
    editScheme(workstation, desk, true);
}

void deleteSomething(Workstation& workstation, RegisterDesk& desk)
{
    const std::optional<RegisterRow> person = selectPerson(workstation, desk);
    if (!person)
        return;
    // Nothing of the register is deleted: each delete command says why and what to do instead.
    const int what = workstation.pick(4);
    // A presence is picked whatever the target; only target 2 needs one and gives up without it.
    const std::optional<RegisterRow> presence = desk.pickPresence();
    if (what == 2 && !presence)
        return;
    // What the person has is taken from the desk before the run and passed to the person refusal.
    const beneficiaries::PersonDetails details{desk.categoryCount() > 0, desk.presenceCount() > 0, desk.schemeCount() > 0};
    workstation.run(QStringLiteral("register.delete"), false, [&](OperationRecord& record) {
        db::Database& database = databaseOf(workstation);
        beneficiaries::DeletionRefusal refusal;
        QString target;
        switch (what) {
        case 0:
            target = kPeople;
            refusal = beneficiaries::personDeletionRefusal(database, person->id, details);
            break;
        case 1:
            target = kCategories;
            refusal = beneficiaries::categoryDeletionRefusal();
            break;
        case 2:
            target = kPresences;
            refusal = beneficiaries::presenceDeletionRefusal(database, person->id,
                                                             presence->values.value(QStringLiteral("IDREG")).toInt(),
                                                             presence->ltype);
            break;
        default:
            target = kSchemes;
            refusal = beneficiaries::schemeDeletionRefusal();
            break;
        }
        core::Prompts& prompts = workstation.module().prompts();
        // The refusal is shown as an error or as information, as it says.
        if (refusal.isError)
            prompts.error(refusal.text);
        else
            prompts.info(refusal.text);
        // No effects are recorded; the details only name the table and mark the rows kept.
        record.details.insert(QStringLiteral("table"), target);
        record.details.insert(QStringLiteral("idp"), person->id);
        record.details.insert(QStringLiteral("kept"), true);
    });
}

}  // namespace simulate
