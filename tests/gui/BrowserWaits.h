#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <functional>

// Runs the event loop, sleeping between events, until `done` answers true or `timeoutMs` runs out; answers `done`.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 15000)
{
    QDeadlineTimer deadline(timeoutMs);
    QTimer wake;
    wake.start(50);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return done();
}

// The value of a script run in the page's own world.
inline QVariant Evaluate(QWebEnginePage* page, const QString& script)
{
    bool answered = false;
    QVariant value;
    page->runJavaScript(script, [&](const QVariant& result) {
        value = result;
        answered = true;
    });
    WaitFor([&] { return answered; });
    return value;
}

inline QString InnerText(QWebEnginePage* page)
{
    return Evaluate(page, QStringLiteral("document.body ? document.body.innerText : ''")).toString();
}
