#pragma once

#include "platform/ExchangeDetails.h"
#include "util/HeadersText.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

class HttpEngine;
struct HttpEngineKind;

// One request as the user composed it. Texts are ANSI byte text.
struct ExchangeRequest
{
    ExchangeRequest() = default;
    ExchangeRequest(const ExchangeRequest&) = default;
    ExchangeRequest& operator=(const ExchangeRequest&) = default;
    ~ExchangeRequest();

    std::string url;
    // As the method list shows it, in lower case; "get" sends no body, any other sends postData.
    std::string method;
    std::string postData;
    // The header table as it stands; rows with an empty name or value do not go out.
    HeaderRows rows;
    // nullptr: no engine chosen.
    const HttpEngineKind* engine = nullptr;
    // "host:port", or empty for none; the engine kind decides whether it and the credentials are used.
    std::string proxy;
    std::string proxyUser;
    std::string proxyPassword;
    // The file the body is saved to; empty: the body comes back in the outcome.
    std::filesystem::path saveFile;
    // Off: a 3xx response is the result instead of the page it points to.
    bool followRedirects = true;
    // On: a server certificate that cannot be verified is accepted; the user's choice for one session.
    bool ignoreCertificateErrors = false;
    // On: the HTTP/2 engine speaks HTTP/2 over plain http at once (h2c prior knowledge); the others ignore it.
    bool http2PriorKnowledge = false;
};

struct ExchangeOutcome
{
    enum class Result {
        Shown, // the response is in head, body, status and statusText
        Saved, // the body is in saveFile
        NotStarted, // the engine could not be created; nothing was sent
        Failed, // error says why
    };

    Result result = Result::NotStarted;
    std::string error;
    // The final response's header lines, each ending with CR LF.
    std::string head;
    std::string body;
    int status = 0;
    std::string statusText;
    // Body bytes received, saved or not.
    int64_t size = 0;
    // What the send put on the wire and got back, hop by hop; kept for a failed send too.
    ExchangeDetails details;
};

// What the caller adds to an exchange.
struct ExchangeHooks
{
    // Runs on the engine as soon as it exists; a throw counts as an engine that could not be created.
    std::function<void(HttpEngine&)> setUp;
    // Runs the blocking send, which it must call once; by default the send runs in place. It may watch the engine
    // (progress, cancel) meanwhile.
    std::function<void(HttpEngine&, const std::function<void()>& send)> runSend;
};

// Creates the request's engine, sends the request and returns what came back. A failure of the exchange is an
// outcome, not a throw; only a lack of memory escapes.
ExchangeOutcome PerformExchange(const ExchangeRequest& request, const ExchangeHooks& hooks = {});
