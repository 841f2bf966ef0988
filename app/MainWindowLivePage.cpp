#include "app/MainStatusPanels.h"
#include "app/StatusBarPanels.h"
#include "app/untFrmMain.h"
#include "platform/AnsiQString.h"
#include "ui/HeaderTable.h"
#include "ui/InternetSettings.h"
#include "ui/MessageSeam.h"
#include "ui/WebBrowser.h"
#include "ui/WebBrowserCookies.h"
#include "ui/WebBrowserLiveRequest.h"
#include "util/ByteText.h"
#include "util/UTF8Unit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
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
    const int row = FindHeader("Cookie");
    const std::string url = TrimControlChars(QStringToAnsi(edtUrl->text()));
    if (url.empty() || row < 0) {
        return;
    }
    for (std::string piece : SplitString(lvwHeaders->value(row), "; ")) {
        if (piece.empty() || piece.back() != ';') {
            piece += ';';
        }
        SetBrowserCookie(*wb1->profile(), url, piece);
    }
}

void TFrmMain::mniClearIECookiesClick()
{
    if (TrimControlChars(QStringToAnsi(edtUrl->text())).empty()) {
        return;
    }
    DeleteAllBrowserCookies(*wb1->profile());
    pauseTakingNoInput(kClearCookiesPauseMs);
    QCoreApplication::processEvents();
}

void TFrmMain::showLivePage()
{
    PushCookiesToBrowser();
    SetProcessProxy(!FProxy.empty() && chkUseProxy->isChecked() ? FProxy : std::string());
    if (!FProxyUser.empty()) {
        SetProcessProxyCredentials(FProxyUser, FProxyPwd);
    }
    mniClearIECookies->trigger();
    OpenLivePage();
}

void TFrmMain::OpenLivePage()
{
    const QString url = edtUrl->text();
    const bool post = cbbMethod->currentIndex() == kPostMethod;
    // Checked before anything is navigated: a row that would split the request must not reach the browser.
    const LivePageRequest live
        = BuildLivePageRequest(url, post, post ? QStringToAnsi(edtData->text()) : std::string(), lvwHeaders->rows());
    tellRowsNotSent(live);

    // Nothing may process events between the empty page and the target, or the browser reports only the empty one.
    wb1->Navigate(QUrl(QStringLiteral("about:blank")));
    StatusBar1->setPanelText(kProgressPanel, QStringLiteral("正在打开原始网址"));
    StatusBar1->setPanelText(kStatusPanel, QString());
    if (url.isEmpty()) {
        return;
    }
    PushCookiesToBrowser();
    wb1->Navigate2(live.request, live.accept);
    if (!waitUntilInteractive()) {
        return;
    }
    wb1->setVisible(true);
    wb1->raise();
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
    const QString location = wb1->LocationURL();
    if (!location.isEmpty() && location != QLatin1String("about:blank")) {
        StatusBar1->setPanelText(kProgressPanel, QStringLiteral("原始网页加载完毕"));
    }
}
