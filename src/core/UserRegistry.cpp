/*
 * Wraps one QSettings object in plain key and value calls. Every write and every removal is
 * flushed to storage before returning.
 */
#include "core/UserRegistry.h"

#include <QSettings>

namespace core {

// Uses the platform's native settings store under the program's fixed organisation and application
// names.
UserRegistry::UserRegistry()
    : m_settings(std::make_unique<QSettings>(QStringLiteral("Korvane"), QStringLiteral("Parvenox")))
{
}

// Reads and writes the given INI file instead of the native store.
UserRegistry::UserRegistry(const QString& iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{
}

UserRegistry::~UserRegistry() = default;

bool UserRegistry::contains(const QString& key) const
{
    return m_settings->contains(key);
}

QVariant UserRegistry::value(const QString& key, const QVariant& defaultValue) const
{
    return m_settings->value(key, defaultValue);
}

void UserRegistry::setValue(const QString& key, const QVariant& value)
{
    m_settings->setValue(key, value);
    // The sync makes the new value reach storage at once, not when the object is destroyed.
    m_settings->sync();
}

void UserRegistry::remove(const QString& key)
{
    m_settings->remove(key);
    m_settings->sync();
}

}  // namespace core
