#pragma once

#include "platform/CurlExchangeRecorder.h"
#include "platform/CurlHandle.h"
#include "platform/CurlHopCookies.h"
#include "platform/HttpEngine.h"
#include "platform/HttpIdleWatch.h"
#include "platform/HttpRequestHeaders.h"
#include "platform/HttpResponseFile.h"
#include "platform/HttpResponseHead.h"
#include "platform/HttpUri.h"

#include <atomic>
#include <exception>
#include <utility>

// Which HTTP the engine speaks: HTTP/1.1 only, or HTTP/2 where the server agrees to it over TLS (ALPN),
// HTTP/1.1 otherwise.
enum class HttpVersionChoice {
    Http11,
    Http2,
};

// The engines on one libcurl easy handle each: http and https only, redirects followed (at most 10) with the
// cookies the hops set, a shown body decoded when an Accept-Encoding row asks for it, no proxy but the one set,
// TLS verified against the system's CA store.
class CurlHttpEngine final : public HttpEngine
{
public:
    static constexpr long kMaxRedirects = 10;

    explicit CurlHttpEngine(HttpVersionChoice version = HttpVersionChoice::Http11);

    void open(const std::string& method, const std::string& url) override;
    void setProxy(ProxySetting setting, const std::string& server) override;
    void setProxyCredentials(const std::string& user, const std::string& password) override;
    void setRequestHeader(const std::string& name, const std::string& value) override;
    void setResponseFile(const std::filesystem::path& target) override;
    void send(const std::string& body) override;
    void setProgress(Progress progress) override { m_progress = std::move(progress); }
    void cancel() override;

    const std::string& responseBody() const override { return m_body; }
    std::string takeResponseBody() override { return std::exchange(m_body, std::string()); }
    int64_t responseSize() const override { return m_size; }
    std::string getAllResponseHeaders() const override { return m_head.headerLines(); }
    int status() const override { return m_status; }
    std::string statusText() const override { return m_head.reasonPhrase(); }

    void setTimeouts(long connectMs, long idleMs) override;
    void setBodyLimit(int64_t bytes) override;
    void setFollowRedirects(bool follow) override { m_followRedirects = follow; }
    void setHttp2PriorKnowledge(bool on) override { m_http2PriorKnowledge = on; }
    void setIgnoreCertificateErrors(bool on) override { m_ignoreCertificateErrors = on; }
    const ExchangeDetails& details() const override { return m_recorder.details(); }

private:
    static size_t receiveHeader(char* data, size_t size, size_t count, void* engine);
    static size_t receiveBody(char* data, size_t size, size_t count, void* engine);
    static int watchProgress(void* engine, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal,
                             curl_off_t upNow);
    static int requestGoesOut(void* engine, char* ip, char* localIp, int port, int localPort);

    void applyFixedOptions();
    bool speaksHttp11Only() const;
    void applyMethod(const std::string& body);
    void applyProxy();
    void applyLimits();
    std::string withoutProxyCredentials(std::string detail) const;
    void clearResponse();
    void storeBody(const char* data, size_t size);
    void makeRoomInBody(size_t size);
    [[noreturn]] void failTransfer(CURLcode code);

    CurlHandle m_curl;

    bool m_opened = false;
    std::string m_method; // as it goes on the wire
    std::string m_url; // as the caller gave it, for messages
    HttpUri m_uri;
    HttpRequestHeaders m_headers;
    std::string m_proxy; // as given, for messages; empty: no proxy at all
    std::string m_proxyUrl; // as libcurl takes it
    std::string m_proxyUser;
    std::string m_proxyPassword;
    std::filesystem::path m_responseFile; // empty: display mode
    long m_connectMs = 60000;
    long m_idleMs = 30000;
    int64_t m_bodyLimit = int64_t(1) << 30;
    bool m_followRedirects = true;
    HttpVersionChoice m_version;
    bool m_http2PriorKnowledge = false;
    bool m_ignoreCertificateErrors = false;
    bool m_decoding = false; // this send's shown body is decoded
    CurlExchangeRecorder m_recorder;
    CurlHopCookies m_hopCookies;

    HttpResponseHead m_head;
    int m_status = 0;
    std::string m_body;
    int64_t m_size = 0;
    bool m_bodyStarted = false;
    curl_off_t m_uploaded = 0;
    std::unique_ptr<HttpResponseFile> m_download;
    HttpIdleWatch m_idleWatch;
    bool m_idleExpired = false;
    bool m_bodyTooLarge = false;
    std::exception_ptr m_callbackError; // exceptions must not cross libcurl's C frames
    Progress m_progress;
    std::atomic<bool> m_cancelled{false};
};
