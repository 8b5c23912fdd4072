/*
 * Gives request tests a demo database, a run state for a user logged in by name and role, settings
 * read from that database, and scripted prompts. context() bundles all four for the code under
 * test. Logging in again or changing a parameter reloads the settings, so later contexts see the
 * change.
 */
#pragma once

#include "core/RunState.h"
#include "support/ScriptedPrompts.h"
#include "core/SettingsList.h"
#include "core/SettingsReload.h"
#include "requests/RequestContext.h"
#include "support/RequestSeed.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

// A demo institution with a logged-in user (the doctor unless a test logs in another), its
// settings read from the database and scripted answers.
class RequestFixture : public ::testing::Test {
protected:
    RequestFixture() { logIn("vrach", "v"); }

    void logIn(const char* name, const char* role)
    {
        // Starting from a default run state means no field set for an earlier login carries over
        // to the next one.
        m_state = core::RunState();
        m_state.userName = QString::fromLatin1(name);
        m_state.role = QString::fromLatin1(role);
        m_state.institutionId = requestseed::kDemoLpu;
        // The department is read from the user's own SP_USER row, so it follows whichever user is
        // logged in.
        m_state.departmentId = requestseed::scalar(database(), QStringLiteral("select PODRID from SP_USER where NAME=:N"),
                                                        {{QStringLiteral("N"), m_state.userName}})
                                        .toString();
        reloadSettings();
    }

    void reloadSettings() { core::reloadSettings(database(), m_settings); }

    void setParam(const char* key, const char* value)
    {
        // The parameter is written to the database and then read back through the same reload the
        // application uses, rather than being put into the list directly.
        requestseed::setParam(database(), QString::fromLatin1(key), QString::fromLatin1(value));
        reloadSettings();
    }

    db::Database& database() { return m_db.database(); }
    // Built anew on each call from the current members, so a context taken after logIn or setParam
    // reflects it.
    requests::RequestContext context() { return {database(), m_state, m_settings, m_prompts}; }

    qint64 count(const QString& sql, db::Statement::Bindings bindings = {})
    {
        return requestseed::scalar(database(), sql, bindings).toLongLong();
    }

    testsupport::TestDatabase m_db{testsupport::TestDatabase::Kind::Demo};
    core::RunState m_state;
    core::SettingsList m_settings;
    testsupport::ScriptedPrompts m_prompts;
};
