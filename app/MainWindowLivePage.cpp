#include "app/ActionBar.h"
#include "app/MainStatusBar.h"
#include "app/RequestArea.h"
#include "app/ResponseArea.h"
#include "app/untFrmMain.h"
#include "platform/AnsiQString.h"
#include "ui/BrowserControl.h"
#include "ui/InternetSettings.h"
#include "ui/MessageSeam.h"
#include "ui/WebBrowserLiveRequest.h"
#include "util/ByteText.h"
#include "util/UTF8Unit.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace {

constexpr int kPostMethod = 1;
constexpr int kClearCookiesPauseMs = 1000;

// The window paints during the pause, but input waits until it is over.
void pauseTakingNoInput(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Control bytes would show as nothing, or break the line: they are written as \xNN.
QString visibleText(const std::string& text)
{
    QString shown;
    for (const QChar c : AnsiToQString(text)) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else {
            shown += c;
        }
    }
    return shown;
}

QString namesOnLines(const std::vector<std::string>& names)
{
    QString lines;
    for (const std::string& name : names) {
        lines += QStringLiteral("\r\n") + visibleText(name);
    }
    return lines;
}

} // namespace

void TFrmMain::PushCookiesToBrowser()
{
    const std::optional<std::string> cookie = m_request->headerValue("Cookie");
    const std::string url = TrimControlChars(QStringToAnsi(m_request->urlText()));
    if (url.empty() || !cookie) {
        return;
    }
    for (std::string piece : SplitString(*cookie, "; ")) {
        if (piece.empty() || piece.back() != ';') {
            piece += ';';
        }
        m_response->browser().SetCookie(url, piece);
    }
}

void TFrmMain::mniClearIECookiesClick()
{
    if (TrimControlChars(QStringToAnsi(m_request->urlText())).empty()) {
        return;
    }
    m_response->browser().DeleteAllCookies();
    pauseTakingNoInput(kClearCookiesPauseMs);
    QCoreApplication::processEvents();
}

void TFrmMain::showLivePage()
{
    // Without the browser plugin, one message and nothing of the steps below.
    m_response->browser();
    PushCookiesToBrowser();
    SetProcessProxy(!FProxy.empty() && m_actions->usesProxy() ? FProxy : std::string());
    if (!FProxyUser.empty()) {
        SetProcessProxyCredentials(FProxyUser, FProxyPwd);
    }
    mniClearIECookies->trigger();
    OpenLivePage();
}

void TFrmMain::OpenLivePage()
{
    const QString url = m_request->urlText();
    const bool post = m_actions->methodIndex() == kPostMethod;
    // Checked before anything is navigated: a row that would split the request must not reach the browser.
    const LivePageRequest live = BuildLivePageRequest(
        url, post, post ? QStringToAnsi(m_request->postDataText()) : std::string(), m_request->headerRows());
    tellRowsNotSent(live);

    // Nothing may process events between the empty page and the target, or the browser reports only the empty one.
    m_response->openBlankPage();
    m_statusBar->setText(kProgressPanel, QStringLiteral("正在打开原始网址"));
    m_statusBar->setText(kStatusPanel, QString());
    if (url.isEmpty()) {
        return;
    }
    PushCookiesToBrowser();
    tellBrowserNotes(live.navigation.url);
    m_response->openLivePage(live);
    if (!waitUntilInteractive()) {
        return;
    }
    m_response->showBrowser();
}

void TFrmMain::tellRowsNotSent(const LivePageRequest& live)
{
    QString text;
    if (!live.notSent.empty()) {
        text += QStringLiteral("浏览器不发送以下请求头, 原始网页的请求中没有它们:") + namesOnLines(live.notSent);
    }
    if (!live.duplicates.empty()) {
        if (!text.isEmpty()) {
            text += QStringLiteral("\r\n\r\n");
        }
        text += QStringLiteral("以下请求头有多行, 原始网页的请求只带最后一行:") + namesOnLines(live.duplicates);
    }
    if (!live.cookiesNotSent.empty()) {
        if (!text.isEmpty()) {
            text += QStringLiteral("\r\n\r\n");
        }
        text += QStringLiteral("Cookie 行中的以下各项, 原始网页的请求不能照原样发送:")
            + namesOnLines(live.cookiesNotSent);
    }
    if (!text.isEmpty()) {
        Messages().showMessage(this, text);
    }
}

void TFrmMain::wb1DocumentComplete()
{
    const QString location = m_response->pageLocation();
    if (!location.isEmpty() && location != QLatin1String("about:blank")) {
        m_statusBar->setText(kProgressPanel, QStringLiteral("原始网页加载完毕"));
    }
}
