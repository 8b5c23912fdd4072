/*
 * Hands a local file path, as a file URL, to QDesktopServices; the result of openUrl is ignored.
 */
#include "ui/core/DesktopDocumentOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace ui {

void DesktopDocumentOpener::open(const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace ui
