#pragma once

#include <QString>
#include <QStringList>

namespace core {

class UserRegistry;

// The outcome of the path dialog's OK: the path to store, or the message that stops it.
struct DatabasePathCheck {
    bool ok = false;
    QString path;
    QString message;
};

// Checks a database path as typed:
// - Windows form: "C:\dir\file.gdb" (becomes "localhost:C:\dir\file.gdb", opened through the
//   server) or "server:C:\dir\file.gdb";
// - Linux form: "/dir/file.fdb" (kept as it is, opened with the embedded engine) or
//   "server:/dir/file.fdb".
// Anything else is refused with "Неправильный путь к базе данных!", an empty text with
// "Укажите файл базы данных !".
DatabasePathCheck checkDatabasePath(const QString& text);

// The paths entered in the path dialog, newest first, at most ten, kept in the user's registry.
class DatabasePathHistory {
public:
    static constexpr int kMaxPaths = 10;

    explicit DatabasePathHistory(UserRegistry& registry);

    const QStringList& paths() const { return m_paths; }
    // A path not yet remembered goes first; with ten remembered the oldest is dropped.
    void remember(const QString& path);

private:
    UserRegistry& m_registry;
    QStringList m_paths;
};

}  // namespace core
