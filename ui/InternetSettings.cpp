#include "ui/InternetSettings.h"

#include "platform/AnsiQString.h"
#include "ui/BrowserProcessSettings.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QHostAddress>
#include <QList>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <functional>
#include <memory>

namespace {

// Bounds on each wait of a renewal; a browser that does not answer costs at most this, never a hang.
constexpr int kProbeLoadMs = 10000;
constexpr int kReleaseMs = 10000;

QList<QPointer<QWebEnginePage>>& attachedPages()
{
    static QList<QPointer<QWebEnginePage>> pages;
    return pages;
}

// Runs the event loop until `done` holds or the time is up; user input waits meanwhile. `wakeOn`
// connects the signals after which `done` may have changed to the loop's quit.
bool waitUntil(const std::function<bool()>& done, int timeoutMs, const std::function<void(QEventLoop&)>& wakeOn)
{
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    wakeOn(loop);
    limit.start(timeoutMs);
    while (!done() && limit.isActive()) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return done();
}

// A loopback HTTP server that answers every request with an empty page and keeps its connections
// open, so that the browser's pool holds them until its network context goes away.
class ProbeServer
{
public:
    ProbeServer()
    {
        m_server.setProxy(QNetworkProxy::NoProxy);
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] { acceptAll(); });
    }

    bool listening() const { return m_server.isListening(); }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort())); }
    int answered() const { return m_answered; }
    QList<QPointer<QTcpSocket>> openConnections() const
    {
        QList<QPointer<QTcpSocket>> open;
        for (const QPointer<QTcpSocket>& socket : m_sockets) {
            if (socket && socket->state() == QAbstractSocket::ConnectedState) {
                open.append(socket);
            }
        }
        return open;
    }

private:
    void acceptAll()
    {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setProxy(QNetworkProxy::NoProxy);
            m_sockets.append(socket);
            auto pending = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, pending] {
                pending->append(socket->readAll());
                for (qsizetype end = pending->indexOf("\r\n\r\n"); end >= 0; end = pending->indexOf("\r\n\r\n")) {
                    pending->remove(0, end + 4);
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 0\r\n"
                                  "Cache-Control: no-store\r\n\r\n");
                    ++m_answered;
                }
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_sockets;
    int m_answered = 0;
};

bool allClosed(const QList<QPointer<QTcpSocket>>& sockets)
{
    for (const QPointer<QTcpSocket>& socket : sockets) {
        if (socket && socket->state() == QAbstractSocket::ConnectedState) {
            return false;
        }
    }
    return true;
}

// Gives the profile a new network context, which takes the proxy in force at its creation and
// starts with an empty authentication cache. Without it a change of the application proxy reaches
// the browser only after the next request has gone out the old way, and refused credentials stay
// in use. Clearing the HTTP cache is the public way to a new context; the old one is known to be
// gone once it has dropped the connection that a probe page left in its pool.
void renewNetworkContext(QWebEngineProfile& profile)
{
    ProbeServer server;
    if (!server.listening()) {
        profile.clearHttpCache();
        return;
    }
    {
        QWebEnginePage probe(&profile);
        probe.settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
        bool finished = false;
        QObject::connect(&probe, &QWebEnginePage::loadFinished, &probe, [&finished] { finished = true; });
        probe.load(server.url());
        waitUntil([&] { return finished; }, kProbeLoadMs,
                  [&probe](QEventLoop& loop) {
                      QObject::connect(&probe, &QWebEnginePage::loadFinished, &loop, &QEventLoop::quit);
                  });
    }
    const QList<QPointer<QTcpSocket>> pooled = server.openConnections();
    profile.clearHttpCache();
    if (!pooled.isEmpty()) {
        waitUntil([&] { return allClosed(pooled); }, kReleaseMs,
                  [&pooled](QEventLoop& loop) {
                      for (const QPointer<QTcpSocket>& socket : pooled) {
                          QObject::connect(socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
                      }
                  });
    }
}

void renewNetworkContexts()
{
    ApplyHeldProxy();
    QList<QWebEngineProfile*> profiles;
    attachedPages().removeAll(nullptr);
    for (const QPointer<QWebEnginePage>& page : attachedPages()) {
        if (page && !profiles.contains(page->profile())) {
            profiles.append(page->profile());
        }
    }
    for (QWebEngineProfile* profile : profiles) {
        renewNetworkContext(*profile);
    }
}

bool isCurrentProxy(const QString& proxyHost)
{
    const QNetworkProxy current = QNetworkProxy::applicationProxy();
    if (current.type() != QNetworkProxy::HttpProxy) {
        return false;
    }
    QString host = proxyHost;
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) {
        host = host.mid(1, host.size() - 2);
    }
    return host.compare(current.hostName(), Qt::CaseInsensitive) == 0;
}

} // namespace

void ApplyHeldProxy()
{
    QNetworkProxyFactory::setUseSystemConfiguration(false);
    const BrowserProcessSettings& held = BrowserSettings();
    const QNetworkProxy wanted = held.proxyPort == 0
        ? QNetworkProxy(QNetworkProxy::NoProxy)
        : QNetworkProxy(QNetworkProxy::HttpProxy, AnsiToQString(held.proxyHost), static_cast<quint16>(held.proxyPort));
    if (wanted != QNetworkProxy::applicationProxy()) {
        QNetworkProxy::setApplicationProxy(wanted);
    }
}

void AnswerProxyAuthentication(QWebEnginePage& page)
{
    // This copy of the browser code renews the network contexts of its own pages.
    static const bool renewsOnProxyChange = [] {
        BrowserSettings().networkRenewals.push_back(renewNetworkContexts);
        return true;
    }();
    (void)renewsOnProxyChange;
    attachedPages().append(&page);
    auto answered = std::make_shared<bool>(false);
    QObject::connect(&page, &QWebEnginePage::loadStarted, &page, [answered] { *answered = false; });
    QObject::connect(&page, &QWebEnginePage::proxyAuthenticationRequired, &page,
                     [answered](const QUrl&, QAuthenticator* authenticator, const QString& proxyHost) {
                         const BrowserProcessSettings& held = BrowserSettings();
                         if (*answered || held.proxyUser.empty() || !isCurrentProxy(proxyHost)) {
                             // A null authenticator cancels: the proxy's own 407 page is shown.
                             *authenticator = QAuthenticator();
                             return;
                         }
                         *answered = true;
                         authenticator->setUser(AnsiToQString(held.proxyUser));
                         authenticator->setPassword(AnsiToQString(held.proxyPassword));
                     });
    // Left unanswered, Qt answers a 401 with empty credentials, again and again, until the browser gives
    // up with ERR_TOO_MANY_RETRIES. Some proxies (tinyproxy) refuse a wrong proxy password that way.
    QObject::connect(&page, &QWebEnginePage::authenticationRequired, &page,
                     [](const QUrl&, QAuthenticator* authenticator) { *authenticator = QAuthenticator(); });
}
