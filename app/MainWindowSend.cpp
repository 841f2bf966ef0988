#include "app/EngineSetUp.h"
#include "app/EscapeKeyWatch.h"
#include "app/MainStatusPanels.h"
#include "app/StatusBarPanels.h"
#include "app/untFrmMain.h"
#include "platform/AnsiQString.h"
#include "platform/DebugOutput.h"
#include "platform/HttpEngine.h"
#include "platform/HttpEngineKinds.h"
#include "platform/WorkerExchange.h"
#include "ui/HeaderTable.h"
#include "ui/MessageSeam.h"
#include "ui/SaveDialogSeam.h"
#include "ui/WebBrowser.h"
#include "util/AnsiCodePage.h"
#include "util/ByteText.h"
#include "util/CookieTextUnit.h"
#include "util/HtmlInnerText.h"
#include "util/PollinatorError.h"
#include "util/UTF8Unit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kPlainTextType = 1;

QString sizeText(int64_t bytes)
{
    return AnsiToQString(FormatByteSize(bytes)).trimmed();
}

// The bytes received and the announced size; short enough for panel 2, whose stage text returns afterwards.
QString progressText(int64_t received, int64_t total)
{
    QString text = QStringLiteral("已接收 ") + sizeText(received);
    if (total >= 0) {
        text += QStringLiteral(" / ") + sizeText(total);
    }
    return text;
}

std::filesystem::path filePath(const std::string& ansiName)
{
    const QByteArray native = QFile::encodeName(AnsiToQString(ansiName));
    return std::filesystem::path(std::string(native.constData(), static_cast<size_t>(native.size())));
}

} // namespace

void TFrmMain::btnSendReqestClick()
{
    askToDropAcceptEncoding();
    prepareStatus();
    const bool download = !FSaveFileName.empty();
    if (download) {
        StatusBar1->setPanelText(kProgressPanel, QStringLiteral("正在从网址下载到文件"));
    } else {
        mmoHtml->clear();
        mmoRespHeaders->clear();
        StatusBar1->setPanelText(kProgressPanel, QStringLiteral("正在加载html"));
        // Paint the emptied boxes and the new status before the exchange blocks the window.
        QCoreApplication::processEvents();
    }

    const std::string url = TrimControlChars(QStringToAnsi(edtUrl->text()));
    if (url.empty()) {
        return;
    }
    const std::string method = LowerAZ(QStringToAnsi(cbbMethod->currentText()));
    const std::string postData = QStringToAnsi(edtData->text());
    const HttpEngineKind* const kind = FindHttpEngineKind(QStringToAnsi(cbbComponent->currentText()));

    if (!kind) {
        throw PollinatorError(Utf8ToAnsi("没有选择HTTP组件"));
    }
    std::unique_ptr<HttpEngine> engine = createEngine(*kind);
    if (!engine) {
        return;
    }
    engine->open(method, url);
    applyProxy(*engine, *kind);
    applyHeaderRows(*engine);
    if (download) {
        engine->setResponseFile(filePath(FSaveFileName));
    }
    sendBody(*engine, method, postData);

    if (download) {
        FSaveFileName.clear();
        StatusBar1->setPanelText(kProgressPanel, QStringLiteral("文件保存完成"));
    } else {
        showResponse(*engine);
    }
    const int64_t size = engine->responseSize();
    engine.reset();
    StatusBar1->setPanelText(kSizePanel, AnsiToQString(FormatByteSize(size)));
}

void TFrmMain::askToDropAcceptEncoding()
{
    if (FindHeader("Accept-Encoding") < 0) {
        return;
    }
    if (Messages().askYesNo(this, QStringLiteral("提示"),
                            QStringLiteral("设置Accept-Encoding字段可能无法得到正确返回结果\r\n是否需要删除该字段?"))) {
        DeleteHeader("Accept-Encoding");
    }
}

void TFrmMain::prepareStatus()
{
    if (cbbResultType->currentIndex() > kPlainTextType) {
        cbbResultType->setCurrentIndex(0);
    }
    StatusBar1->setPanelText(kResultTypePanel, cbbResultType->currentText());
    wb1->setVisible(false);
    wb1->lower();
    StatusBar1->setPanelText(kStatusPanel, QString());
}

std::unique_ptr<HttpEngine> TFrmMain::createEngine(const HttpEngineKind& kind) const
{
    // A failed creation ends the send without a word, as an unregistered engine would.
    try {
        std::unique_ptr<HttpEngine> engine = kind.create();
        SetUpEngine(*engine);
        return engine;
    } catch (...) {
        return nullptr;
    }
}

void TFrmMain::applyProxy(HttpEngine& engine, const HttpEngineKind& kind) const
{
    if (FProxy.empty() || !chkUseProxy->isChecked() || !kind.usesProxy) {
        return;
    }
    engine.setProxy(ProxySetting::Named, FProxy);
    if (!FProxyUser.empty() && kind.usesProxyCredentials) {
        engine.setProxyCredentials(FProxyUser, FProxyPwd);
    }
}

void TFrmMain::applyHeaderRows(HttpEngine& engine) const
{
    for (const auto& [name, value] : lvwHeaders->rows()) {
        if (!name.empty() && !value.empty()) {
            engine.setRequestHeader(name, value);
        }
    }
}

void TFrmMain::sendBody(HttpEngine& engine, const std::string& method, const std::string& postData)
{
    if (method == "get") {
        exchange(engine, std::string());
        return;
    }
    // Post data typed into the box is a form; a Content-Type row of the table says otherwise.
    if (FindHeader("Content-Type") < 0) {
        engine.setRequestHeader("Content-Type", "application/x-www-form-urlencoded");
    }
    engine.setRequestHeader("Content-Length", std::to_string(postData.size()));
    exchange(engine, postData);
}

// The window keeps painting and shows what has come so far, Esc cancels; when the exchange ends, panel 2 reads as
// it did before, so a failure leaves the texts the handler had set.
void TFrmMain::exchange(HttpEngine& engine, const std::string& body)
{
    const QString stage = StatusBar1->panelText(kProgressPanel);
    WorkerExchange worker([this](int64_t received, int64_t total) {
        StatusBar1->setPanelText(kProgressPanel, progressText(received, total));
    });
    engine.setProgress([&worker](int64_t received, int64_t total) { worker.reportProgress(received, total); });
    const auto restore = [&] {
        engine.setProgress(nullptr);
        StatusBar1->setPanelText(kProgressPanel, stage);
    };
    try {
        EscapeKeyWatch escape(*this, [&engine] { engine.cancel(); });
        worker.run([&engine, &body] { engine.send(body); });
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TFrmMain::showResponse(HttpEngine& engine)
{
    mmoRespHeaders->setPlainText(AnsiToQString(engine.getAllResponseHeaders()));
    // Taken, not copied: a body of a hundred megabytes must not exist twice.
    FHtml = engine.takeResponseBody();
    if (IsUTF8String(FHtml)) {
        FHtml = DecodeUTF8String(FHtml);
    }
    if (cbbResultType->currentIndex() == kPlainTextType) {
        mmoHtml->setAnsiText(HtmlToPlainText(FHtml));
    } else {
        mmoHtml->setAnsiText(FHtml);
    }
    syncResponseCookies(engine);
    OutputDebugStringA(FHtml);
    StatusBar1->setPanelText(kProgressPanel, QStringLiteral("Html加载完成"));
    StatusBar1->setPanelText(kStatusPanel,
                             QString::number(engine.status()) + QLatin1Char(' ') + AnsiToQString(engine.statusText()));
}

void TFrmMain::syncResponseCookies(HttpEngine& engine)
{
    if (!chkGetRespCookie->isChecked()) {
        return;
    }
    const std::string cookies = ExtractSetCookies(engine.getAllResponseHeaders());
    if (cookies.empty()) {
        return;
    }
    const int row = FindHeader("cookie");
    if (row < 0) {
        return;
    }
    lvwHeaders->setValue(row, MergeCookies(cookies, lvwHeaders->value(row)));
}

void TFrmMain::btnSaveToFileClick()
{
    const QString chosen = SaveDialogs().askSaveFileName(this);
    if (!chosen.isEmpty()) {
        FSaveFileName = QStringToAnsi(chosen);
    }
    if (!FSaveFileName.empty()) {
        btnSendReqest->click();
    }
    FSaveFileName.clear();
}
