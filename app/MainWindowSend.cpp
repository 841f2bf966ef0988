#include "app/ActionBar.h"
#include "app/EngineSetUp.h"
#include "app/ExchangeInputGate.h"
#include "app/MainStatusBar.h"
#include "app/RequestArea.h"
#include "app/ResponseArea.h"
#include "app/ResultTypes.h"
#include "app/untFrmMain.h"
#include "platform/AnsiQString.h"
#include "platform/DebugOutput.h"
#include "platform/Exchange.h"
#include "platform/HttpEngine.h"
#include "platform/HttpEngineKinds.h"
#include "platform/LargeBlockMemory.h"
#include "platform/WorkerExchange.h"
#include "ui/HandlerGuard.h"
#include "ui/MessageSeam.h"
#include "ui/SaveDialogSeam.h"
#include "util/AnsiCodePage.h"
#include "util/ByteText.h"
#include "util/CharsetSniff.h"
#include "util/CookieTextUnit.h"
#include "util/PollinatorError.h"
#include "util/UTF8Unit.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>

namespace {

QString sizeText(int64_t bytes)
{
    return AnsiToQString(FormatByteSize(bytes)).trimmed();
}

// The bytes received and the announced size; short enough for panel 2, whose stage text returns afterwards.
QString progressText(int64_t received, int64_t total)
{
    QString text = QStringLiteral("已接收 ") + sizeText(received);
    // A negative total means that no size was announced, and then only the received amount is
    // shown; a total of 0 is still printed.
    if (total >= 0) {
        text += QStringLiteral(" / ") + sizeText(total);
    }
    return text;
}

std::filesystem::path filePath(const std::string& ansiName)
{
    // The path takes its bytes as they stand, so the name is first converted from the ANSI code
    // page to the encoding Qt uses for file names.
    const QByteArray native = QFile::encodeName(AnsiToQString(ansiName));
    return std::filesystem::path(std::string(native.constData(), static_cast<size_t>(native.size())));
}

} // namespace

void TFrmMain::btnSendReqestClick()
{
    startSend(std::string());
}

void TFrmMain::btnSaveToFileClick()
{
    const QString chosen = SaveDialogs().askSaveFileName(this);
    if (!chosen.isEmpty()) {
        FSaveFileName = QStringToAnsi(chosen);
    }
    if (!FSaveFileName.empty()) {
        startSend(FSaveFileName);
    }
    FSaveFileName.clear();
}

void TFrmMain::startSend(const std::string& saveFileName)
{
    if (m_inputGate->busy()) {
        return;
    }
    {
        const ExchangeInputGate::Busy busy(*m_inputGate);
        RunGuarded(this, [this, &saveFileName] {
            try {
                sendRequest(saveFileName);
            } catch (...) {
                // The user closed the window: the cancelled send has nothing left to tell.
                if (!m_inputGate->closeAsked()) {
                    throw;
                }
            }
        });
    }
    endBrowserWaits();
    ReturnFreedMemory();
}

void TFrmMain::sendRequest(const std::string& saveFileName)
{
    askToDropAcceptEncoding();
    prepareStatus();
    if (!saveFileName.empty()) {
        m_statusBar->setText(kProgressPanel, QStringLiteral("正在从网址下载到文件"));
    } else {
        m_response->clear();
        m_statusBar->setText(kProgressPanel, QStringLiteral("正在加载html"));
        // Paint the emptied boxes and the new status before the exchange blocks the window.
        QCoreApplication::processEvents();
    }

    const ExchangeRequest request = composeRequest(saveFileName);
    if (request.url.empty()) {
        return;
    }
    ExchangeHooks hooks;
    hooks.setUp = SetUpEngine;
    hooks.runSend = [this](HttpEngine& engine, const std::function<void()>& send) { runSend(engine, send); };
    const int64_t startMs = QDateTime::currentMSecsSinceEpoch();
    QElapsedTimer duration;
    duration.start();
    ExchangeOutcome outcome = PerformExchange(request, hooks);
    // One decision for the history entry and the view: the UTF-8 test reads the whole body.
    const ResponseCharset charset = outcome.result == ExchangeOutcome::Result::Shown
        ? responseCharsetFor(ContentTypeOfHeaderBlock(outcome.head), outcome.body)
        : ResponseCharset();
    recordExchange(request, outcome, charset, startMs, duration.elapsed());
    showOutcome(outcome, charset);
}

void TFrmMain::askToDropAcceptEncoding()
{
    if (!m_request->hasHeader("Accept-Encoding")) {
        return;
    }
    if (Messages().askYesNo(this, QStringLiteral("提示"),
                            QStringLiteral("设置Accept-Encoding字段可能无法得到正确返回结果\r\n是否需要删除该字段?"))) {
        m_request->deleteHeader("Accept-Encoding");
    }
}

void TFrmMain::prepareStatus()
{
    m_actions->keepResultTypeForSend();
    m_statusBar->setText(kResultTypePanel, m_actions->resultTypeCaption());
    m_response->hideBrowser();
    m_statusBar->setText(kStatusPanel, QString());
}

ExchangeRequest TFrmMain::composeRequest(const std::string& saveFileName) const
{
    ExchangeRequest request;
    request.url = TrimControlChars(QStringToAnsi(m_request->urlText()));
    request.method = LowerAZ(QStringToAnsi(m_actions->methodText()));
    request.postData = QStringToAnsi(m_request->postDataText());
    request.rows = m_request->headerRows();
    request.engine = FindHttpEngineKind(QStringToAnsi(m_actions->engineCaption()));
    if (m_actions->usesProxy()) {
        request.proxy = FProxy;
        request.proxyUser = FProxyUser;
        request.proxyPassword = FProxyPwd;
    }
    if (!saveFileName.empty()) {
        request.saveFile = filePath(saveFileName);
    }
    request.followRedirects = !mniNoFollowRedirects->isChecked();
    request.ignoreCertificateErrors = mniIgnoreCertErrors->isChecked();
    request.http2PriorKnowledge = mniHttp2PriorKnowledge->isChecked();
    encodeRequestTexts(request);
    return request;
}

// The window keeps painting and shows what has come so far, Esc cancels; when the exchange ends, panel 2 reads as
// it did before, so a failure leaves the texts the handler had set.
void TFrmMain::runSend(HttpEngine& engine, const std::function<void()>& send)
{
    const QString stage = m_statusBar->text(kProgressPanel);
    WorkerExchange worker([this](int64_t received, int64_t total) {
        m_statusBar->setText(kProgressPanel, progressText(received, total));
    });
    engine.setProgress([&worker](int64_t received, int64_t total) { worker.reportProgress(received, total); });
    const auto restore = [&] {
        engine.setProgress(nullptr);
        m_statusBar->setText(kProgressPanel, stage);
    };
    try {
        const ExchangeInputGate::Cancellable cancellable(*m_inputGate, [&engine] { engine.cancel(); });
        worker.run(send);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TFrmMain::showOutcome(ExchangeOutcome& outcome, const ResponseCharset& charset)
{
    recordDetails(outcome.details);
    switch (outcome.result) {
    case ExchangeOutcome::Result::NotStarted:
        return;
    case ExchangeOutcome::Result::Failed:
        throw PollinatorError(outcome.error);
    case ExchangeOutcome::Result::Saved:
        m_statusBar->setText(kProgressPanel, QStringLiteral("文件保存完成"));
        break;
    case ExchangeOutcome::Result::Shown:
        showResponse(outcome, charset);
        break;
    }
    m_statusBar->setText(kSizePanel, AnsiToQString(FormatByteSize(outcome.size)));
    tellNotes(outcome.details);
}

void TFrmMain::showResponse(ExchangeOutcome& outcome, const ResponseCharset& charset)
{
    m_response->showHead(outcome.head);
    // Moved, not copied: the bytes are held as received and read in the charset chosen.
    holdResponseBody(std::move(outcome.body), outcome.head, charset);
    // After redirects the page's own address is the last hop's: its relative resources resolve there.
    m_responseUrl = outcome.details.hops.empty() ? QUrl(m_request->urlText())
                                                 : QUrl(QString::fromStdString(outcome.details.hops.back().url));
    // A send leaves only types of the text box selected, or none, which shows the HTML.
    const ResultType* type = m_actions->resultType();
    showResultText(type ? *type : kResultTypes[0]);
    syncResponseCookies(outcome);
    OutputDebugStringA(*m_bodyText, m_bodyTextCharset);
    m_statusBar->setText(kProgressPanel, QStringLiteral("Html加载完成"));
    m_statusBar->setText(kStatusPanel,
                         QString::number(outcome.status) + QLatin1Char(' ') + AnsiToQString(outcome.statusText));
}

// Every hop's cookies, in the order the hops came: a login sets its cookie on the redirect more often than on the
// page it leads to.
void TFrmMain::syncResponseCookies(const ExchangeOutcome& outcome)
{
    if (!m_actions->syncsCookies()) {
        return;
    }
    const std::vector<std::string> blocks = outcome.details.hopHeaderBlocks();
    m_request->mergeHopCookies(blocks.empty() ? std::vector<std::string>{outcome.head} : blocks);
}
