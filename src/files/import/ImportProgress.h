#pragma once

#include <QString>

namespace files {

// What a load tells the one who watches it (the import window, the command line). Every call
// happens on the thread that runs the load; a window lets its pending messages run in
// `recordDone`, which is also where a stop request can arrive.
class ImportProgress {
public:
    virtual ~ImportProgress() = default;

    // The result text was cleared at the start of a load.
    virtual void resultCleared() {}
    // One more line of the result text.
    virtual void lineAdded(const QString& line) = 0;
    // A table with records starts: the caption over the result text and the progress maximum.
    virtual void tableStarted(const QString& caption, int records)
    {
        (void)caption;
        (void)records;
    }
    // A record was processed; the counters may have changed.
    virtual void recordDone(int position, int maximum)
    {
        (void)position;
        (void)maximum;
    }
    // True once the user asked the load to stop; honoured after the current record.
    virtual bool stopRequested() { return false; }
    // The end of a load is signalled with three beeps.
    virtual void beep() {}
};

}  // namespace files
