#include "app/ActionBar.h"
#include "app/BrowserWait.h"
#include "app/MainStatusBar.h"
#include "app/RequestArea.h"
#include "app/ResponseArea.h"
#include "app/ResultTypes.h"
#include "app/untFrmMain.h"
#include "util/AnsiCodePage.h"
#include "util/HtmlInnerText.h"
#include "util/PollinatorError.h"

void TFrmMain::cbbResultTypeClick()
{
    // A wait of an earlier choice still under way leaves the rest of its steps to this one.
    m_browserWait->supersede();
    m_response->hideBrowser();
    const ResultType* type = m_actions->resultType();
    if (m_request->urlText().isEmpty()) {
        return;
    }
    m_statusBar->setText(kResultTypePanel, m_actions->resultTypeCaption());
    if (!type) {
        return;
    }

    if (type->needsResponse && FHtml.empty()) {
        startSend(std::string());
    }
    if (type->view == ResultView::TextBox) {
        showResultText(*type);
    } else if (type->show == ResultShow::OfflinePage) {
        showOfflinePage();
    } else {
        showLivePage();
    }
}

void TFrmMain::showResultText(const ResultType& type)
{
    if (type.show == ResultShow::PlainText) {
        m_response->showText(HtmlToPlainText(FHtml));
    } else {
        m_response->showText(FHtml);
    }
}

void TFrmMain::showOfflinePage()
{
    m_statusBar->setText(kProgressPanel, QStringLiteral("正在加载离线网页"));
    m_response->showOfflinePage(FHtml);
    if (!waitUntilInteractive()) {
        return;
    }
    m_statusBar->setText(kProgressPanel, QStringLiteral("离线网页加载完毕"));
}

bool TFrmMain::waitUntilInteractive()
{
    const auto outcome = m_browserWait->waitUntil([this] { return m_response->pageInteractive(); });
    if (outcome == BrowserWait::Outcome::Cancelled) {
        m_response->stopPage();
        throw PollinatorError(Utf8ToAnsi("已取消"));
    }
    return outcome == BrowserWait::Outcome::Reached;
}

void TFrmMain::endBrowserWaits()
{
    m_browserWait->supersede();
}
