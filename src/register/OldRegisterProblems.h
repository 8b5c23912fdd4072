#pragma once

#include <QString>
#include <QStringList>

namespace beneficiaries {

// The rows of the older register program's database that cannot be taken, each named by its
// table, key and column, gathered over the whole import so that the user can mend the source in
// one go. Only the first lines are kept: a source that is wrong in every row would otherwise
// fill the memory with one message per row; the count goes on.
class OldRegisterProblems {
public:
    static constexpr int kKeptLines = 1000;

    // "Таблица T, запись ID=5, столбец C: text". `text` may hold the server's own text on a
    // second line.
    void add(const QString& table, const QString& key, const QString& column, const QString& text);

    bool isEmpty() const { return m_count == 0; }
    int count() const { return m_count; }
    const QStringList& lines() const { return m_lines; }

private:
    QStringList m_lines;
    int m_count = 0;
};

}  // namespace beneficiaries
