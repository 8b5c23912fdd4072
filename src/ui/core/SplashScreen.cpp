/*
 * Builds the frameless, always-on-top splash window from the picture and a right-aligned version
 * label; showNow centres it on the primary screen and paints it at once.
 */
#include "ui/core/SplashScreen.h"

#include "ui/core/SplashPicture.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace ui {

SplashScreen::SplashScreen(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SplashScreen"));
    // With the white palette, the layout margins around the picture match its white fill.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setCursor(Qt::WaitCursor);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new SplashPicture(this));
    auto* version = new QLabel(versionLabelText(), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    version->setAlignment(Qt::AlignRight);
    layout->addWidget(version);
}

void SplashScreen::showNow()
{
    adjustSize();
    // Without a primary screen the window keeps its default position.
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    repaint();
    // Lets the window map and paint before the start-up blocks, while keeping clicks and keys from
    // reaching the program.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace ui
