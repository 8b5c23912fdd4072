#pragma once

#include "reports/OfficeDocumentOpener.h"

namespace ui {

// Opens documents with the desktop's application for their type.
class DesktopDocumentOpener : public reports::OfficeDocumentOpener {
public:
    void open(const QString& path) override;
};

}  // namespace ui
