#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace dbftest {

struct RawField {
    const char* name;
    char letter;
    int length;
    int decimals = 0;
};

// A well-formed dBASE III file put together byte by byte, apart from the component under test:
// `records` are whole records, deletion mark included.
QByteArray rawDbf(const std::vector<RawField>& fields, const std::vector<QByteArray>& records, std::uint8_t mark,
                  QDate date = QDate(2024, 5, 6));

inline QByteArray bytesOf(std::initializer_list<char> list)
{
    return QByteArray(list.begin(), qsizetype(list.size()));
}

void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

}  // namespace dbftest
