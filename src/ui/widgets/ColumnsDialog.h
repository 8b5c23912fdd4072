#pragma once

#include <QDialog>
#include <QStringList>

#include <optional>

namespace ui {

class TwoListChooser;

// The column chooser "Столбцы": the captions a grid may show on the left, the ones it shows on
// the right in their order. OK with nothing chosen says so and keeps the dialog open.
class ColumnsDialog : public QDialog {
    Q_OBJECT

public:
    // `all` are every caption the user may choose (in their order); `chosen` the grid's current ones.
    ColumnsDialog(const QStringList& all, const QStringList& chosen, QWidget* parent = nullptr);

    TwoListChooser* dblList() const { return m_list; }
    QStringList chosen() const;

    // Shows the dialog; the chosen captions in order, or nothing when cancelled.
    static std::optional<QStringList> choose(const QStringList& all, const QStringList& chosen,
                                             QWidget* parent = nullptr);

public slots:
    void accept() override;

private:
    TwoListChooser* m_list;
};

}  // namespace ui
