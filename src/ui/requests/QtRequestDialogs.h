#pragma once

#include "requests/RequestDialogs.h"

class QWidget;

namespace core {
class DataModule;
}

namespace ui {

// The request commands' dialogs as windows over the requests window.
class QtRequestDialogs : public requests::RequestDialogs {
public:
    QtRequestDialogs(core::DataModule& module, QWidget* parent) : m_module(module), m_parent(parent) {}

    int chooseSource(const QString& prompt, const QString& preselectedName) override;
    bool inputRequest(requests::NewRequestValues& values) override;

private:
    core::DataModule& m_module;
    QWidget* m_parent;
};

}  // namespace ui
