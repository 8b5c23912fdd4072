#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

namespace core {

// The program's per-user store of remembered things: window placements, the last chosen
// login position, the remembered database paths, and the database path and password that
// older versions kept there. Normally the native settings of organisation "Korvane",
// application "Parvenox"; tests give a file of their own.
class UserRegistry {
public:
    UserRegistry();
    explicit UserRegistry(const QString& iniFile);
    ~UserRegistry();
    UserRegistry(const UserRegistry&) = delete;
    UserRegistry& operator=(const UserRegistry&) = delete;

    bool contains(const QString& key) const;
    QVariant value(const QString& key, const QVariant& defaultValue = {}) const;
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

private:
    std::unique_ptr<QSettings> m_settings;
};

}  // namespace core
