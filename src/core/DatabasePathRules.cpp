#include "core/DatabasePathRules.h"

#include "core/UserRegistry.h"

namespace core {
namespace {

// Written into every workstation's settings by earlier versions: the key keeps its text.
const QString kRegistryKey = QStringLiteral("TfmDBPath/Paths");

bool isLatinLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// "C:\..." : a drive letter, a colon and a backslash, and something after them.
bool isWindowsFilePath(const QString& path)
{
    return path.size() > 2 && isLatinLetter(path.at(0)) && path.mid(1, 2) == QLatin1String(":\\");
}

bool isLinuxFilePath(const QString& path)
{
    return path.size() > 1 && path.startsWith(QLatin1Char('/'));
}

DatabasePathCheck refused()
{
    return {false, {}, QStringLiteral("Неправильный путь к базе данных!")};
}

}  // namespace

DatabasePathCheck checkDatabasePath(const QString& text)
{
    const QString path = text.trimmed();
    if (path.isEmpty())
        return {false, {}, QStringLiteral("Укажите файл базы данных !")};
    const int colons = static_cast<int>(path.count(QLatin1Char(':')));
    if (colons == 0)
        return isLinuxFilePath(path) ? DatabasePathCheck{true, path, {}} : refused();
    if (colons > 2)
        return refused();
    const QString server = path.left(path.indexOf(QLatin1Char(':')) + 1);
    if (colons == 1 && isWindowsFilePath(path))
        return {true, QStringLiteral("localhost:") + path, {}};
    const QString file = path.mid(server.size());
    // A one-letter "server" is a drive letter written the wrong way ("C:/base.gdb").
    if (server.size() > 2 && ((colons == 2 && isWindowsFilePath(file)) || (colons == 1 && isLinuxFilePath(file))))
        return {true, path, {}};
    return refused();
}

DatabasePathHistory::DatabasePathHistory(UserRegistry& registry)
    : m_registry(registry), m_paths(registry.value(kRegistryKey).toStringList())
{
}

void DatabasePathHistory::remember(const QString& path)
{
    if (m_paths.contains(path))
        return;
    while (m_paths.size() >= kMaxPaths)
        m_paths.removeAt(kMaxPaths - 1);
    m_paths.prepend(path);
    m_registry.setValue(kRegistryKey, m_paths);
}

}  // namespace core
