#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace department {

// The server's stop, as the calls in progress see it. A call that a delay switch holds waits
// here, so a stopping server ends at once instead of after the rest of the delay.
class Shutdown {
public:
    // Wakes every waiting call; later waits return at once. Any thread.
    void begin();
    // Waits for the time, or less when the shutdown begins meanwhile.
    void wait(std::chrono::duration<double> time);

private:
    std::mutex mutex_;
    std::condition_variable begun_;
    bool stopping_ = false;
};

} // namespace department
