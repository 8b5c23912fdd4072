/*
 * Shows the splash picture and version label in a white, fixed-size dialog that closes with accept
 * on a mouse press over either widget or on Return/Enter. All other keys, Escape included, go to
 * QDialog's own handling.
 */
#include "ui/core/AboutDialog.h"

#include "ui/core/SplashPicture.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace ui {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(QStringLiteral("О программе"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto* picture = new SplashPicture(this);
    auto* version = new QLabel(versionLabelText(), this);
    version->setAlignment(Qt::AlignRight);
    // The filter is installed on these two widgets only, so clicks elsewhere in the dialog do not
    // close it.
    picture->installEventFilter(this);
    version->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture);
    layout->addWidget(version);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void AboutDialog::execute(QWidget* parent)
{
    AboutDialog about(parent);
    about.exec();
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        accept();
        // Returning true consumes the press, so the child widget never sees it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void AboutDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace ui
