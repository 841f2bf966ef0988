#include "platform/CurlErrorMessage.h"

#include "platform/CurlLibrary.h"
#include "util/AnsiCodePage.h"

namespace {

std::string text(const char* utf8)
{
    return Utf8ToAnsi(utf8);
}

// The reader sees the sentence; libcurl's own English reason follows on a line of its own for whoever
// looks into the failure.
std::string withDetail(std::string message, const std::string& detail)
{
    if (!detail.empty()) {
        message += "\n" + text(u8"详细信息：") + detail;
    }
    return message;
}

// Why a certificate was refused, in words, from libcurl's reason (OpenSSL's verify text or libcurl's own host
// name check); empty for a reason not known here.
std::string certificateReason(const std::string& detail)
{
    struct Reason
    {
        const char* words;
        const char* utf8;
    };
    static const Reason reasons[] = {
        {"certificate has expired", u8"证书已过期"},
        {"certificate is not yet valid", u8"证书尚未生效"},
        {"self-signed certificate", u8"自签名证书, 不受信任"},
        {"self signed certificate", u8"自签名证书, 不受信任"},
        {"unable to get local issuer certificate", u8"签发机构不受信任"},
        {"unable to get issuer certificate", u8"签发机构不受信任"},
        {"unable to verify the first certificate", u8"签发机构不受信任"},
        {"certificate revoked", u8"证书已被吊销"},
        {"does not match target host name", u8"证书与主机名不符"},
        {"matches target host name", u8"证书与主机名不符"},
    };
    for (const Reason& reason : reasons) {
        if (detail.find(reason.words) != std::string::npos) {
            return reason.utf8;
        }
    }
    return std::string();
}

std::string certificateMessage(const CurlFailure& f)
{
    const std::string reason = certificateReason(f.detail);
    const std::string prefix
        = reason.empty() ? text(u8"服务器证书无效") : text(u8"服务器证书无效(") + text(reason.c_str()) + ")";
    return withDetail(prefix + ": " + f.host, f.detail);
}

bool isRedirect(int status)
{
    return status >= 300 && status < 400;
}

std::string connectMessage(const CurlFailure& f)
{
    if (!f.proxy.empty()) {
        return text(u8"无法连接到代理服务器: ") + f.proxy;
    }
    return text(u8"无法连接到服务器: ") + f.url;
}

std::string protocolMessage(const CurlFailure& f)
{
    if (isRedirect(f.lastStatus) && !f.location.empty()) {
        return text(u8"服务器重定向到不支持的协议(只支持 http 和 https): ") + f.location;
    }
    // The scheme was checked before the request went out: what remains is an answer that is not HTTP.
    return withDetail(text(u8"服务器的响应不是有效的 HTTP 响应: ") + f.url, f.detail);
}

std::string receiveMessage(const CurlFailure& f)
{
    if (f.proxyStatus == 407) {
        return ProxyAuthenticationMessage(f.proxy);
    }
    if (f.proxyStatus >= 300) {
        return text(u8"代理服务器拒绝了连接请求(状态 ") + std::to_string(f.proxyStatus) + "): " + f.proxy;
    }
    // libcurl's bound on one response's header block (300 KiB) and on all of an exchange's (for a flood of
    // interim 1xx responses) ends the transfer as a receive error; only its text tells the two apart.
    if (f.detail.find("Too large response headers") != std::string::npos) {
        return text(u8"服务器的响应头过大: ") + f.url;
    }
    if (f.detail.find("chunked") != std::string::npos) {
        return withDetail(text(u8"服务器的分块传输编码无效: ") + f.url, f.detail);
    }
    return withDetail(text(u8"接收服务器的响应失败: ") + f.url, f.detail);
}

} // namespace

std::string ProxyAuthenticationMessage(const std::string& proxy)
{
    return text(u8"代理服务器要求身份验证(状态 407): 代理用户名或密码不对, 或者没有设置: ") + proxy;
}

std::string CurlErrorMessage(const CurlFailure& f)
{
    switch (f.code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return text(u8"无法解析主机名: ") + f.host;
    case CURLE_COULDNT_RESOLVE_PROXY:
        return text(u8"无法解析代理服务器的主机名: ") + f.proxy;
    case CURLE_COULDNT_CONNECT:
        return withDetail(connectMessage(f), f.detail);
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_ABORTED_BY_CALLBACK:
        return text(u8"操作超时: ") + f.url;
    case CURLE_PEER_FAILED_VERIFICATION:
        return certificateMessage(f);
    case CURLE_SSL_CONNECT_ERROR:
        return withDetail(text(u8"无法建立安全连接: ") + f.host, f.detail);
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        return withDetail(text(u8"无法加载系统的根证书"), f.detail);
    case CURLE_UNSUPPORTED_PROTOCOL:
        return protocolMessage(f);
    case CURLE_URL_MALFORMAT:
        return text(u8"网址格式无效: ") + (f.location.empty() ? f.url : f.location);
    case CURLE_TOO_MANY_REDIRECTS:
        return text(u8"重定向次数过多(超过 10 次): ") + f.url;
    case CURLE_GOT_NOTHING:
        return text(u8"服务器没有返回任何数据就关闭了连接: ") + f.url;
    case CURLE_PARTIAL_FILE:
        return text(u8"服务器在响应完整之前关闭了连接, 收到的内容不完整: ") + f.url;
    case CURLE_WEIRD_SERVER_REPLY:
        return withDetail(text(u8"服务器的响应无效: ") + f.url, f.detail);
    case CURLE_RECV_ERROR:
        return receiveMessage(f);
    case CURLE_SEND_ERROR:
        return withDetail(text(u8"发送请求失败: ") + f.url, f.detail);
    case CURLE_PROXY:
        return withDetail(text(u8"代理服务器出错: ") + f.proxy, f.detail);
    case CURLE_OUT_OF_MEMORY:
        // libcurl reports a status or header line beyond its 100 KiB limit as lack of memory.
        if (!f.bodyStarted) {
            return text(u8"服务器的响应头过大: ") + f.url;
        }
        return withDetail(text(u8"内存不足: ") + f.url, f.detail);
    case CURLE_FILESIZE_EXCEEDED:
        return text(u8"响应内容过大, 请使用“保存到文件”下载: ") + f.url;
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
        return withDetail(text(u8"身份验证失败: ") + f.url, f.detail);
    default:
        return withDetail(text(u8"请求失败: ") + f.url + " - " + Curl().easy_strerror(f.code), f.detail);
    }
}
