/*
 * Calls work on a private thread each interval until stopped. Stop sets the flag under the lock
 * and wakes the wait, so it needn't wait out an interval.
 */
#include "engine/BackgroundTicker.h"

BackgroundTicker::BackgroundTicker (std::chrono::milliseconds i, std::function<void()> w)
    : interval (i), work (std::move (w))
{
}

BackgroundTicker::~BackgroundTicker()
{
    stop();
}

void BackgroundTicker::start()
{
    if (thread.joinable())
        return;
    stopped = false;
    thread = std::thread ([this] { run(); });
}

void BackgroundTicker::stop()
{
    if (! thread.joinable())
        return;
    {
        const std::lock_guard<std::mutex> guard (lock);
        stopped = true;
    }
    wake.notify_all();
    thread.join();
}

void BackgroundTicker::run()
{
    std::unique_lock<std::mutex> guard (lock);
    // Work runs unlocked so stop can take the lock meanwhile. The predicate still sees a stop set
    // during work.
    while (! wake.wait_for (guard, interval, [this] { return stopped; }))
    {
        guard.unlock();
        work();
        guard.lock();
    }
}
