#pragma once

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

namespace core {

// The named settings of table SPARAMS in memory: name=value lines in the order the server
// returned them. Names are matched without regard to case; a missing name and an empty value
// read the same.
class SettingsList {
public:
    void clear() { m_entries.clear(); }
    void append(const QString& name, const QString& value) { m_entries.append({name, value}); }
    bool contains(const QString& name) const { return indexOf(name) >= 0; }
    int indexOf(const QString& name) const;
    QString value(const QString& name) const;
    // Changes the line of that name, or appends one.
    void setValue(const QString& name, const QString& value);
    int size() const { return static_cast<int>(m_entries.size()); }
    // "name=value" lines.
    QStringList lines() const;

private:
    QVector<QPair<QString, QString>> m_entries;
};

}  // namespace core
