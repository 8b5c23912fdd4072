/*
 * Records one row that cannot be taken. Every call raises the count, but only the first kKeptLines
 * calls keep a line, so count() can exceed lines().size().
 */
#include "register/OldRegisterProblems.h"

namespace beneficiaries {

void OldRegisterProblems::add(const QString& table, const QString& key, const QString& column, const QString& text)
{
    ++m_count;
    if (m_lines.size() >= kKeptLines)
        return;
    QString line = QStringLiteral("Таблица %1, запись %2").arg(table, key);
    if (!column.isEmpty())
        line += QStringLiteral(", столбец %1").arg(column);
    m_lines << line + QStringLiteral(": ") + text;
}

}  // namespace beneficiaries
