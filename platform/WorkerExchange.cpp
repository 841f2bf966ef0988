#include "platform/WorkerExchange.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <exception>
#include <thread>

namespace {

constexpr auto kReportInterval = std::chrono::milliseconds(100);

} // namespace

WorkerExchange::WorkerExchange(Progress onProgress)
    : m_onProgress(std::move(onProgress))
{ }

void WorkerExchange::run(const std::function<void()>& job)
{
    QEventLoop waiting;
    std::exception_ptr failure;
    m_lastReport = Clock::now() - kReportInterval;
    std::thread worker([&] {
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
    });
    waiting.exec();
    worker.join();
    // A report still queued would land after what the caller shows next.
    QCoreApplication::removePostedEvents(&m_waiting, QEvent::MetaCall);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void WorkerExchange::reportProgress(int64_t received, int64_t total)
{
    const Clock::time_point now = Clock::now();
    if (now - m_lastReport < kReportInterval) {
        return;
    }
    m_lastReport = now;
    QMetaObject::invokeMethod(
        &m_waiting, [this, received, total] { m_onProgress(received, total); }, Qt::QueuedConnection);
}
