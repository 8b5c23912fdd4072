/*
 * Reads an RTF file back through the office suite. The headless converter writes HTML into a
 * scratch folder, and from its body the plain text and each table row's cell texts are taken.
 * Problems such as a missing office binary, a failed or timed-out conversion, or no output file
 * are returned in the result's error instead of thrown, so callers assert that the error is empty
 * before looking at rows.
 */
#include "OfficeReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Each tag becomes a space so that text in adjacent cells does not run together:
// "<td>a</td><td>b</td>" gives "a b" after simplification. &amp; is decoded last, so "&amp;lt;"
// ends as "&lt;" and not "<".
QString plain(QString html)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    html.replace(tags, QStringLiteral(" "));
    html.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    html.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    html.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    html.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    html.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return html.simplified();
}

// Starting at <body drops the head, so title and style text stay out. HTML without a body tag is
// used whole.
QString bodyOf(const QString& html)
{
    const qsizetype start = html.indexOf(QStringLiteral("<body"), 0, Qt::CaseInsensitive);
    return start < 0 ? html : html.mid(start);
}

}  // namespace

OfficeDocument readWithOffice(const QString& rtfPath)
{
    OfficeDocument result;
    // The office binary is looked up on PATH, and its absence is reported rather than thrown.
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty()) {
        result.error = QStringLiteral("soffice is not installed (scripts/deps installs libreoffice-writer-nogui)");
        return result;
    }
    // Scratch folder for the office profile and the HTML, removed when the function returns.
    QTemporaryDir work;
    // A profile of its own, so that parallel tests and a running office do not meet.
    const QString profile = QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString();
    QProcess process;
    process.start(office, {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                           QStringLiteral("--convert-to"), QStringLiteral("html"), QStringLiteral("--outdir"), work.path(),
                           rtfPath});
    // Waits up to two minutes. A timeout or a nonzero exit returns the converter's error output.
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        result.error = QStringLiteral("soffice failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
        return result;
    }
    // The converter names its output after the input's complete base name, so "a.b.rtf" becomes
    // "a.b.html" in the scratch folder.
    QFile file(QDir(work.path()).filePath(QFileInfo(rtfPath).completeBaseName() + QStringLiteral(".html")));
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("soffice wrote no HTML for ") + rtfPath;
        return result;
    }
    const QString html = bodyOf(QString::fromUtf8(file.readAll()));
    result.text = plain(html);
    // The match is lazy and lets the dot match line breaks, so each row ends at its own </tr> even
    // when it spans lines. Only <td> cells are collected.
    static const QRegularExpression row(QStringLiteral("<tr[^>]*>(.*?)</tr>"),
                                        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression cell(QStringLiteral("<td[^>]*>(.*?)</td>"),
                                         QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    for (auto rows = row.globalMatch(html); rows.hasNext();) {
        QStringList cells;
        for (auto cells_ = cell.globalMatch(rows.next().captured(1)); cells_.hasNext();)
            cells << plain(cells_.next().captured(1));
        // A row with no matching cells is still appended, as an empty list.
        result.tableRows << cells;
    }
    return result;
}
