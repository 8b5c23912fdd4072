/*
 * Helpers that build and read the card edits for an optional date and an optional quantity. An
 * empty date is held in the edit as its minimum date and read back as an invalid QDate. A quantity
 * is typed with a comma or a point and converted to and from std::optional<double>, with empty
 * text meaning no value.
 */
#include "ui/register/CardFields.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace ui {
namespace {

// The lowest date of an edit stands for no date and shows as an empty field.
const QDate kNoDate(1900, 1, 1);

}  // namespace

QDateEdit* optionalDateEdit(QWidget* parent)
{
    auto* edit = new QDateEdit(parent);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit->setMinimumDate(kNoDate);
    // A QDateEdit shows its special value text while it holds its minimum date, so kNoDate appears
    // as a blank field.
    edit->setSpecialValueText(QStringLiteral(" "));
    edit->setDate(kNoDate);
    return edit;
}

QDate optionalDate(const QDateEdit* edit)
{
    return edit->date() == kNoDate ? QDate() : edit->date();
}

void setOptionalDate(QDateEdit* edit, const QDate& date)
{
    edit->setDate(date.isValid() ? date : kNoDate);
}

QLineEdit* quantityEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    // Up to seven digits, then optionally a comma or point with up to two decimals, e.g.
    // "1234,56". Partial input such as "12," also matches while typing.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,7}([,.]\\d{0,2})?")), edit));
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

std::optional<double> quantity(const QLineEdit* edit)
{
    QString text = edit->text().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The comma becomes a point before parsing: "12,5" gives 12.5.
    const double value = text.replace(u',', u'.').toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

void setQuantity(QLineEdit* edit, const std::optional<double>& value)
{
    // Two decimals with a comma: 12.5 shows as "12,50". No value empties the edit.
    edit->setText(value ? QString::number(*value, 'f', 2).replace(u'.', u',') : QString());
}

}  // namespace ui
