#pragma once

#include "core/Prompts.h"

#include <QDialog>

class QPushButton;
class QWidget;

namespace ui {

// The database server's error: the Russian text, and behind "&Сведения >>" the error number
// and the server's own message.
class ServerErrorDialog : public QDialog {
    Q_OBJECT
public:
    explicit ServerErrorDialog(const core::ServerErrorReport& report, QWidget* parent = nullptr);

private:
    void toggleDetails();

    QWidget* m_details;
    QPushButton* m_detailsButton;
};

}  // namespace ui
