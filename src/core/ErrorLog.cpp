/*
 * Keeps the error log a bounded, line-per-entry text file: every append first trims it, then adds
 * one UTF-8 line.
 */
#include "core/ErrorLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileInfo>
#include <QSaveFile>

namespace core {
namespace {

constexpr qint64 kLimitBytes = 100000;
constexpr qsizetype kKeepCharacters = 50000;
constexpr qsizetype kLineBreakWindow = 100;

}  // namespace

void trimLogFile(const QString& path)
{
    // The limit is measured in bytes on disk, the kept part in decoded characters; a missing file
    // has size 0 and is left alone.
    if (QFileInfo(path).size() <= kLimitBytes)
        return;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QString text = QString::fromUtf8(in.readAll());
    in.close();
    QString kept = text.right(kKeepCharacters);
    // With no line break in the first 100 characters, the text is kept as cut.
    const qsizetype lineBreak = kept.left(kLineBreakWindow).indexOf(QLatin1Char('\n'));
    if (lineBreak >= 0)
        kept = kept.mid(lineBreak + 1);
    // QSaveFile replaces the file only on commit, so a failed write leaves the old log whole.
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(kept.toUtf8());
        out.commit();
    }
}

void appendErrorLog(const QString& path, const QDateTime& when, const QString& message, long code)
{
    trimLogFile(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // The log must never hide the error it records: a log that cannot be written is skipped.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QString line = when.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) + QStringLiteral(": EIBError: ") + message
        + QStringLiteral(" (") + QString::number(code) + QStringLiteral(")");
    // Line breaks inside the message become spaces so each entry stays on one line.
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    file.write((line + QLatin1Char('\n')).toUtf8());
}

}  // namespace core
