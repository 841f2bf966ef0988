#pragma once

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>

// Runs one blocking job, an engine's send, on a worker thread while the calling thread waits in an event loop
// that takes every event, user input and window closes included: the caller filters out what must not reach its
// handlers meanwhile (a window's gate), so nothing waits in a queue until the job is over. The engine passes
// from the caller to the worker and back: the two never use it at the same time, except for its cancel.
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
