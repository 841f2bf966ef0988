#include "app/OffWindowWork.h"

#include "app/ExchangeInputGate.h"
#include "util/AnsiCodePage.h"
#include "util/PollinatorError.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

// How often the waiting loop looks whether the job has ended, and passes its progress on.
constexpr int kPollMs = 5;

struct JobState
{
    std::atomic<bool> cancel{false};
    std::atomic<uint64_t> done{0};
    std::atomic<bool> finished{false};
    std::mutex errorLock;
    std::exception_ptr error;
};

// Jobs given up with Esc run on unseen; each is joined, once it has ended, when the next is added, and every one
// as the application object goes, so that none still runs while the program's statics are destroyed.
class GivenUpJobs
{
public:
    ~GivenUpJobs() { joinAll(); }

    void joinAll()
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        for (Job& job : m_jobs) {
            job.thread.join();
        }
        m_jobs.clear();
    }

    void add(std::thread thread, std::shared_ptr<const JobState> state)
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        for (auto job = m_jobs.begin(); job != m_jobs.end();) {
            if (job->state->finished.load()) {
                job->thread.join();
                job = m_jobs.erase(job);
            } else {
                ++job;
            }
        }
        m_jobs.push_back({std::move(thread), std::move(state)});
    }

private:
    struct Job
    {
        std::thread thread;
        std::shared_ptr<const JobState> state;
    };
    std::mutex m_lock;
    std::vector<Job> m_jobs;
};

GivenUpJobs& givenUpJobs()
{
    static GivenUpJobs jobs;
    static const bool joinedWithTheApplication = [] {
        qAddPostRoutine([] { givenUpJobs().joinAll(); });
        return true;
    }();
    (void)joinedWithTheApplication;
    return jobs;
}

} // namespace

void RunOffWindowThread(ExchangeInputGate& gate, std::function<void(const WorkProgress&)> job,
                        const std::function<void(uint64_t done)>& onProgress)
{
    auto state = std::make_shared<JobState>();
    GivenUpJobs& givenUp = givenUpJobs();
    std::thread worker([state, job = std::move(job)] {
        try {
            WorkProgress progress;
            progress.cancel = &state->cancel;
            progress.bytesDone = &state->done;
            job(progress);
        } catch (...) {
            const std::lock_guard<std::mutex> hold(state->errorLock);
            state->error = std::current_exception();
        }
        state->finished.store(true);
    });

    QEventLoop loop;
    bool cancelled = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (state->finished.load()) {
            loop.quit();
        } else if (onProgress) {
            onProgress(state->done.load());
        }
    });
    poll.start(kPollMs);
    {
        // A conversion chosen by itself holds the window's input as a send does; within a send the send holds it.
        std::optional<ExchangeInputGate::Busy> busy;
        if (!gate.busy()) {
            busy.emplace(gate);
        }
        const ExchangeInputGate::Cancellable escape(gate, [&] {
            cancelled = true;
            state->cancel.store(true);
            loop.quit();
        });
        if (!state->finished.load()) {
            loop.exec();
        }
    }
    if (cancelled) {
        givenUp.add(std::move(worker), state);
        throw PollinatorError(Utf8ToAnsi("已取消"));
    }
    worker.join();
    const std::lock_guard<std::mutex> hold(state->errorLock);
    if (state->error) {
        std::rethrow_exception(state->error);
    }
}
