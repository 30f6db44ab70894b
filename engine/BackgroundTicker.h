#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

/** A thread of its own that calls a function at a steady interval while started: work that must
    leave the audio thread but needs no message loop (the tests and tools run without one). */
class BackgroundTicker
{
public:
    BackgroundTicker (std::chrono::milliseconds interval, std::function<void()> work);
    ~BackgroundTicker();

    /** Starts the thread unless it runs; the first call comes one interval later. */
    void start();

    /** Stops and joins the thread; a call in progress finishes first. */
    void stop();

private:
    void run();

    const std::chrono::milliseconds interval;
    const std::function<void()> work;
    std::mutex lock;
    std::condition_variable wake;
    bool stopped = true;
    std::thread thread;
};
