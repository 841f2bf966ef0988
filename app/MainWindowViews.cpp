#include "app/ActionBar.h"
#include "app/BrowserWait.h"
#include "app/MainStatusBar.h"
#include "app/RequestArea.h"
#include "app/ResponseArea.h"
#include "app/ResultTypes.h"
#include "app/untFrmMain.h"
#include "platform/AnsiQString.h"
#include "platform/BodyFormat.h"
#include "ui/SettingsKeys.h"
#include "util/AnsiCodePage.h"
#include "util/HtmlInnerText.h"
#include "util/PollinatorError.h"

#include <memory>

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

    if (type->needsResponse && FHtml->empty()) {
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

// The body held is byte text in the code page (decoded from UTF-8 where it was UTF-8); every form of it is too.
void TFrmMain::showResultText(const ResultType& type)
{
    m_response->showNote(QString());
    m_response->showFormatChoice(type.show == ResultShow::Formatted);
    switch (type.show) {
    case ResultShow::PlainText:
        m_response->showText(std::make_shared<const std::string>(HtmlToPlainText(*FHtml)), Charset::Gb18030);
        break;
    case ResultShow::Formatted:
        showFormattedBody();
        break;
    case ResultShow::HexDump:
        m_response->showHexDump(FHtml);
        break;
    default:
        m_response->showText(FHtml, Charset::Gb18030);
        break;
    }
}

// JSON or XML indented; a body that is neither, or broken, as it is with the note why.
void TFrmMain::showFormattedBody()
{
    BodyFormatOptions options;
    options.jsonUnescape = m_response->jsonUnescape();
    std::optional<FormattedBody> formatted = FormatBody(m_heldContentType, *FHtml, Charset::Gb18030, options);
    if (formatted && formatted->formatted) {
        m_response->showText(std::make_shared<const std::string>(std::move(formatted->text)), Charset::Gb18030);
        return;
    }
    m_response->showText(FHtml, Charset::Gb18030);
    if (formatted) {
        m_response->showNote(AnsiToQString(formatted->note));
    }
}

void TFrmMain::jsonUnescapeToggled(bool on)
{
    WriteSetting(settingsFile(), SettingsKeys::JsonUnescape, on ? "True" : "False");
    const ResultType* type = m_actions->resultType();
    if (type && type->show == ResultShow::Formatted && !FHtml->empty()) {
        showResultText(*type);
    }
}

void TFrmMain::showOfflinePage()
{
    m_statusBar->setText(kProgressPanel, QStringLiteral("正在加载离线网页"));
    m_response->showOfflinePage(*FHtml);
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
