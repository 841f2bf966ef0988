#include "platform/Exchange.h"

#include "platform/DataProtection.h"
#include "platform/HttpEngine.h"
#include "platform/HttpEngineKinds.h"
#include "util/AnsiCodePage.h"
#include "util/ByteText.h"
#include "util/PollinatorError.h"

#include <memory>

namespace {

bool hasRow(const HeaderRows& rows, const std::string& name)
{
    const std::string wanted = LowerAZ(name);
    for (const HeaderRow& row : rows) {
        if (LowerAZ(row.first) == wanted) {
            return true;
        }
    }
    return false;
}

// A failed creation ends the exchange without a word, as an unregistered engine would.
std::unique_ptr<HttpEngine> createEngine(const HttpEngineKind& kind, const ExchangeHooks& hooks)
{
    try {
        std::unique_ptr<HttpEngine> engine = kind.create();
        if (hooks.setUp) {
            hooks.setUp(*engine);
        }
        return engine;
    } catch (...) {
        return nullptr;
    }
}

void applyProxy(HttpEngine& engine, const ExchangeRequest& request)
{
    if (request.proxy.empty() || !request.engine->usesProxy) {
        return;
    }
    engine.setProxy(ProxySetting::Named, request.proxy);
    if (!request.proxyUser.empty() && request.engine->usesProxyCredentials) {
        engine.setProxyCredentials(request.proxyUser, request.proxyPassword);
    }
}

void applyHeaderRows(HttpEngine& engine, const HeaderRows& rows)
{
    for (const auto& [name, value] : rows) {
        if (!name.empty() && !value.empty()) {
            engine.setRequestHeader(name, value);
        }
    }
}

void send(HttpEngine& engine, const std::string& body, const ExchangeHooks& hooks)
{
    const auto job = [&engine, &body] { engine.send(body); };
    if (hooks.runSend) {
        hooks.runSend(engine, job);
    } else {
        job();
    }
}

void sendBody(HttpEngine& engine, const ExchangeRequest& request, const ExchangeHooks& hooks)
{
    if (request.method == "get") {
        send(engine, std::string(), hooks);
        return;
    }
    // Post data is a form unless a Content-Type row, even an empty one, says otherwise.
    if (!hasRow(request.rows, "Content-Type")) {
        engine.setRequestHeader("Content-Type", "application/x-www-form-urlencoded");
    }
    engine.setRequestHeader("Content-Length", std::to_string(request.postData.size()));
    send(engine, request.postData, hooks);
}

void exchange(HttpEngine& engine, const ExchangeRequest& request, const ExchangeHooks& hooks, ExchangeOutcome& outcome)
{
    engine.setHttp2PriorKnowledge(request.http2PriorKnowledge);
    engine.open(request.method, request.url);
    engine.setFollowRedirects(request.followRedirects);
    engine.setIgnoreCertificateErrors(request.ignoreCertificateErrors);
    applyProxy(engine, request);
    applyHeaderRows(engine, request.rows);
    if (!request.saveFile.empty()) {
        engine.setResponseFile(request.saveFile);
    }
    sendBody(engine, request, hooks);

    outcome.size = engine.responseSize();
    if (!request.saveFile.empty()) {
        outcome.result = ExchangeOutcome::Result::Saved;
        return;
    }
    outcome.result = ExchangeOutcome::Result::Shown;
    outcome.head = engine.getAllResponseHeaders();
    // Taken, not copied: a body of a hundred megabytes must not exist twice.
    outcome.body = engine.takeResponseBody();
    outcome.status = engine.status();
    outcome.statusText = engine.statusText();
}

ExchangeOutcome failed(const std::string& error)
{
    ExchangeOutcome outcome;
    outcome.result = ExchangeOutcome::Result::Failed;
    outcome.error = error;
    return outcome;
}

} // namespace

ExchangeRequest::~ExchangeRequest()
{
    WipeText(proxyPassword);
}

ExchangeOutcome PerformExchange(const ExchangeRequest& request, const ExchangeHooks& hooks)
{
    if (!request.engine) {
        return failed(Utf8ToAnsi("没有选择HTTP组件"));
    }
    const std::unique_ptr<HttpEngine> engine = createEngine(*request.engine, hooks);
    if (!engine) {
        return ExchangeOutcome();
    }
    ExchangeOutcome outcome;
    try {
        exchange(*engine, request, hooks, outcome);
    } catch (const PollinatorError& error) {
        outcome = failed(error.what());
    }
    outcome.details = engine->details();
    return outcome;
}
