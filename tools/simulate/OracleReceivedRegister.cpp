#include "OracleReceivedRegister.h"

#include "OracleValues.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QXmlStreamReader>

#include <stdexcept>

namespace simulate {

OracleReceivedRegister::OracleReceivedRegister(QString departmentExe, QString statePath)
    : m_exe(std::move(departmentExe)), m_state(std::move(statePath))
{
}

// Table names are compared in upper case. An unknown table gives an empty key column, and
// parseDocument then drops its record.
QString OracleReceivedRegister::keyColumnOf(const QString& table)
{
    static const QHash<QString, QString> keys{{QStringLiteral("WREG_PEOPLE"), QStringLiteral("IDP")},
                                              {QStringLiteral("WREG_PEOPLECATL"), QStringLiteral("IDPC")},
                                              {QStringLiteral("WREG_PEOPLEREG"), QStringLiteral("IDPREG")},
                                              {QStringLiteral("WREG_LS"), QStringLiteral("IDL")}};
    return keys.value(table.toUpper());
}

// It waits up to 30 s for the start and 300 s for the end. A timeout, a crash or a nonzero exit
// code throws, and Oracle::checkDay turns that into a violation.
QByteArray OracleReceivedRegister::run(const QStringList& arguments) const
{
    QProcess process;
    process.start(m_exe, arguments);
    if (!process.waitForStarted(30000) || !process.waitForFinished(300000))
        throw std::runtime_error(("the Department stand-in did not answer: " + m_exe).toStdString());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(("the Department stand-in failed: " + QString::fromUtf8(process.readAllStandardError()))
                                     .toStdString());
    return process.readAllStandardOutput();
}

QStringList OracleReceivedRegister::update()
{
    // Without an executable or a state path there is nothing received to read, so no rows count as
    // touched.
    if (m_exe.isEmpty() || m_state.isEmpty())
        return {};
    // The cheap listing first: most days bring one batch or none, and `received` carries every
    // document of the year.
    int newest = 0;
    // Each line's first tab-separated column is read as an int. A line that does not parse, such
    // as the empty one after the last newline, gives 0 and leaves newest unchanged.
    for (const QByteArray& line : run({QStringLiteral("batches"), QStringLiteral("--db"), m_state}).split('\n'))
        newest = std::max(newest, line.split('\t').value(0).trimmed().toInt());
    // For example, with m_lastBatch 7 and a newest listed id of 7, the full `received` output is
    // not read.
    if (newest <= m_lastBatch)
        return {};

    const QJsonDocument document = QJsonDocument::fromJson(run({QStringLiteral("received"), QStringLiteral("--db"), m_state}));
    QJsonArray batches = document.object().value(QStringLiteral("wreg_batches")).toArray();
    QList<QJsonObject> fresh;
    // `received` lists every batch of the year; only ids above m_lastBatch are new.
    for (const QJsonValue& value : batches) {
        if (value.toObject().value(QStringLiteral("id")).toInt() > m_lastBatch)
            fresh.append(value.toObject());
    }
    // Ascending ids make a later batch's fields overwrite an earlier batch's for the same key.
    std::sort(fresh.begin(), fresh.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value(QStringLiteral("id")).toInt() < b.value(QStringLiteral("id")).toInt();
    });
    QStringList touched;
    for (const QJsonObject& batch : fresh) {
        const int id = batch.value(QStringLiteral("id")).toInt();
        const QByteArray xml = QByteArray::fromBase64(batch.value(QStringLiteral("attach_xml_base64")).toString().toLatin1());
        for (Row& row : parseDocument(xml)) {
            // The identity is built from the table and the key column's value alone.
            const QString identity = rowIdentity(row.table, {{row.key, row.fields.value(row.key)}});
            Row& kept = m_rows[identity];
            kept.table = row.table;
            kept.key = row.key;
            kept.batch = id;
            // The merge goes field by field. If batch 3 carries A and B and batch 5 carries only
            // B, the row keeps A from 3, takes B from 5 and records batch 5.
            for (auto it = row.fields.begin(); it != row.fields.end(); ++it)
                kept.fields.insert(it.key(), it.value());
            touched << identity;
        }
        m_lastBatch = std::max(m_lastBatch, id);
    }
    return touched;
}

QList<OracleReceivedRegister::Row> OracleReceivedRegister::parseDocument(const QByteArray& attachXml)
{
    // Envelope > Body > one element per record > one element per field.
    QList<Row> rows;
    QXmlStreamReader reader(attachXml);
    // Depth 1 is the envelope, 2 the body, 3 a record and 4 a field. Text inside deeper elements
    // is not collected.
    int depth = 0;
    Row current;
    QString field;
    QString text;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (depth == 3) {
                current = Row{};
                current.table = reader.name().toString().toUpper();
                current.key = keyColumnOf(current.table);
            } else if (depth == 4) {
                field = reader.name().toString().toUpper();
                text.clear();
            }
            break;
        case QXmlStreamReader::Characters:
            // The reader may split one text into several Characters tokens, so they are appended.
            if (depth == 4)
                text += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            // A field element with no text is stored as an empty string, because text is cleared
            // at its start.
            if (depth == 4)
                current.fields.insert(field, text);
            else if (depth == 3 && !current.key.isEmpty())
                rows.append(current);
            --depth;
            break;
        default:
            break;
        }
    }
    return rows;
}

}  // namespace simulate
