#pragma once

#include <QString>

namespace exchange {

// What a long exchange tells the window that started it: the text of each step as it begins,
// and a pulse while it waits for the service or writes many rows, so the window can repaint
// its progress text. The window decides how to show them; logic never shows anything itself.
class ExchangeProgress {
public:
    virtual ~ExchangeProgress() = default;

    virtual void stepStarted(const QString& step) = 0;
    // Called often during a step; must not start another exchange.
    virtual void pulse() = 0;
    // The run is over (its messages come next).
    virtual void finished() {}
};

// The current step of one run: kept for the error message that names it, and passed on to
// the window's progress when there is one.
class StepTracker {
public:
    explicit StepTracker(ExchangeProgress* progress = nullptr) : m_progress(progress) {}

    void begin(const QString& step)
    {
        m_current = step;
        if (m_progress)
            m_progress->stepStarted(step);
    }
    const QString& current() const { return m_current; }
    void finish()
    {
        if (m_progress)
            m_progress->finished();
    }
    ExchangeProgress* progress() const { return m_progress; }

private:
    ExchangeProgress* m_progress;
    QString m_current;
};

}  // namespace exchange
