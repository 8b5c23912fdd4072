// Feeds arbitrary bytes to the RTF template writer: the input is split into a template, a few
// name=value pairs and the texts of a small dataset's records, and the document is written to a
// scratch file. A refusal (core::AppError) is allowed; anything else escaping, or a memory
// fault, is a finding.

#include "core/AppError.h"
#include "db/Dataset.h"
#include "reports/RtfEscape.h"
#include "reports/RtfTemplateWriter.h"

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

#include <unistd.h>

namespace {

QString scratchPath()
{
    const QString folder = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return QStringLiteral("%1/parvenox-fuzz-%2.rtf").arg(folder).arg(::getpid());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Parts are separated by a zero byte: template, pairs ("name=value" lines), then field texts.
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).split('\0');
    const QByteArray rtfTemplate = parts.value(0);
    reports::RtfTemplateWriter::Pairs pairs;
    for (const QByteArray& line : parts.value(1).split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            pairs.append({QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1))});
    }
    db::Field name{QStringLiteral("NAME")};
    db::Field quantity{QStringLiteral("KO")};
    quantity.type = db::FieldType::Float;
    db::Field day{QStringLiteral("D")};
    day.type = db::FieldType::Date;
    db::Dataset dataset(QString(), {name, quantity, day});
    for (qsizetype part = 2; part + 2 < parts.size() && part < 32; part += 3) {
        dataset.appendRow(QVector<QVariant>{QString::fromUtf8(parts[part]), parts[part + 1].toDouble(),
                                            QDate::fromString(QString::fromLatin1(parts[part + 2]), QStringLiteral("dd.MM.yyyy"))});
    }
    reports::rtfTemplateText(QString::fromUtf8(rtfTemplate));
    reports::rtfValueBytes(rtfTemplate);
    static const QString path = scratchPath();
    try {
        reports::RtfTemplateWriter::write(rtfTemplate, path, &dataset,
                                          {QStringLiteral("Наименование"), QStringLiteral("Количество"), QStringLiteral("Дата")},
                                          {QStringLiteral("NAME"), QStringLiteral("KO"), QStringLiteral("D")}, pairs);
    } catch (const core::AppError&) {
    }
    return 0;
}
