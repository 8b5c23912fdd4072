#pragma once

#include "db/Numeric.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace exchange {

// One line of the summary as the upload reads it.
struct UploadLine {
    qint64 reqId = 0;
    db::Numeric quantity{0, 2};  // 0 when the line has none
    std::optional<int> reason;
    bool allowed = false;        // the version's allowed list has the medicine

    // The quantity at two decimals is not 0: the line is signed and needs a reason.
    bool hasQuantity() const;
};

// A quantity read from the database (NUMERIC, or null for none) at two decimals.
db::Numeric quantityValue(const QVariant& value);

// The quantity as the Department reads it: a decimal point and no trailing zeros ("2.5",
// "-3", "0").
QString quantityText(const db::Numeric& quantity);

// The checks of a line before the upload, in the order the Department's rules are told to the
// user: a medicine outside the allowed list that still has a quantity, a negative total with
// what was approved earlier in the period, a quantity without a reason, a reason without a
// quantity. The first that fails raises RefusedLineError naming the medicine.
void checkUploadLine(const UploadLine& line, const db::Numeric& approvedEarlier);

// The text that is signed: "REQID=quantity" for every line with a quantity, joined by the six
// characters "#13#10" (the Department's verifier expects them, not a line break); "=" alone
// when the summary has no line.
class SignedQuantities {
public:
    void add(const UploadLine& line);
    // The summary is sent empty: it signs "=".
    void markEmpty() { m_empty = true; }
    QString text() const;

private:
    QStringList m_entries;
    bool m_empty = false;
};

}  // namespace exchange
