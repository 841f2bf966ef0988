#include "app/OffWindowWork.h"

#include "app/EscapeKeyWatch.h"
#include "util/AnsiCodePage.h"
#include "util/PollinatorError.h"

#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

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

} // namespace

void RunOffWindowThread(QWidget& window, std::function<void(const WorkProgress&)> job,
                        const std::function<void(uint64_t done)>& onProgress)
{
    auto state = std::make_shared<JobState>();
    std::thread([state, job = std::move(job)] {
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
    }).detach();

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
        EscapeKeyWatch escape(window, [&] {
            cancelled = true;
            state->cancel.store(true);
            loop.quit();
        });
        if (!state->finished.load()) {
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
    }
    if (cancelled) {
        throw PollinatorError(Utf8ToAnsi("已取消"));
    }
    const std::lock_guard<std::mutex> hold(state->errorLock);
    if (state->error) {
        std::rethrow_exception(state->error);
    }
}
