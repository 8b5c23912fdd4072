/*
 * A timed wait under a mutex and condition variable that ends early, and stays ended, once begin
 * sets the flag.
 */
#include "Shutdown.h"

namespace department {

void Shutdown::begin()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    begun_.notify_all();
}

void Shutdown::wait(std::chrono::duration<double> time)
{
    std::unique_lock<std::mutex> lock(mutex_);
    begun_.wait_for(lock, time, [this] { return stopping_; });
}

} // namespace department
