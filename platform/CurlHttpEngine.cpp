#include "platform/CurlHttpEngine.h"

#include "platform/CertificateAuthorities.h"
#include "platform/ContentDecoding.h"
#include "platform/CurlErrorMessage.h"
#include "platform/LargeBlockMemory.h"
#include "util/AnsiCodePage.h"
#include "util/ByteText.h"
#include "util/PollinatorError.h"
#include "util/ProxySettings.h"

#include <algorithm>

namespace {

// Large reads save system calls on fast links; libcurl's default is 16 KiB.
constexpr long kReceiveBufferBytes = 512 * 1024;
constexpr long kProxyAuthenticationRequired = 407;
constexpr int64_t kDecodedGrowthGuess = 8;

// Standard method names go on the wire in upper case, whatever case the caller used; others as given.
std::string wireMethod(const std::string& method)
{
    if (!IsHttpToken(method)) {
        throw PollinatorError(Utf8ToAnsi(u8"无效的请求方法: ") + method);
    }
    static const char* const standard[] = {"GET", "HEAD", "POST", "PUT", "DELETE", "OPTIONS", "PATCH", "TRACE"};
    const std::string lowered = LowerAZ(method);
    for (const char* name : standard) {
        if (lowered == LowerAZ(name)) {
            return name;
        }
    }
    return method;
}

// The proxy as libcurl takes it, from the parts ParseProxyAddress found.
std::string proxyUrlOf(const ProxyAddress& address)
{
    const bool ipv6 = address.host.find(':') != std::string::npos;
    return "http://" + (ipv6 ? "[" + address.host + "]" : address.host) + ":" + std::to_string(address.port);
}

std::string limitText(int64_t bytes)
{
    constexpr int64_t mebibyte = 1024 * 1024;
    if (bytes >= mebibyte && bytes % mebibyte == 0) {
        return std::to_string(bytes / mebibyte) + " MB";
    }
    return std::to_string(bytes) + Utf8ToAnsi(u8" 字节");
}

std::string percentEncoded(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
            || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            encoded += c;
        } else {
            encoded += {'%', hex[byte >> 4], hex[byte & 0x0F]};
        }
    }
    return encoded;
}

// The proxy's URL, with the credentials (when a user name is set) percent-encoded in it: libcurl decodes them from
// there exactly once per connection. Before 8.8.0 it URL-decoded CURLOPT_PROXYUSERNAME and CURLOPT_PROXYPASSWORD
// again on every new connection of a transfer (curl issue 13265), so that "%41" went out as "A" after a 407.
std::string proxyUrl(const std::string& plainUrl, const std::string& user, const std::string& password)
{
    const std::string scheme = "http://";
    if (plainUrl.empty() || user.empty()) {
        return plainUrl;
    }
    return scheme + percentEncoded(user) + ":" + percentEncoded(password) + "@" + plainUrl.substr(scheme.size());
}

} // namespace

CurlHttpEngine::CurlHttpEngine(HttpVersionChoice version)
    : m_version(version)
{
    applyFixedOptions();
}

void CurlHttpEngine::applyFixedOptions()
{
    m_curl.set(CURLOPT_NOSIGNAL, 1L);
    m_curl.set(CURLOPT_PROTOCOLS_STR, "http,https");
    m_curl.set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    m_curl.set(CURLOPT_MAXREDIRS, kMaxRedirects);
    // libcurl's five retries for a reused connection found dead count over the whole redirect chain: against
    // a server that drops connections as they are reused, a long chain would end in "Connection died" rather
    // than in its real outcome. Each hop opens its own connection instead.
    m_curl.set(CURLOPT_FORBID_REUSE, 1L);
    // A test's own authorities replace the system's store that libcurl uses by default.
    if (const std::filesystem::path authorities = TestCertificateAuthorities(); !authorities.empty()) {
        m_curl.set(CURLOPT_CAINFO, authorities.c_str());
        m_curl.set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    }
    m_curl.set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    m_curl.set(CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    m_curl.set(CURLOPT_HEADERFUNCTION, &CurlHttpEngine::receiveHeader);
    m_curl.set(CURLOPT_HEADERDATA, this);
    m_curl.set(CURLOPT_WRITEFUNCTION, &CurlHttpEngine::receiveBody);
    m_curl.set(CURLOPT_WRITEDATA, this);
    m_curl.set(CURLOPT_NOPROGRESS, 0L);
    m_curl.set(CURLOPT_XFERINFOFUNCTION, &CurlHttpEngine::watchProgress);
    m_curl.set(CURLOPT_XFERINFODATA, this);
    m_curl.set(CURLOPT_PREREQFUNCTION, &CurlHttpEngine::requestGoesOut);
    m_curl.set(CURLOPT_PREREQDATA, this);
    m_recorder.attach(m_curl);
    CurlHopCookies::enable(m_curl);
}

void CurlHttpEngine::open(const std::string& method, const std::string& url)
{
    // A refused open leaves no earlier request behind for send to go to.
    m_opened = false;
    m_method = wireMethod(method);
    m_uri = ToHttpUri(url);
    m_url = url;
    m_headers.clear();
    m_headers.setAuthorityAsHost(speaksHttp11Only());
    clearResponse();
    m_recorder.clear();
    // Here, not in send: a cancel may come before the worker that runs send gets going.
    m_cancelled = false;
    m_opened = true;
}

bool CurlHttpEngine::speaksHttp11Only() const
{
    return m_version == HttpVersionChoice::Http11
        || (!m_http2PriorKnowledge && LowerAZ(m_uri.uri.substr(0, 8)) != "https://");
}

void CurlHttpEngine::cancel()
{
    m_cancelled = true;
    // The progress callback, which ends the transfer, would otherwise wait for the next wake of a silent line.
    m_curl.wake();
}

void CurlHttpEngine::setProxy(ProxySetting setting, const std::string& server)
{
    if (setting == ProxySetting::Direct) {
        m_proxy.clear();
        m_proxyUrl.clear();
        return;
    }
    const ParsedProxyAddress parsed = ParseProxyAddress(server);
    if (parsed.fault == ProxyAddressFault::Host) {
        throw PollinatorError(Utf8ToAnsi(u8"代理服务器地址无效(应为 主机:端口): ") + server);
    }
    if (parsed.fault == ProxyAddressFault::Port) {
        // Passed on, a port like "abc" would come back from curl as a host that cannot be resolved.
        throw PollinatorError(Utf8ToAnsi(u8"代理服务器端口无效(应为 1-65535 的数字): ") + server);
    }
    m_proxy = server;
    m_proxyUrl = proxyUrlOf(parsed.address);
}

// UTF-8 on the wire (RFC 7617's charset), as the browser control sends them: one password file serves both.
void CurlHttpEngine::setProxyCredentials(const std::string& user, const std::string& password)
{
    m_proxyUser = AnsiToUtf8(user);
    m_proxyPassword = AnsiToUtf8(password);
}

void CurlHttpEngine::setRequestHeader(const std::string& name, const std::string& value)
{
    if (!m_opened) {
        throw PollinatorError(Utf8ToAnsi(u8"请求尚未打开, 不能设置请求头"));
    }
    m_headers.set(name, value);
}

void CurlHttpEngine::setResponseFile(const std::filesystem::path& target)
{
    m_responseFile = target;
}

void CurlHttpEngine::setTimeouts(long connectMs, long idleMs)
{
    m_connectMs = connectMs;
    m_idleMs = idleMs;
}

void CurlHttpEngine::setBodyLimit(int64_t bytes)
{
    m_bodyLimit = bytes;
}

void CurlHttpEngine::send(const std::string& body)
{
    if (!m_opened) {
        throw PollinatorError(Utf8ToAnsi(u8"请求尚未打开, 不能发送"));
    }
    clearResponse();
    m_recorder.clear();
    m_recorder.details().notes = m_headers.notes();
    m_curl.set(CURLOPT_URL, m_uri.uri.c_str());
    const bool priorKnowledge = m_version == HttpVersionChoice::Http2 && m_http2PriorKnowledge;
    m_curl.set(CURLOPT_HTTP_VERSION,
               long(m_version == HttpVersionChoice::Http11 ? CURL_HTTP_VERSION_1_1
                        : priorKnowledge                   ? CURL_HTTP_VERSION_2_PRIOR_KNOWLEDGE
                                                           : CURL_HTTP_VERSION_2TLS));
    m_curl.set(CURLOPT_FOLLOWLOCATION, m_followRedirects ? 1L : 0L);
    m_hopCookies.start(m_curl, m_headers, kDefaultUserAgent, m_uri.uri);
    m_curl.set(CURLOPT_SSL_VERIFYPEER, m_ignoreCertificateErrors ? 0L : 1L);
    m_curl.set(CURLOPT_SSL_VERIFYHOST, m_ignoreCertificateErrors ? 0L : 2L);
    m_decoding = m_responseFile.empty() && m_headers.contains("Accept-Encoding");
    ApplyContentDecoding(m_curl, m_decoding);
    applyMethod(body);
    applyProxy();
    applyLimits();
    if (!m_responseFile.empty()) {
        m_download = std::make_unique<HttpResponseFile>(m_responseFile);
    }

    // A tenth of the idle limit: the watch ends a silent transfer close to its limit.
    const CURLcode code = m_curl.perform(static_cast<int>(std::clamp(m_idleMs / 10, 10L, 1000L)));
    m_recorder.finish(m_curl, m_size);
    if (code != CURLE_OK) {
        failTransfer(code);
    }
    // The proxy's refusal is no answer of the site: not shown, not saved as its page.
    if (!m_proxy.empty() && m_curl.infoLong(CURLINFO_RESPONSE_CODE) == kProxyAuthenticationRequired) {
        clearResponse();
        throw PollinatorError(ProxyAuthenticationMessage(m_proxy));
    }
    if (m_download) {
        try {
            m_download->commit();
        } catch (...) {
            clearResponse();
            throw;
        }
        m_download.reset();
    }
    m_status = static_cast<int>(m_curl.infoLong(CURLINFO_RESPONSE_CODE));
}

void CurlHttpEngine::applyMethod(const std::string& body)
{
    m_curl.set(CURLOPT_CUSTOMREQUEST, static_cast<const char*>(nullptr));
    m_curl.set(CURLOPT_HTTPGET, 1L);
    // GET and HEAD carry no body, whatever the caller passes.
    if (m_method == "GET") {
        return;
    }
    if (m_method == "HEAD") {
        m_curl.set(CURLOPT_NOBODY, 1L);
        return;
    }
    m_curl.set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    m_curl.set(CURLOPT_COPYPOSTFIELDS, body.data());
    // POST stays libcurl's own, so that a 301/302/303 turns it into GET as browsers do.
    if (m_method != "POST") {
        m_curl.set(CURLOPT_CUSTOMREQUEST, m_method.c_str());
    }
}

void CurlHttpEngine::applyProxy()
{
    // An empty proxy and an empty no-proxy list keep http_proxy, https_proxy and no_proxy out of it.
    m_curl.set(CURLOPT_PROXY, proxyUrl(m_proxyUrl, m_proxyUser, m_proxyPassword).c_str());
    m_curl.set(CURLOPT_NOPROXY, "");
    m_curl.set(CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP));
    m_curl.set(CURLOPT_PROXYAUTH, long(CURLAUTH_ANY));
}

std::string CurlHttpEngine::withoutProxyCredentials(std::string detail) const
{
    // libcurl quotes the proxy's URL in some of its errors ("Unsupported proxy syntax in ..."); the password in it
    // is not for the message box.
    if (m_proxyUser.empty()) {
        return detail;
    }
    const std::string withCredentials = proxyUrl(m_proxyUrl, m_proxyUser, m_proxyPassword);
    const std::string& plain = m_proxyUrl;
    for (size_t at = detail.find(withCredentials); at != std::string::npos;
         at = detail.find(withCredentials, at + plain.size())) {
        detail.replace(at, withCredentials.size(), plain);
    }
    return detail;
}

void CurlHttpEngine::applyLimits()
{
    m_curl.set(CURLOPT_CONNECTTIMEOUT_MS, m_connectMs);
    // Besides the idle watch: a body that trickles in slower than 1 byte/s over the idle limit ends too.
    m_curl.set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    m_curl.set(CURLOPT_LOW_SPEED_TIME, std::max(1L, (m_idleMs + 999) / 1000));
    // Shown bodies are held in memory, and storeBody bounds them; a download is bounded by the disk alone.
    // libcurl's own bound stays off: it would refuse a length it cannot hold before the header callback
    // sees it, with the size message in the place of the framing fault.
    m_curl.set(CURLOPT_MAXFILESIZE_LARGE, curl_off_t(0));
    m_idleWatch.reset(m_idleMs);
}

void CurlHttpEngine::clearResponse()
{
    m_head.clear();
    m_status = 0;
    m_body = std::string();
    m_size = 0;
    m_bodyStarted = false;
    m_uploaded = 0;
    m_download.reset();
    m_idleExpired = false;
    m_bodyTooLarge = false;
    m_callbackError = nullptr;
}

size_t CurlHttpEngine::receiveHeader(char* data, size_t size, size_t count, void* engine)
{
    auto* self = static_cast<CurlHttpEngine*>(engine);
    try {
        if (self->m_head.addLine(std::string_view(data, size * count))) {
            self->m_idleWatch.restart();
        }
        if (!self->m_head.framingFault().empty()) {
            return 0;
        }
    } catch (...) {
        self->m_callbackError = std::current_exception();
        return 0;
    }
    return size * count;
}

size_t CurlHttpEngine::receiveBody(char* data, size_t size, size_t count, void* engine)
{
    auto* self = static_cast<CurlHttpEngine*>(engine);
    try {
        self->storeBody(data, size * count);
    } catch (...) {
        self->m_callbackError = std::current_exception();
        return 0; // anything but the byte count makes libcurl stop with a write error
    }
    return self->m_bodyTooLarge ? 0 : size * count;
}

void CurlHttpEngine::storeBody(const char* data, size_t size)
{
    if (!m_bodyStarted) {
        m_bodyStarted = true;
        const curl_off_t announced = m_curl.infoOffset(CURLINFO_CONTENT_LENGTH_DOWNLOAD_T);
        if (m_download) {
            m_download->reserve(announced);
        } else if (announced > m_bodyLimit) {
            m_bodyTooLarge = true;
            return;
        } else if (announced > 0) {
            // A decoded body outgrows the length announced for the encoded one: room for a web page's usual ratio
            // saves copies as it grows; untouched room is address space only.
            const int64_t roomy
                = announced > m_bodyLimit / kDecodedGrowthGuess ? m_bodyLimit : announced * kDecodedGrowthGuess;
            const int64_t expected = m_decoding && !m_head.header("Content-Encoding").empty() ? roomy : announced;
            m_body.reserve(static_cast<size_t>(expected));
            AdviseHugePages(m_body.data(), m_body.capacity());
        }
    }
    m_idleWatch.restart();
    if (m_download) {
        m_download->write(data, size);
    } else {
        if (m_size + static_cast<int64_t>(size) > m_bodyLimit) {
            m_bodyTooLarge = true;
            return;
        }
        makeRoomInBody(size);
        m_body.append(data, size);
    }
    m_size += static_cast<int64_t>(size);
}

// Doubling as std::string does, but each new block asks for huge pages: a body without a length, or one that
// outgrows its guess, then costs as few faults as one reserved up front.
void CurlHttpEngine::makeRoomInBody(size_t size)
{
    if (m_body.capacity() - m_body.size() >= size) {
        return;
    }
    const size_t limit = static_cast<size_t>(m_bodyLimit);
    m_body.reserve(std::max(m_body.size() + size, std::min(m_body.capacity() * 2, limit)));
    AdviseHugePages(m_body.data(), m_body.capacity());
}

int CurlHttpEngine::watchProgress(void* engine, curl_off_t downTotal, curl_off_t downNow, curl_off_t, curl_off_t upNow)
{
    auto* self = static_cast<CurlHttpEngine*>(engine);
    if (self->m_cancelled) {
        return 1;
    }
    if (self->m_progress) {
        try {
            self->m_progress(downNow, downTotal > 0 ? downTotal : -1);
        } catch (...) {
            self->m_callbackError = std::current_exception();
            return 1;
        }
    }
    if (upNow != self->m_uploaded) {
        self->m_uploaded = upNow;
        self->m_idleWatch.restart();
    }
    if (self->m_idleWatch.expired()) {
        self->m_idleExpired = true;
        return 1;
    }
    return 0;
}

int CurlHttpEngine::requestGoesOut(void* engine, char*, char*, int, int)
{
    auto* self = static_cast<CurlHttpEngine*>(engine);
    self->m_idleWatch.restart();
    try {
        self->m_hopCookies.beforeRequest(self->m_curl);
    } catch (...) {
        self->m_callbackError = std::current_exception();
        return CURL_PREREQFUNC_ABORT;
    }
    return CURL_PREREQFUNC_OK;
}

void CurlHttpEngine::failTransfer(CURLcode code)
{
    const std::exception_ptr callbackError = m_callbackError;
    CurlFailure failure;
    failure.code = m_idleExpired ? CURLE_OPERATION_TIMEDOUT : code;
    failure.detail = withoutProxyCredentials(m_curl.errorText());
    if (!m_head.framingFault().empty()) {
        failure.code = CURLE_WEIRD_SERVER_REPLY;
        failure.detail = m_head.framingFault();
    } else if (code == CURLE_WEIRD_SERVER_REPLY && failure.detail == "Invalid Content-Length: value") {
        // libcurl refuses a negative or non-numeric length itself, before the header callback sees its line.
        failure.detail = HttpResponseHead::invalidLengthFault(std::string_view());
    }
    // After a redirect the request that failed is the target's: name that one, not the URL typed.
    if (m_curl.infoLong(CURLINFO_REDIRECT_COUNT) > 0) {
        failure.url = m_curl.infoText(CURLINFO_EFFECTIVE_URL);
        failure.host = HostOfUri(failure.url);
    } else {
        failure.url = m_url;
        failure.host = m_uri.host;
    }
    failure.proxy = m_proxy;
    failure.proxyStatus = m_curl.infoLong(CURLINFO_HTTP_CONNECTCODE);
    failure.lastStatus = m_head.statusCode();
    failure.location = m_head.header("Location");
    failure.bodyStarted = m_bodyStarted;
    const bool bodyTooLarge = m_bodyTooLarge || code == CURLE_FILESIZE_EXCEEDED;
    const std::string contentEncoding = m_head.header("Content-Encoding");
    clearResponse();
    if (callbackError) {
        std::rethrow_exception(callbackError);
    }
    if (m_cancelled) {
        throw PollinatorError(Utf8ToAnsi(u8"已取消"));
    }
    if (code == CURLE_BAD_CONTENT_ENCODING) {
        throw PollinatorError(ContentDecodingMessage(contentEncoding, m_url));
    }
    if (bodyTooLarge) {
        throw PollinatorError(Utf8ToAnsi(u8"响应内容超过了显示上限 ") + limitText(m_bodyLimit)
                              + Utf8ToAnsi(u8", 请改用“保存到文件”下载: ") + m_url);
    }
    throw PollinatorError(CurlErrorMessage(failure));
}
