#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

namespace db {
class Database;
}

namespace core {

// The storing side of the settings dialog: reads the named settings of SPARAMS and writes the
// ones the dialog edits. The in-memory settings list is refreshed by reopenReferences
// afterwards, as every window expects.
class ParamsEditor {
public:
    explicit ParamsEditor(db::Database& database) : m_database(database) {}

    // Reads every row of SPARAMS.
    void load();
    // The stored value of a key; empty when absent or null.
    QString value(const QString& key) const { return m_values.value(key.toUpper()).toString(); }

    // Changes the key's row, or adds one; a null QVariant stores null. Commit-retaining.
    void store(const QString& key, const QVariant& value);

    // The three rows of the dialog: the institution (null when none is chosen), the web-service
    // password (surrounding blanks removed) and the default certificate's serial text, in one
    // step: all three are committed together, or, when one fails, none is and the error is
    // raised (the dialog then truthfully reports nothing stored).
    void storeDialogValues(const QString& lpu, const QString& servicePassword, const QString& certSerial);

private:
    void write(const QString& key, const QVariant& value);
    void remember(const QString& key, const QVariant& value);

    db::Database& m_database;
    QMap<QString, QVariant> m_values;  // by upper-case key
    QMap<QString, QString> m_keys;     // upper-case key -> key as stored
};

}  // namespace core
