#include "app/BrowserWait.h"
#include "app/MainStatusPanels.h"
#include "app/StatusBarPanels.h"
#include "app/untFrmMain.h"
#include "ui/WebBrowser.h"
#include "util/AnsiCodePage.h"
#include "util/CookieTextUnit.h"
#include "util/HtmlInnerText.h"
#include "util/PollinatorError.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

enum ResultType { HtmlSource = 0, PlainText = 1, OfflinePage = 2, LivePage = 3 };

} // namespace

void TFrmMain::cbbResultTypeClick()
{
    // A wait of an earlier choice still under way leaves the rest of its steps to this one.
    m_browserWait->supersede();
    wb1->setVisible(false);
    wb1->lower();
    const int resultType = cbbResultType->currentIndex();
    if (edtUrl->text().isEmpty()) {
        return;
    }
    StatusBar1->setPanelText(kResultTypePanel, cbbResultType->currentText());

    if (resultType == HtmlSource) {
        if (FHtml.empty()) {
            btnSendReqest->click();
        }
        mmoHtml->setAnsiText(FHtml);
    }
    if (resultType == PlainText) {
        if (FHtml.empty()) {
            btnSendReqest->click();
        }
        mmoHtml->setAnsiText(HtmlToPlainText(FHtml));
    }
    if (resultType == OfflinePage) {
        if (FHtml.empty()) {
            btnSendReqest->click();
        }
        showOfflinePage();
    }
    if (resultType == LivePage) {
        showLivePage();
    }
}

void TFrmMain::showOfflinePage()
{
    StatusBar1->setPanelText(kProgressPanel, QStringLiteral("正在加载离线网页"));
    wb1->LoadFromMemory(FHtml);
    // Shown while it loads, so that the top of a long page is on screen long before its end is parsed.
    wb1->setVisible(true);
    wb1->raise();
    if (!waitUntilInteractive()) {
        return;
    }
    StatusBar1->setPanelText(kProgressPanel, QStringLiteral("离线网页加载完毕"));
}

bool TFrmMain::waitUntilInteractive()
{
    const auto outcome = m_browserWait->waitUntil([this] { return wb1->readyState() >= WebBrowser::Interactive; });
    if (outcome == BrowserWait::Outcome::Cancelled) {
        wb1->Stop();
        throw PollinatorError(Utf8ToAnsi("已取消"));
    }
    return outcome == BrowserWait::Outcome::Reached;
}

void TFrmMain::endBrowserWaits()
{
    m_browserWait->supersede();
}

void TFrmMain::pnlBotResize()
{
    placeBrowser();
}

void TFrmMain::placeBrowser()
{
    // The browser shares the text box's place; it is brought to the front only for a page view.
    wb1->setGeometry(0, 0, mmoHtml->width(), mmoHtml->height());
}
