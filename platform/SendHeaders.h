#pragma once

#include "platform/HttpEngineKinds.h"
#include "util/HeadersText.h"

#include <string>

// Whether a send with this method (the method list's text) carries the post data: every method but GET.
bool SendCarriesBody(const std::string& method);

// The setRequestHeader calls of one send, in order: each table row with a name and a value, as it stands; then,
// when the send carries a body, the form type (unless some row, even an empty one, names Content-Type) and the
// body's Content-Length.
HeaderRows SendHeaderCalls(const HeaderRows& tableRows, const std::string& method, const std::string& postData);

// The proxy one send hands its engine: server empty for none.
struct SendProxy
{
    std::string server;
    std::string user;
    std::string password;
};

// The window's proxy descriptor as the engine kind takes it: the server only when the switch is on and the kind
// uses a proxy, the credentials only for a kind that takes them and a non-empty user.
SendProxy SendProxyFor(const HttpEngineKind& kind, bool useProxy, const std::string& proxy, const std::string& user,
                       const std::string& password);
