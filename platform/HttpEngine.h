#pragma once

#include "platform/ExchangeDetails.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

// What setProxy does with the server it is given.
enum class ProxySetting {
    // No proxy: the environment's proxy settings are never used either.
    Direct,
    // Through the server given.
    Named,
};

// One synchronous HTTP exchange, in the order of use of the request objects the engine list is
// named after: open, optional proxy, headers, send, then the response members. Texts are ANSI
// byte text.
// Every failure throws PollinatorError with a message for the user.
class HttpEngine
{
public:
    virtual ~HttpEngine() = default;

    virtual void open(const std::string& method, const std::string& url) = 0;
    // Named routes through `server` ("host:port"); Direct means no proxy, whatever `server` says.
    virtual void setProxy(ProxySetting setting, const std::string& server) = 0;
    virtual void setProxyCredentials(const std::string& user, const std::string& password) = 0;
    virtual void setRequestHeader(const std::string& name, const std::string& value) = 0;
    // Download mode: the body is streamed to this file instead of memory; the old file stays
    // untouched unless the whole body arrives.
    virtual void setResponseFile(const std::filesystem::path& target) = 0;
    virtual void send(const std::string& body) = 0;

    // Runs on the thread of send, often: body bytes received so far, and the size the server announced (-1: none).
    using Progress = std::function<void(int64_t received, int64_t total)>;
    virtual void setProgress(Progress progress) = 0;
    // From any thread while send runs: the exchange ends soon, failing with the message "已取消"; a download leaves
    // the old file and no temporary file.
    virtual void cancel() = 0;

    virtual const std::string& responseBody() const = 0;
    // The body moved out: responseBody() is empty afterwards, responseSize() stays.
    virtual std::string takeResponseBody() = 0;
    // Body bytes: as shown (decoded) in display mode, as received in download mode.
    virtual int64_t responseSize() const = 0;
    // The final response's header lines without the status line, each ending with CR LF; no blank line after the last.
    virtual std::string getAllResponseHeaders() const = 0;
    virtual int status() const = 0;
    virtual std::string statusText() const = 0;

    // Bounds against slow or endless servers; tests shorten them. Defaults: 60 s to connect; 30 s idle, within
    // which each response's whole header block must arrive and beyond which the body may not pause.
    virtual void setTimeouts(long connectMs, long idleMs) = 0;
    // Display mode only (default 1 GiB): a larger body fails and the message suggests saving to a file.
    virtual void setBodyLimit(int64_t bytes) = 0;
    // On (the default): redirects are followed, at most 10. Off: a 3xx response is the result, its body included.
    virtual void setFollowRedirects(bool follow) = 0;
    // Before open, for the HTTP/2 engine (the others speak HTTP/1.1 whatever it says): plain http goes out as
    // HTTP/2 at once (h2c prior knowledge) instead of as HTTP/1.1. Default off.
    virtual void setHttp2PriorKnowledge(bool on) = 0;
    // On: a server certificate that cannot be verified (untrusted, expired, for another host) is accepted.
    // Default off, where every certificate error fails the send; a user's deliberate choice for one session.
    virtual void setIgnoreCertificateErrors(bool on) = 0;

    // What the last send put on the wire and got back, hop by hop; kept after a failed send, emptied by open.
    virtual const ExchangeDetails& details() const = 0;
};

// Loads and sets up the library the engines run on, on the first call from any thread; creating an engine calls it
// too. Throws PollinatorError with the user's message when the library cannot be loaded; a later call tries again.
void InitHttpEngines();
