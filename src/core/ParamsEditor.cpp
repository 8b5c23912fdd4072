/*
 * Keeps an in-memory copy of SPARAMS keyed by the upper-case name, alongside each key's spelling
 * as stored. write issues the SQL inside the database's transaction. remember updates the copies
 * only after the commit, so a failed store leaves memory still matching the table. load is
 * expected to run first, so that write can tell an update from an insert.
 */
#include "core/ParamsEditor.h"

#include "core/SettingKeys.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QPair>
#include <QVector>

namespace core {

void ParamsEditor::load()
{
    m_values.clear();
    m_keys.clear();
    const db::Dataset rows = db::Statement(m_database, QStringLiteral("select * from sparams")).open();
    const int ident = rows.requireField(QStringLiteral("FIDENT"));
    const int value = rows.requireField(QStringLiteral("FVALUE"));
    for (int row = 0; row < rows.rowCount(); ++row) {
        // Keys are trimmed and upper-cased for lookup; when two rows differ only in case, the
        // later row wins in both maps.
        const QString key = rows.value(row, ident).toString().trimmed();
        m_values.insert(key.toUpper(), rows.value(row, value));
        m_keys.insert(key.toUpper(), key);
    }
}

void ParamsEditor::write(const QString& key, const QVariant& value)
{
    const QString upper = key.toUpper();
    db::Statement statement(m_database);
    // A known key is updated through its stored spelling, so a row stored as "Lpu" keeps that
    // spelling when written as "LPU"; an unknown key is inserted as given.
    if (m_keys.contains(upper)) {
        statement.prepare(QStringLiteral("update sparams set FVALUE=:FVALUE where FIDENT=:OLD_FIDENT"));
        statement.setText(QStringLiteral("OLD_FIDENT"), m_keys.value(upper));
    } else {
        statement.prepare(QStringLiteral("insert into sparams\n  (FIDENT, FVALUE)\nvalues\n  (:FIDENT, :FVALUE)"));
        statement.setText(QStringLiteral("FIDENT"), key);
    }
    statement.bind(QStringLiteral("FVALUE"), value);
    statement.execute();
}

void ParamsEditor::remember(const QString& key, const QVariant& value)
{
    const QString upper = key.toUpper();
    m_values.insert(upper, value);
    // A key already known keeps its stored spelling; only a new key records the spelling passed
    // here.
    m_keys.insert(upper, m_keys.value(upper, key));
}

void ParamsEditor::store(const QString& key, const QVariant& value)
{
    db::TransactionGuard guard(m_database.transaction());
    write(key, value);
    guard.commit();
    remember(key, value);
}

void ParamsEditor::storeDialogValues(const QString& lpu, const QString& servicePassword, const QString& certSerial)
{
    const QVector<QPair<QString, QVariant>> rows = {
        {core::setting::kInstitution, lpu.isEmpty() ? QVariant() : QVariant(lpu)},
        {core::setting::kServicePassword, servicePassword.trimmed()},
        {core::setting::kCertificateSerial, certSerial},
    };
    // Rows written before a failing one are undone with it, so the table never holds half of
    // what the user applied while the dialog says nothing was stored.
    db::TransactionGuard guard(m_database.transaction());
    for (const auto& [key, value] : rows)
        write(key, value);
    guard.commit();
    for (const auto& [key, value] : rows)
        remember(key, value);
}

}  // namespace core
