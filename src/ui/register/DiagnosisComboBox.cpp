/*
 * Diagnosis drop-down whose line edit is watched by the box's own event filter. Delete clears the
 * choice, and a typed character found in a Russian layout table is replaced by the character at
 * the same position of the Latin table before it reaches the edit.
 */
#include "ui/register/DiagnosisComboBox.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace ui {

// The upper-case table is searched first. A match at position n returns entry n of the matching
// Latin table.
QChar latinLayoutKey(QChar typed)
{
    static const QString russianUpper = QStringLiteral("ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ");
    static const QString latinUpper = QStringLiteral("QWERTYUIOP[]ASDFGHJKL;'ZXCVBNM,.");
    static const QString russianLower = QStringLiteral("йцукенгшщзфывапролдячсмить");
    static const QString latinLower = QStringLiteral("qwertyuiopasdfghjklzxcvbnm");
    if (const qsizetype at = russianUpper.indexOf(typed); at >= 0)
        return latinUpper.at(at);
    if (const qsizetype at = russianLower.indexOf(typed); at >= 0)
        return latinLower.at(at);
    return typed;
}

DiagnosisComboBox::DiagnosisComboBox(QWidget* parent) : KeyedComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->installEventFilter(this);
}

QString DiagnosisComboBox::code() const
{
    // Text erased by hand can leave an index with empty text, which also counts as no code.
    return currentIndex() >= 0 && !currentText().isEmpty() ? keyText() : QString();
}

bool DiagnosisComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != lineEdit() || event->type() != QEvent::KeyPress)
        return KeyedComboBox::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Delete) {
        setCurrentIndex(-1);
        lineEdit()->clear();
        return true;
    }
    // Keys without exactly one character, or whose character maps to itself, return false and
    // reach the line edit unchanged.
    if (key->text().size() != 1 || latinLayoutKey(key->text().front()) == key->text().front())
        return false;
    lineEdit()->insert(QString(latinLayoutKey(key->text().front())));
    return true;
}

}  // namespace ui
