#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace core {

// A settings file in the INI form the program and its sibling share: "[SECTION]" headers and
// "key=value" lines. Sections and keys are matched without regard to case; lines the program
// does not touch (comments, other sections) are written back as they were. Files are read as
// UTF-8, or as Windows-1251 when they are not valid UTF-8 (the sibling's files); they are
// written as UTF-8.
class IniFile {
public:
    explicit IniFile(QString path);

    const QString& path() const { return m_path; }
    bool exists() const { return m_exists; }

    // The value, or nothing when the key is absent. A key present with an empty value gives "".
    std::optional<QString> value(const QString& section, const QString& key) const;
    // The default applies only to an absent key.
    QString value(const QString& section, const QString& key, const QString& defaultValue) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    // Takes every line of `other` (its sections, keys and comments) in place of this file's.
    void replaceWith(const IniFile& other) { m_lines = other.m_lines; }

    // Writes the file, creating its folder when needed; an AppError tells what failed.
    void save();

private:
    int sectionLine(const QString& section) const;
    int keyLine(int sectionStart, const QString& key) const;

    QString m_path;
    QStringList m_lines;
    bool m_exists = false;
};

// The settings-file helpers the program uses everywhere; section "MAIN" unless another is named.
QString readIniValue(const QString& path, const QString& key, const QString& defaultValue = {},
                     const QString& section = QStringLiteral("MAIN"));
void writeIniValue(const QString& path, const QString& key, const QString& value,
                   const QString& section = QStringLiteral("MAIN"));

}  // namespace core
