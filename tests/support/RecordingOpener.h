#pragma once

#include "reports/OfficeDocumentOpener.h"

#include <QStringList>

namespace testsupport {

// Keeps the paths a window hands to the desktop instead of opening them.
class RecordingOpener : public reports::OfficeDocumentOpener {
public:
    void open(const QString& path) override { opened << path; }
    QStringList opened;
};

}  // namespace testsupport
