#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace simulate {

// What the Department stand-in received of the register, read through the stand-in's own
// command line (`batches` to see whether anything is new, `received` for the documents), so the
// oracle shares no code with either the program's upload or the stand-in. Every batch document
// is read once; the fields of a row are those of the last record of its key, field by field
// (a scheme's files may travel in a later batch than its data).
class OracleReceivedRegister {
public:
    struct Row {
        QString table;
        QString key;           // the key column
        QVariantMap fields;    // field name (upper case) -> text as received
        int batch = 0;         // the last batch that carried the row
    };

    OracleReceivedRegister(QString departmentExe, QString statePath);

    // Reads the batches received since the last call; returns the rows they carried
    // (rowIdentity of table and key). Throws std::runtime_error when the stand-in cannot be read.
    QStringList update();

    const QHash<QString, Row>& rows() const { return m_rows; }

    // Reads one batch document; the records it holds, in order (for tests and update()).
    static QList<Row> parseDocument(const QByteArray& attachXml);
    static QString keyColumnOf(const QString& table);

private:
    QByteArray run(const QStringList& arguments) const;

    QString m_exe;
    QString m_state;
    int m_lastBatch = 0;
    QHash<QString, Row> m_rows;
};

}  // namespace simulate
