/*
 * Builds a modal error box from a ServerErrorReport: a critical icon and the wrapped report text
 * on top, OK and a details button below, and a hidden panel with the error number and the server's
 * raw message. The details button shows or hides that panel and swaps its own caption. Because the
 * layout is fixed-size, the dialog grows and shrinks with the panel.
 */
#include "ui/core/ServerErrorDialog.h"

#include "ui/widgets/ButtonRow.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace ui {

ServerErrorDialog::ServerErrorDialog(const core::ServerErrorReport& report, QWidget* parent)
    : QDialog(parent), m_details(new QWidget(this)), m_detailsButton(new QPushButton(QStringLiteral("&Сведения >>"), this))
{
    setWindowTitle(report.caption);

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    auto* text = new QLabel(report.text, this);
    text->setWordWrap(true);
    text->setMinimumWidth(360);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_detailsButton, &QPushButton::clicked, this, &ServerErrorDialog::toggleDetails);

    auto* message = new QPlainTextEdit(report.serverMessage, m_details);
    message->setReadOnly(true);
    auto* detailsLayout = new QVBoxLayout(m_details);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    detailsLayout->addWidget(new QLabel(QStringLiteral("Номер ошибки: %1").arg(report.code), m_details));
    detailsLayout->addWidget(new QLabel(QStringLiteral("Исходное сообщение об ошибке:"), m_details));
    detailsLayout->addWidget(message);
    // Starts hidden to match the ">>" caption; toggleDetails reads the panel's visibility to
    // decide the next state.
    m_details->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(text, 1);
    QHBoxLayout* buttons = buttonRow({ok, m_detailsButton});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(m_details);
    // With a fixed size constraint the window follows the layout's size hint, so it resizes itself
    // each time the panel is shown or hidden, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ServerErrorDialog::toggleDetails()
{
    const bool show = !m_details->isVisible();
    m_details->setVisible(show);
    m_detailsButton->setText(show ? QStringLiteral("<< &Сведения") : QStringLiteral("&Сведения >>"));
}

}  // namespace ui
