/*
 * Reads an INI-style file into a list of lines, keeping comments, blank lines and order, answers
 * lookups by section and key without regard to case, and edits those lines in memory; nothing
 * reaches disk until save(). readIniValue and writeIniValue open, act and (for the writer) save in
 * one call. A file that cannot be read acts as empty and is created by save().
 */
#include "core/IniFile.h"

#include "core/AppError.h"
#include "text/Codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace core {
namespace {

QString decodeFileText(const QByteArray& bytes)
{
    // UTF-8 first; a single invalid sequence sends the whole file through Windows-1251 instead.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return text::decode(bytes, text::Codepage::Win1251);
}

bool isSectionHeader(const QString& line)
{
    const QString trimmed = line.trimmed();
    return trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'));
}

QString sectionName(const QString& line)
{
    const QString trimmed = line.trimmed();
    return trimmed.mid(1, trimmed.size() - 2).trimmed();
}

}  // namespace

IniFile::IniFile(QString path) : m_path(std::move(path))
{
    QFile file(m_path);
    // An unreadable file leaves no lines and m_exists false: every lookup misses and setValue
    // builds from nothing.
    if (!file.open(QIODevice::ReadOnly))
        return;
    m_exists = true;
    QString text = decodeFileText(file.readAll());
    // A leading BOM is dropped so the first header still matches.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_lines = text.split(QLatin1Char('\n'));
    // A final newline gives an empty last element; dropping it keeps save's own "\n" from adding a
    // blank line on every round trip.
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
}

int IniFile::sectionLine(const QString& section) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        // The first matching section wins; a later one of the same name is never read.
        if (isSectionHeader(m_lines[i]) && sectionName(m_lines[i]).compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int IniFile::keyLine(int sectionStart, const QString& key) const
{
    // Searches up to the next header, skipping lines without "=" and those starting with ";"; "
    // User = sysdba" matches key "USER".
    for (int i = sectionStart + 1; i < m_lines.size() && !isSectionHeader(m_lines[i]); ++i) {
        const QString& line = m_lines[i];
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals < 0 || line.trimmed().startsWith(QLatin1Char(';')))
            continue;
        if (line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    const int start = sectionLine(section);
    if (start < 0)
        return std::nullopt;
    const int line = keyLine(start, key);
    if (line < 0)
        return std::nullopt;
    const QString& text = m_lines[line];
    // Everything after the first "=", trimmed: "Path = a=b" gives "a=b".
    return text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
}

QString IniFile::value(const QString& section, const QString& key, const QString& defaultValue) const
{
    return value(section, key).value_or(defaultValue);
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    // Written without spaces and in the caller's case, replacing the whole old line.
    const QString entry = key + QLatin1Char('=') + value;
    const int start = sectionLine(section);
    if (start < 0) {
        // A new section gets a blank line before it unless the file is empty or already ends
        // blank.
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines.append(QString());
        m_lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        m_lines.append(entry);
        return;
    }
    const int line = keyLine(start, key);
    if (line >= 0) {
        m_lines[line] = entry;
        return;
    }
    // After the section's last non-empty line, so that a blank line before the next section stays.
    int insertAt = start + 1;
    // Example: "[MAIN]", "A=1", "", "[X]" gives insertAt 2, so the new key lands before the blank
    // line.
    for (int i = start + 1; i < m_lines.size() && !isSectionHeader(m_lines[i]); ++i) {
        if (!m_lines[i].trimmed().isEmpty())
            insertAt = i + 1;
    }
    m_lines.insert(insertAt, entry);
}

void IniFile::save()
{
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath()))
        throw AppError(QStringLiteral("Не удалось создать папку %1").arg(info.absolutePath()));
    // Read before writing, since after the commit the file always exists.
    const bool created = !info.exists();
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("Не удалось записать файл настроек %1: %2").arg(m_path, file.errorString()));
    // Always written as UTF-8, so a Windows-1251 file becomes UTF-8 on its first save.
    file.write(m_lines.join(QLatin1Char('\n')).toUtf8());
    file.write("\n");
    // commit() replaces the file only when everything was written; on failure the old file stays.
    if (!file.commit())
        throw AppError(QStringLiteral("Не удалось записать файл настроек %1: %2").arg(m_path, file.errorString()));
    // The settings hold the connection's password: a new file is its owner's alone. An existing
    // file keeps the mode its administrator gave it.
    if (created)
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_exists = true;
}

QString readIniValue(const QString& path, const QString& key, const QString& defaultValue, const QString& section)
{
    return IniFile(path).value(section, key, defaultValue);
}

void writeIniValue(const QString& path, const QString& key, const QString& value, const QString& section)
{
    IniFile file(path);
    file.setValue(section, key, value);
    file.save();
}

}  // namespace core
