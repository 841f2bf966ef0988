#pragma once

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>

// Runs one blocking job, an engine's send, on a worker thread while the calling thread waits in an event loop
// that paints, runs timers and delivers queued calls but takes no user input: no handler of the window runs
// meanwhile, and input that arrives is handled once the caller is back in its own loop. The engine passes
// from the caller to the worker and back: the two never use it at the same time.
class WorkerExchange
{
public:
    using Progress = std::function<void(int64_t received, int64_t total)>;

    // `onProgress` runs on the waiting thread.
    explicit WorkerExchange(Progress onProgress);

    // Returns when `job` has ended on the worker, and rethrows what it threw.
    void run(const std::function<void()>& job);

    // From the worker: passes progress on to the waiting thread, at most ten times a second.
    void reportProgress(int64_t received, int64_t total);

private:
    using Clock = std::chrono::steady_clock;

    QObject m_waiting; // lives on the waiting thread; queued calls go to it
    Progress m_onProgress;
    Clock::time_point m_lastReport{};
};
