#pragma once

#include "db/Database.h"
#include "register/RegisterFilter.h"
#include "register/SqlCondition.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

namespace db {
class Dataset;
}

namespace beneficiaries {

// The kinds of the summary register ("Отчёт по регистру Parvenox"), by their position in the
// report list; the two single-medicine kinds that the requests window asks for are negative.
enum class SummaryKind : int {
    ChangedLines = -2,        // one medicine's scheme lines changed since a time
    MedicineLines = -1,       // one medicine's scheme lines counted in the report year
    Schemes = 0,              // patients by treatment schemes
    Categories = 1,           // patients by benefit categories
    Presences = 2,            // patients by register records
    ComparativeDemand = 3,    // register demand against the stated demand, with prices
    CategoryCounts = 4,       // beneficiaries per category
    DiagnosisCounts = 5,      // beneficiaries per diagnosis, with its disease group
    GroupCounts = 6,          // beneficiaries per disease group
    InternationalNames = 7,   // persons and cost per international name
};

// The captions of the report list, kinds 0..7 in order.
const QStringList& summaryKindCaptions();
// The caption of a kind: the list's for 0..7, "Схемы лечений" for the single-medicine kinds.
QString summaryKindCaption(SummaryKind kind);
// A kind from its number; false for a number that names none.
bool summaryKindFromNumber(int number, SummaryKind& kind);

// Which of the window's inputs a kind takes; the rest are disabled in the window and ignored by
// the calculation.
struct SummaryControls {
    bool withoutExcluded = true;  // "без искл. пациентов"
    bool medicine = true;         // "Фильтр по ЛС:"
    bool internationalName = true;  // "Фильтр по МНН:"
    bool expensive = true;        // "Дорогостоящие"
    bool registerList = true;     // "Регистр:"
};
SummaryControls summaryControls(SummaryKind kind);

// Everything one calculation takes. The window, the requests window and the command line fill it.
struct SummaryReportInput {
    SummaryKind kind = SummaryKind::Schemes;
    qint64 medicineId = 0;        // SP_REQ.ID of the single-medicine kinds
    int ltype = 1;                // financing source 1, 2 or 7
    QDateTime reportTime;         // the report date D; the single-medicine change kind uses the time too
    QString institutionId;        // the user's institution (SP_REQLPU.ID)
    qint64 departmentId = 0;      // 0 every department; else rows saved by users of this one
    int registerId = 0;           // 0 every register
    bool withoutExcluded = true;  // categories and register records not ended before D

    // The filters.
    qint64 filterMedicineId = 0;       // 0 every medicine
    QString innCode = kAllKey;         // kAllKey, kNoneKey ("<Без МНН>") or SP_MNN.C_MNN
    bool expensiveOnly = false;
    QString diagnosisCodes = kAllKey;  // a disease group's code list, or kAllKey
    QString categoryCode = kAllKey;    // S_KATL.C_KATL, or kAllKey
    bool actualSchemesOnly = false;

    QDate reportDate() const { return reportTime.date(); }
};

// A disease group of S_MKBGR, in the order the reference gives them.
struct DiseaseGroup {
    QString name;
    QString codes;
};
QVector<DiseaseGroup> diseaseGroups(db::Database& database);

// The one statement of a report: its text, whose last line is the order clause " order by 1"
// (title clicks rewrite it), and the values of its parameters. Values never enter the text;
// the readable items of the disease groups' code lists are bound code by code (parseDiagnosisCodes);
// a group's unreadable items are left out, and never stop the report for the other groups.
// `groups` is used by the kinds that group by disease; with none, they show one group "—".
SqlCondition summaryStatement(const SummaryReportInput& input, const QVector<DiseaseGroup>& groups);

// What the user is told before a report about the disease groups it reads whose code lists have
// items that cannot be read: every such group for the kinds that group by disease (`groups`),
// and the group of the diagnosis filter when the kind takes it.
QStringList summaryCodeWarnings(db::Database& database, const SummaryReportInput& input, const QVector<DiseaseGroup>& groups);

// Builds the statement (reading the disease groups when the kind needs them) and fetches every
// row. May run on a thread of its own with a connection of its own.
db::Dataset openSummaryReport(db::Database& database, const SummaryReportInput& input);

// The same on a connection of its own to the database of `params`, for a thread of its own.
db::Dataset openSummaryReportOnOwnConnection(const db::Database::Params& params, const SummaryReportInput& input);

// The message when a report finds nothing: for one medicine, and for the rest.
QString summaryEmptyMessage(const SummaryReportInput& input);

// The window's title and the exports' first line: report text + " на " + the report date +
// ", " + institution + ", " + the source's caption + " ИФ".
QString summaryTitle(const QString& reportText, const QDate& date, const QString& institutionName, int ltype);

}  // namespace beneficiaries
