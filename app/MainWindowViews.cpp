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
#include "platform/CharsetDecoder.h"
#include "ui/SettingsKeys.h"
#include "util/AnsiCodePage.h"
#include "util/HtmlInnerText.h"
#include "util/PollinatorError.h"
#include "util/UTF8Unit.h"

#include <QUrl>
#include <memory>

namespace {

// Byte text in the code page as it is.
bool IsAnsiCharset(Charset charset)
{
    return charset == Charset::Gb18030 || charset == Charset::Gbk;
}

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

// The views read the body's bytes in its charset; a form that needs byte text in the code page (the plain text,
// the formatted view of a charset it cannot read) is converted off the window's thread.
void TFrmMain::showResultText(const ResultType& type)
{
    m_response->showNote(QString());
    m_response->showFormatChoice(type.show == ResultShow::Formatted);
    switch (type.show) {
    case ResultShow::PlainText: {
        auto text = std::make_shared<std::string>();
        RunWithStage(*m_inputGate, *m_statusBar, QStringLiteral("正在转换纯文本"), m_bodyText->size(),
                     [body = m_bodyText, charset = m_bodyTextCharset, text](const WorkProgress&) {
                         *text = IsAnsiCharset(charset) ? HtmlToPlainText(*body)
                                                        : HtmlToPlainText(DecodeCharsetToAnsi(*body, charset));
                     });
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
        m_response->showText(m_bodyText, m_bodyTextCharset);
        break;
    }
}

// JSON or XML indented; a body that is neither, or broken, as it is with the note why.
void TFrmMain::showFormattedBody()
{
    BodyFormatOptions options;
    options.jsonUnescape = m_response->jsonUnescape();
    auto formatted = std::make_shared<std::optional<FormattedBody>>();
    auto formattedCharset = std::make_shared<Charset>(m_bodyTextCharset);
    RunWithStage(*m_inputGate, *m_statusBar, QStringLiteral("正在格式化"), m_bodyText->size(),
                 [body = m_bodyText, charset = m_bodyTextCharset, type = m_responseContentType, options, formatted,
                  formattedCharset](const WorkProgress& progress) {
                     // UTF-8 and the GB charsets are formatted as they came; the others from their GB18030 text,
                     // which keeps the escapes they cannot write and reads UTF-16 too.
                     if (charset == Charset::Utf8 || IsAnsiCharset(charset)) {
                         *formatted = FormatBody(type, *body, charset, options, progress);
                         return;
                     }
                     *formattedCharset = Charset::Gb18030;
                     *formatted
                         = FormatBody(type, DecodeCharsetToAnsi(*body, charset), Charset::Gb18030, options, progress);
                 });
    if (!*formatted) {
        return;
    }
    FormattedBody& result = **formatted;
    if (result.formatted) {
        m_response->showText(std::make_shared<const std::string>(std::move(result.text)), *formattedCharset);
        return;
    }
    m_response->showText(m_bodyText, m_bodyTextCharset);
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
    // Without the browser plugin, its message and no progress shown for a page that will not come.
    m_response->browser();
    m_statusBar->setText(kProgressPanel, QStringLiteral("正在加载离线网页"));
    // Its resources, when they load, come from where the held body was received.
    m_response->showOfflinePage(*m_bodyText, m_bodyTextCharset, m_responseUrl);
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
