/*
 * Paints the splash picture by hand: a white background, a ring with a cross on the left, and a
 * bold title above a wrapped subtitle to its right. versionLabelText builds the version caption
 * from the application's version.
 */
#include "ui/core/SplashPicture.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

namespace ui {

SplashPicture::SplashPicture(QWidget* parent) : QWidget(parent)
{
    // Keeps layouts from squeezing the picture below its 420 by 200 hint.
    setMinimumSize(sizeHint());
}

void SplashPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);

    // A green pharmacy cross in a ring.
    const QRectF emblem(24, (height() - 120) / 2.0, 120, 120);
    painter.setPen(QPen(QColor(0x1b, 0x7f, 0x3b), 6));
    // Inset by half the 6-pixel pen so the ring's stroke stays inside the emblem square.
    painter.drawEllipse(emblem.adjusted(3, 3, -3, -3));
    QPainterPath cross;
    const QPointF c = emblem.center();
    cross.addRect(QRectF(c.x() - 14, c.y() - 40, 28, 80));
    cross.addRect(QRectF(c.x() - 40, c.y() - 14, 80, 28));
    // simplified merges the two overlapping bars into one outline, so the crossing fills as a
    // single shape.
    painter.fillPath(cross.simplified(), QColor(0x1b, 0x7f, 0x3b));

    QFont title = font();
    title.setPointSize(30);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(QColor(0x20, 0x30, 0x50));
    // At width 420 the text area starts at x 164 and is 420 - 144 - 30 = 246 wide.
    const QRectF text(emblem.right() + 20, 0, width() - emblem.right() - 30, height());
    // Trimming 40 from the bottom centres the title 20 pixels above the middle; the subtitle below
    // is centred 20 pixels under it.
    painter.drawText(text.adjusted(0, 0, 0, -40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Parvenox"));
    QFont subtitle = font();
    subtitle.setPointSize(11);
    painter.setFont(subtitle);
    painter.drawText(text.adjusted(0, 40, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                     QStringLiteral("Льготное лекарственное обеспечение"));
}

QString versionLabelText()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("Версия") : QStringLiteral("Версия ") + version;
}

}  // namespace ui
