#pragma once

#include "db/Statement.h"
#include "reports/declarations/DeclarationPeriod.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <QPair>

#include <functional>
#include <optional>

namespace core {
class Prompts;
class SettingsList;
}  // namespace core

namespace reports {

// What the dialog "Отчеты" asks for. The keyed lists give keys; empty keys mean "all".
struct DeclarationReportInputs {
    int report = -1;            // the position in declarationReportNames()
    DeclarationPeriod period;
    QString declarantInn;       // S_SENDER.INN
    QString regionId;           // S_REGION.REGIONID, or kNoRegion for declarants without one
    QString supplierInn;        // S_PROVIDER.PVINN
    int supplierPlace = 0;      // 0 all, 1 local suppliers (INN of the region, "67..."), 2 from elsewhere
    int licence = 0;            // 0 all, 1 licence ended, 2 licence in force
};

inline const QString kNoRegion = QStringLiteral("-1");

// The nine entries of the report list, "1. Декларация о розничной продаже АП" first.
QStringList declarationReportNames();
// The supplier and licence choices after "<Все>".
QStringList supplierPlaceNames();
QStringList licenceNames();
// Whether the entry makes a document; the others say so when chosen.
bool producesDocument(int report);

// The where clause of the declared batches (ALC joined with S_SENDER and S_PROVIDER) with its
// values bound, and the text of the conditions for the document.
struct DeclarationCondition {
    QString sql;
    QVector<std::pair<QString, QVariant>> bindings;
    QString text;

    void bindTo(db::Statement& statement) const
    {
        for (const auto& [name, value] : bindings)
            statement.bind(name, value);
    }
};
DeclarationCondition declarationCondition(db::Database& database, const DeclarationReportInputs& inputs);

// The reports about the retail-sale declarations: each runs one statement, fills its RTF
// template from `templatesFolder` with the rows and the conditions, and writes the document
// into the export folder below `exportRoot`.
class DeclarationReports {
public:
    DeclarationReports(db::Database& database, core::Prompts& prompts, core::SettingsList& settings, QString userName,
                       QString templatesFolder, QString exportRoot);

    // The document's path; empty when the user cancelled the duplicate question. A period in the
    // wrong order, an entry without a document, a missing template or a server error throw.
    QString run(const DeclarationReportInputs& inputs);

    // Told how far a report has come, in percent, each time the figure changes: 0 when it starts,
    // kRowsReadPercent once its rows are read, then with every record written, 100 when the
    // document is complete.
    using Progress = std::function<void(int percent)>;
    void setProgress(Progress progress) { m_progress = std::move(progress); }
    static constexpr int kRowsReadPercent = 40;

private:
    void reportProgress(int percent);

    QString declaration(const DeclarationReportInputs& inputs, const DeclarationCondition& condition);
    // Whether the duplicated batches are summed; nothing when the user cancelled the report.
    std::optional<bool> askToSumDuplicates(const DeclarationReportInputs& inputs, const DeclarationCondition& condition);
    QString listReport(const QString& name, const QString& templateName, const QString& sql,
                       const DeclarationCondition& condition, const QStringList& captions, const QStringList& fields);
    QString declarantsAndTypes(const DeclarationCondition& condition);
    QString write(const QString& name, const QByteArray& rtfTemplate, const db::Dataset& rows, const QStringList& captions,
                  const QStringList& fields, QVector<QPair<QString, QString>> pairs);
    QByteArray readTemplate(const QString& name) const;

    db::Database& m_database;
    core::Prompts& m_prompts;
    core::SettingsList& m_settings;
    QString m_userName;
    QString m_templatesFolder;
    QString m_exportRoot;
    Progress m_progress;
    int m_percent = -1;
};

// The folder of the report templates: "templates" beside the program, else the installed
// ../share/parvenox/templates, else the source tree's.
QString declarationTemplatesFolder(const QString& executableDir);

}  // namespace reports
