#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace cli {

// The words of one command line after the program name: options in the form "--name VALUE"
// or "--name=VALUE", switches "--name", and plain words. Commands take what they know; what is
// left over is an error, so a mistyped option never passes silently.
class CliArguments {
public:
    explicit CliArguments(QStringList words) : m_words(std::move(words)) {}

    // The value of an option, removed from the words; nothing when absent. An option without a
    // value raises CliError.
    std::optional<QString> takeOption(const QString& name);
    // The value of an option that must be given.
    QString requireOption(const QString& name);
    // Whether a switch is present, removed from the words.
    bool takeSwitch(const QString& name);
    // The first word that is not an option, removed; empty when none.
    QString takeWord();
    // Raises CliError naming the first word nobody took.
    void requireEmpty() const;

    const QStringList& words() const { return m_words; }

private:
    QStringList m_words;
};

// A date given as YYYY-MM-DD; raises CliError naming the option otherwise.
QDate parseIsoDate(const QString& option, const QString& text);

}  // namespace cli
