#include "platform/SendHeaders.h"

#include "util/ByteText.h"

bool SendCarriesBody(const std::string& method)
{
    return LowerAZ(method) != "get";
}

HeaderRows SendHeaderCalls(const HeaderRows& tableRows, const std::string& method, const std::string& postData)
{
    HeaderRows calls;
    bool namesContentType = false;
    for (const auto& [name, value] : tableRows) {
        namesContentType = namesContentType || LowerAZ(name) == "content-type";
        if (!name.empty() && !value.empty()) {
            calls.emplace_back(name, value);
        }
    }
    if (!SendCarriesBody(method)) {
        return calls;
    }
    // Post data typed into the box is a form; a Content-Type row of the table says otherwise.
    if (!namesContentType) {
        calls.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    }
    calls.emplace_back("Content-Length", std::to_string(postData.size()));
    return calls;
}

SendProxy SendProxyFor(const HttpEngineKind& kind, bool useProxy, const std::string& proxy, const std::string& user,
                       const std::string& password)
{
    SendProxy result;
    if (proxy.empty() || !useProxy || !kind.usesProxy) {
        return result;
    }
    result.server = proxy;
    if (!user.empty() && kind.usesProxyCredentials) {
        result.user = user;
        result.password = password;
    }
    return result;
}
