#pragma once

#include "ui/widgets/KeyedComboBox.h"

namespace ui {

// A diagnosis drop-down that the user may type into: diagnosis codes are Latin, so keys typed
// in the Russian layout are taken at their Latin places, and the Delete key empties the choice.
class DiagnosisComboBox : public KeyedComboBox {
    Q_OBJECT

public:
    explicit DiagnosisComboBox(QWidget* parent = nullptr);

    // The chosen diagnosis code; empty when none is chosen.
    QString code() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A key typed in the Russian layout where a diagnosis code is expected becomes the key at the
// same place of the Latin layout ("У" -> "E"); any other character stays.
QChar latinLayoutKey(QChar typed);

}  // namespace ui
