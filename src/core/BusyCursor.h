#pragma once

#include "core/Prompts.h"

namespace core {

// The hourglass for the lifetime of the guard, restored on every exit path.
class BusyCursor {
public:
    explicit BusyCursor(Prompts& prompts) : m_prompts(prompts) { m_prompts.beginBusy(); }
    ~BusyCursor() { m_prompts.endBusy(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    Prompts& m_prompts;
};

}  // namespace core
