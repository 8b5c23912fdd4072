#pragma once

#include "HeadlessStartupDialogs.h"
#include "core/AppPaths.h"
#include "core/DataModule.h"
#include "files/import/SilentReferenceFilesLoad.h"
#include "support/ScriptedPrompts.h"
#include "core/UserRegistry.h"
#include "db/Statement.h"
#include "exchange/DepartmentExchange.h"
#include "support/DepartmentService.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The demo institution's database, the Department's stand-in with the demo references on a free
// loopback port, and the program started on both as the demo administrator: the whole road of
// an exchange with real parts.
class ExchangeFixture : public ::testing::Test {
protected:
    // The version the Department currently accepts requests for, in the demo.
    static constexpr const char* kLpu = "0101001";
    static QDate actualPeriod() { return QDate(2027, 1, 1); }
    static QDate actualVersion() { return QDate(2026, 12, 1); }

    ExchangeFixture();
    ~ExchangeFixture() override;

    // The program's data module, started at the first use.
    core::DataModule& module();
    db::Database& database() { return module().database(); }
    exchange::DepartmentExchange& exchange();

    // Runs the reference update and returns its result.
    bool update(bool atStartup = false) { return exchange().updateReferences(atStartup); }

    // Statements on the program's connection; `exec` commits.
    void exec(const QString& sql, db::Statement::Bindings bindings = {});
    QVariant scalar(const QString& sql, db::Statement::Bindings bindings = {});
    db::Dataset rows(const QString& sql, db::Statement::Bindings bindings = {});

    // A named setting in SPARAMS (committed) and in the running program's list.
    void setSetting(const QString& key, const QString& value);

    // Publishes a file of the stand-in's publish format with the given JSON text.
    void publish(const QByteArray& json);
    // The envelopes of the calls of `method` the stand-in received, in order.
    QStringList envelopes(const QString& method) const;
    // An operator decision on the demo's actual federal version (or another source).
    void decide(const QString& command, QStringList options, const QString& ltype = QStringLiteral("1"));

    // Uploads a summary of the actual version of `ltype` to the stand-in with the lines
    // (medicine, quantity) and stores it and one department request as sent, as the upload
    // does. Returns the summary's id.
    qint64 sendSummary(const QVector<QPair<int, QString>>& lines, const QString& ltype = QStringLiteral("1"));
    // Adds a request of the actual federal version with the lines; returns its id.
    qint64 addRequest(const QString& common, const QVector<QPair<int, QVariant>>& lines, const QDate& period = actualPeriod(),
                      const QDate& version = actualVersion(), const QString& ltype = QStringLiteral("1"));

    // The Department-approved copies of the actual federal version.
    QVector<qint64> approvedCopies();
    int journalCount(const QString& oper, qint64 objectId);

    // The texts of the boxes of the last run that warned.
    QStringList warnings() const;

    testsupport::TestDatabase m_db{testsupport::TestDatabase::Kind::Demo};
    testsupport::DepartmentService m_service;
    QTemporaryDir m_dir;
    core::AppPaths m_paths;
    std::unique_ptr<core::UserRegistry> m_registry;
    testsupport::ScriptedPrompts m_prompts;
    cli::HeadlessStartupDialogs m_dialogs{QStringLiteral("admin"), QStringLiteral("admin")};
    files::SilentReferenceFilesLoad m_referenceFiles;
    std::unique_ptr<core::DataModule> m_module;
    std::unique_ptr<exchange::DepartmentExchange> m_exchange;
};

// The message the reference update shows for a failure in `step`.
QString updateFailure(const QString& step, const QString& message);
QString structureError(const QString& missing);
// The JSON array of the demo publish file's section.
QJsonArray demoSection(const QString& section);
