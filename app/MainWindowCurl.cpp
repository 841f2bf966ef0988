#include "app/ActionBar.h"
#include "app/RequestArea.h"
#include "app/untFrmMain.h"
#include "platform/AnsiQString.h"
#include "platform/CurlExport.h"
#include "platform/DataProtection.h"
#include "platform/Exchange.h"
#include "platform/SendHeaders.h"
#include "ui/MessageSeam.h"
#include "ui/ProxySettingsFile.h"
#include "util/AnsiCodePage.h"
#include "util/CurlCommand.h"
#include "util/PollinatorError.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

constexpr const char* kHttp2EngineCaption = "HTTP/2 (libcurl)";

// "host:port" split at its last colon, the port part as the proxy window stores it.
ProxySettings proxySettingsOf(const CurlCommand& command)
{
    ProxySettings settings;
    const size_t colon = command.proxy.rfind(':');
    settings.server = command.proxy.substr(0, colon);
    settings.port = colon == std::string::npos ? std::string() : command.proxy.substr(colon + 1);
    settings.user = command.proxyUser;
    settings.password = command.proxyPassword;
    return settings;
}

} // namespace

// Nothing changes before the whole command has been read: a command that cannot be read leaves the window as it was.
void TFrmMain::importCurlCommand(const QString& command)
{
    CurlCommand imported = ParseCurlCommand(QStringToAnsi(command));
    std::vector<std::string> notImported = imported.notRepresentable;

    placeImportedRows(imported);
    m_request->setUrlText(AnsiToQString(imported.url));
    m_actions->setMethodText(AnsiToQString(imported.method));
    m_request->setPostDataText(AnsiToQString(imported.postData));
    if (imported.http2) {
        m_actions->setEngineCaption(QString::fromLatin1(kHttp2EngineCaption));
    }
    if (!imported.proxy.empty()) {
        askToUseImportedProxy(imported);
    }
    askToMatchImportedSwitches(imported);
    WipeText(imported.proxyPassword);
    if (!notImported.empty()) {
        Messages().showMessage(this, AnsiToQString(NotRepresentableMessage(notImported)));
    }
}

void TFrmMain::placeImportedRows(const CurlCommand& command)
{
    if (m_request->headerRows().empty()
        || Messages().askYesNo(this, QStringLiteral("导入cURL命令"),
                               QStringLiteral("是否用cURL命令的请求头替换表格中现有的请求头?\r\n"
                                              "选\"否\"则合并: 同名的行改为命令中的值, 其余的行保留."))) {
        m_request->replaceHeaderRows(command.rows);
    } else {
        m_request->mergeHeaderRows(command.rows);
    }
}

// The proxy settings are the user's: the command's proxy replaces them only when the user agrees.
void TFrmMain::askToUseImportedProxy(const CurlCommand& command)
{
    QString text = QStringLiteral("cURL命令通过代理服务器 ") + AnsiToQString(command.proxy);
    if (!command.proxyUser.empty()) {
        text += QStringLiteral(" (用户 ") + AnsiToQString(command.proxyUser) + QStringLiteral(")");
    }
    text += QStringLiteral(" 发送.\r\n是否把它保存为代理设置并使用代理?");
    if (!Messages().askYesNo(this, QStringLiteral("导入cURL命令"), text)) {
        return;
    }
    ProxySettings settings = proxySettingsOf(command);
    WriteProxySettings(settingsFile(), settings);
    WipeText(settings.password);
    LoadProxySettings();
    m_actions->setUsesProxy(true);
}

// curl follows no redirect without -L, and -k stops it checking certificates: the window's switches change only
// when the user agrees, each asked once per import; an unchecked certificate is never the default.
void TFrmMain::askToMatchImportedSwitches(const CurlCommand& command)
{
    if (command.insecure && !mniIgnoreCertErrors->isChecked()
        && Messages().askYesNo(this, QStringLiteral("导入cURL命令"),
                               QStringLiteral("cURL命令带有 -k (不校验服务器证书).\r\n"
                                              "是否打开\"忽略证书错误\"? (只在本次运行中有效, 不保存)"))) {
        mniIgnoreCertErrors->trigger();
    }
    if (!command.followLocation && !mniNoFollowRedirects->isChecked()
        && Messages().askYesNo(this, QStringLiteral("导入cURL命令"),
                               QStringLiteral("cURL命令没有 -L, curl 不跟随重定向.\r\n是否勾选\"不跟随重定向\"?"))) {
        mniNoFollowRedirects->trigger();
    }
}

// The request as a send builds it, so that curl sends what the window would.
void TFrmMain::copyAsCurlCommand(bool withProxyPassword)
{
    const ExchangeRequest request = composeRequest(std::string());
    if (!request.engine) {
        throw PollinatorError(Utf8ToAnsi(u8"没有选择HTTP组件"));
    }
    CurlExportRequest exported;
    exported.url = request.url;
    exported.method = request.method;
    exported.postData = request.postData;
    exported.rows = request.rows;
    exported.proxy = SendProxyFor(*request.engine, true, request.proxy, request.proxyUser, request.proxyPassword);
    std::string text = ExportCurlCommand(exported, withProxyPassword);
    WipeText(exported.proxy.password);
    QGuiApplication::clipboard()->setText(AnsiToQString(text));
    WipeText(text);
}
