#include "app/ActionBar.h"
#include "app/BrowserWait.h"
#include "app/ExchangeInputGate.h"
#include "app/MainStatusBar.h"
#include "app/OffWindowWork.h"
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
#include "util/UTF8Unit.h"

#include <QUrl>
#include <memory>

namespace {

// Runs `job` off the window's thread with `stage` in panel 2 (and the bytes done, when the job reports them);
// the panel reads as before once it ends, cancelled or not.
void RunWithStage(ExchangeInputGate& gate, MainStatusBar& statusBar, const QString& stage, uint64_t size,
                  std::function<void(const WorkProgress&)> job)
{
    const QString before = statusBar.text(kProgressPanel);
    statusBar.setText(kProgressPanel, stage);
    const auto restore = [&] { statusBar.setText(kProgressPanel, before); };
    try {
        RunOffWindowThread(gate, std::move(job), [&](uint64_t done) {
            if (done > 0) {
                statusBar.setText(
                    kProgressPanel,
                    stage + QLatin1Char(' ') + AnsiToQString(FormatByteSize(static_cast<int64_t>(done))).trimmed()
                        + QStringLiteral(" / ") + AnsiToQString(FormatByteSize(static_cast<int64_t>(size))).trimmed());
            }
        });
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

} // namespace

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
    case ResultShow::PlainText: {
        auto text = std::make_shared<std::string>();
        RunWithStage(*m_inputGate, *m_statusBar, QStringLiteral("正在转换纯文本"), FHtml->size(),
                     [html = FHtml, text](const WorkProgress&) { *text = HtmlToPlainText(*html); });
        m_response->showText(std::move(text), Charset::Gb18030);
        break;
    }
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
    auto formatted = std::make_shared<std::optional<FormattedBody>>();
    RunWithStage(*m_inputGate, *m_statusBar, QStringLiteral("正在格式化"), FHtml->size(),
                 [html = FHtml, type = m_responseContentType, options, formatted](const WorkProgress& progress) {
                     *formatted = FormatBody(type, *html, Charset::Gb18030, options, progress);
                 });
    if (!*formatted) {
        return;
    }
    FormattedBody& result = **formatted;
    if (result.formatted) {
        m_response->showText(std::make_shared<const std::string>(std::move(result.text)), Charset::Gb18030);
        return;
    }
    m_response->showText(FHtml, Charset::Gb18030);
    m_response->showNote(AnsiToQString(result.note));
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
    // The held text is GB18030 whatever the charset it was read in; its resources load from the request's URL.
    m_response->showOfflinePage(*FHtml, Charset::Gb18030, QUrl(m_request->urlText()));
    tellBrowserNotes(QUrl());
    if (!waitUntilInteractive()) {
        return;
    }
    m_statusBar->setText(kProgressPanel,
                         m_response->pageResources() ? QStringLiteral("离线网页正在加载页面资源")
                                                     : QStringLiteral("离线网页加载完毕"));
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
