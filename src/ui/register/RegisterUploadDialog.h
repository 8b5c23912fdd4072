#pragma once

#include "exchange/RegisterUploadChoice.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QSpinBox;

namespace core {
class Prompts;
}

namespace ui {

// "Выгрузка Регистра в Департамент": what the register upload sends — the record kinds with
// their counts, the batch size, data and attached files. Each box starts checked, and enabled,
// when it has something to send.
class RegisterUploadDialog : public QDialog {
    Q_OBJECT

public:
    RegisterUploadDialog(const exchange::RegisterUploadCounts& counts, core::Prompts& prompts, QWidget* parent = nullptr);

    // The choice, or nothing when the user cancelled.
    static std::optional<exchange::RegisterUploadOptions> choose(const exchange::RegisterUploadCounts& counts,
                                                                 core::Prompts& prompts, QWidget* parent);

    exchange::RegisterUploadOptions options() const;

    QCheckBox* persons;
    QCheckBox* categories;
    QCheckBox* presences;
    QCheckBox* schemes;
    QSpinBox* batchSize;
    QCheckBox* data;
    QCheckBox* files;

    // "OK": refuses an empty choice with an error and stays open.
    void accept() override;

private:
    core::Prompts& m_prompts;
};

}  // namespace ui
