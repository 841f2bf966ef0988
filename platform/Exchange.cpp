#include "platform/Exchange.h"

#include "platform/DataProtection.h"
#include "platform/HttpEngine.h"
#include "platform/HttpEngineKinds.h"
#include "platform/SendHeaders.h"
#include "util/AnsiCodePage.h"
#include "util/PollinatorError.h"

#include <memory>

namespace {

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
    // The request holds the proxy only while the switch is on.
    SendProxy proxy = SendProxyFor(*request.engine, true, request.proxy, request.proxyUser, request.proxyPassword);
    if (!proxy.server.empty()) {
        engine.setProxy(ProxySetting::Named, proxy.server);
    }
    if (!proxy.user.empty()) {
        engine.setProxyCredentials(proxy.user, proxy.password);
    }
    WipeText(proxy.password);
}

void applyHeaders(HttpEngine& engine, const ExchangeRequest& request)
{
    for (const auto& [name, value] : SendHeaderCalls(request.rows, request.method, request.postData)) {
        engine.setRequestHeader(name, value);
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

void exchange(HttpEngine& engine, const ExchangeRequest& request, const ExchangeHooks& hooks, ExchangeOutcome& outcome)
{
    engine.setHttp2PriorKnowledge(request.http2PriorKnowledge);
    engine.open(request.method, request.url);
    engine.setFollowRedirects(request.followRedirects);
    engine.setIgnoreCertificateErrors(request.ignoreCertificateErrors);
    applyProxy(engine, request);
    if (!request.saveFile.empty()) {
        engine.setResponseFile(request.saveFile);
    }
    applyHeaders(engine, request);
    const std::string noBody;
    send(engine, SendCarriesBody(request.method) ? request.postData : noBody, hooks);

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
    // Unlike an engine that cannot be made, a library that cannot be loaded is the user's to fix: it has a message.
    try {
        InitHttpEngines();
    } catch (const PollinatorError& error) {
        return failed(error.what());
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
