/*
 * Helpers for upload lines: reading and formatting quantities at two decimals, the per-line
 * refusals, and the text that is signed.
 */
#include "exchange/UploadLine.h"

#include "core/grid/NumberFormat.h"
#include "exchange/RefusedLineError.h"

#include <QStringList>

namespace exchange {

bool UploadLine::hasQuantity() const
{
    return quantity.rescaled(2).units() != 0;
}

db::Numeric quantityValue(const QVariant& value)
{
    // Missing and null values give 0.00, and so does text that does not parse.
    if (!value.isValid() || value.isNull())
        return db::Numeric(0, 2);
    if (value.metaType() == QMetaType::fromType<db::Numeric>())
        return value.value<db::Numeric>().rescaled(2);
    return db::Numeric::fromString(value.toString()).value_or(db::Numeric(0, 2)).rescaled(2);
}

QString quantityText(const db::Numeric& quantity)
{
    // The workstation's text of the number, with the decimal point the Department reads.
    return core::grid::plainNumber(quantity).replace(u',', u'.');
}

void checkUploadLine(const UploadLine& line, const db::Numeric& approvedEarlier)
{
    // The out-of-list test compares the quantity at zero decimals, unlike the two-decimal tests
    // below.
    if (!line.allowed && line.quantity.rescaled(0).units() != 0)
        throw RefusedLineError(QStringLiteral("В заявке обнаружено ЛС, которое отсутствует в допустимых на этот период!\r\n"
                                              "Следует перенести количество этого заявленного ЛС на другую строку для "
                                              "допустимого ЛС и удалить строку."),
                               line.reqId);
    // A line of -5 with 3 approved earlier totals -2 and is refused; a line of -3 with 3 earlier
    // totals 0 and passes.
    if ((line.quantity + approvedEarlier).rescaled(2).units() < 0)
        throw RefusedLineError(QStringLiteral("В заявке обнаружено ЛС, по которому суммарная заявка отрицательна!\r\n"
                                              "Выгрузка заявки отменена."),
                               line.reqId);
    // Together with the next check, this requires a reason exactly when the two-decimal quantity
    // is not zero.
    if (line.hasQuantity() && !line.reason)
        throw RefusedLineError(QStringLiteral("В заявке обнаружено ЛС, по которому не указано обоснование!\r\n"
                                              "Выгрузка заявки отменена."),
                               line.reqId);
    if (line.reason && !line.hasQuantity())
        throw RefusedLineError(QStringLiteral("В заявке обнаружено ЛС, по которому указано обоснование без количества!\r\n"
                                              "Выгрузка заявки отменена."),
                               line.reqId);
}

void SignedQuantities::add(const UploadLine& line)
{
    // Zero lines are skipped; REQID 17 with 2.50 adds "17=2.5".
    if (line.hasQuantity())
        m_entries << QString::number(line.reqId) + u'=' + quantityText(line.quantity.rescaled(2));
}

QString SignedQuantities::text() const
{
    // markEmpty wins over any entries that were added.
    if (m_empty)
        return QStringLiteral("=");
    return m_entries.join(QStringLiteral("#13#10"));
}

}  // namespace exchange
