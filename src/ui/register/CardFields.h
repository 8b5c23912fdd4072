#pragma once

#include <QDate>

#include <optional>

class QDateEdit;
class QLineEdit;
class QWidget;

namespace ui {

// The edits the register's cards share: a date that may be empty and a quantity of packs that
// may be empty (two decimals, typed with a comma or a point).

QDateEdit* optionalDateEdit(QWidget* parent);
QDate optionalDate(const QDateEdit* edit);
void setOptionalDate(QDateEdit* edit, const QDate& date);

QLineEdit* quantityEdit(QWidget* parent);
std::optional<double> quantity(const QLineEdit* edit);
void setQuantity(QLineEdit* edit, const std::optional<double>& value);

}  // namespace ui
