#pragma once

#include <QString>

#include <optional>

namespace db {
class Database;
}

namespace exchange {

// The institution's register rows a run would send, by kind: new and changed rows (state 0).
// A row the Department refused (state 1) is neither sent nor counted until it is changed.
struct RegisterUploadCounts {
    qint64 persons = 0;
    qint64 categories = 0;
    qint64 presences = 0;
    qint64 schemes = 0;
    qint64 files = 0;  // schemes whose attached files wait

    bool isEmpty() const { return persons == 0 && categories == 0 && presences == 0 && schemes == 0 && files == 0; }
    bool hasData() const { return persons > 0 || categories > 0 || presences > 0 || schemes > 0; }
};

RegisterUploadCounts countUnsentRegister(db::Database& database, const QString& institution);

// What one run sends: the batch size, whether data and attached files go, and which kinds.
struct RegisterUploadOptions {
    static constexpr int kMinBatch = 1;
    static constexpr int kMaxBatch = 10000;
    static constexpr int kDefaultBatch = 500;

    int batchSize = kDefaultBatch;
    bool data = true;
    bool files = true;
    bool persons = true;
    bool categories = true;
    bool presences = true;
    bool schemes = true;
};

// The choice the upload dialog (and the headless command) starts from: every kind with rows to
// send, data when any data row waits, files when any file waits.
RegisterUploadOptions defaultUploadOptions(const RegisterUploadCounts& counts);

// Nothing when the choice can be sent, else the error to show.
std::optional<QString> uploadChoiceError(const RegisterUploadOptions& options);

// The captions of the dialog's check boxes of record kinds, with their counts.
QString countedCaption(const QString& caption, qint64 count);
QString schemesCaption(const RegisterUploadCounts& counts);

inline const QString kRegisterUploadTitle = QStringLiteral("Выгрузка Регистра в Департамент");
inline const QString kNothingToUpload = QStringLiteral("Нет новых данных для отправки.");

}  // namespace exchange
