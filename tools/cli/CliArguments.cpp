/*
 * Commands remove words from the list as they read them, so whatever remains when requireEmpty
 * runs is a word no command knew.
 */
#include "CliArguments.h"

#include "CliSession.h"

namespace cli {

std::optional<QString> CliArguments::takeOption(const QString& name)
{
    // Matches "--to=DIR" by prefix and "--to DIR" by the exact word followed by its value. Only
    // the first occurrence is removed, so a repeated option stays in the list and is later
    // reported by requireEmpty.
    const QString prefix = name + u'=';
    for (qsizetype i = 0; i < m_words.size(); ++i) {
        const QString& word = m_words[i];
        if (word.startsWith(prefix)) {
            const QString value = word.mid(prefix.size());
            m_words.removeAt(i);
            return value;
        }
        if (word == name) {
            if (i + 1 >= m_words.size())
                throw CliError(QStringLiteral("У параметра %1 нет значения.").arg(name));
            const QString value = m_words[i + 1];
            m_words.remove(i, 2);
            return value;
        }
    }
    return std::nullopt;
}

QString CliArguments::requireOption(const QString& name)
{
    const std::optional<QString> value = takeOption(name);
    // An empty value such as "--to=" counts as not given.
    if (!value || value->isEmpty())
        throw CliError(QStringLiteral("Не указан параметр %1.").arg(name));
    return *value;
}

bool CliArguments::takeSwitch(const QString& name)
{
    // Removes every copy, so a switch repeated twice still reads as one true.
    return m_words.removeAll(name) > 0;
}

QString CliArguments::takeWord()
{
    for (qsizetype i = 0; i < m_words.size(); ++i) {
        // Option words are skipped but their values are not, so options must be taken before plain
        // words, or the DIR of "--to DIR" would come back as a word.
        if (!m_words[i].startsWith(QStringLiteral("--")))
            return m_words.takeAt(i);
    }
    return {};
}

void CliArguments::requireEmpty() const
{
    if (!m_words.isEmpty())
        throw CliError(QStringLiteral("Неизвестный параметр: %1").arg(m_words.first()));
}

QDate parseIsoDate(const QString& option, const QString& text)
{
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        throw CliError(QStringLiteral("Параметр %1: дата пишется в виде ГГГГ-ММ-ДД, получено \"%2\".").arg(option, text));
    return date;
}

}  // namespace cli
