#pragma once

#include "platform/SendHeaders.h"
#include "util/HeadersText.h"

#include <string>
#include <string_view>

// The request of the window as one send would make it. Byte text in the ANSI code page.
struct CurlExportRequest
{
    std::string url; // as typed
    std::string method; // the method list's text: GET or POST
    std::string postData;
    HeaderRows rows; // the whole table, in order
    SendProxy proxy; // as SendProxyFor gives it for the engine
};

// A bash command that makes curl send the bytes the ServerXMLHTTP engine sends for this request: the URI the
// engine puts on the wire, the header lines it hands libcurl, the body bytes, its redirect rules and its proxy.
// The proxy password goes in only when asked for. Throws PollinatorError where the send itself would refuse the
// request (an empty or invalid URL, a header row the engine refuses).
std::string ExportCurlCommand(const CurlExportRequest& request, bool withProxyPassword);

// One bash word that stands for exactly these bytes: printable ASCII single-quoted, every other byte as $'\xNN'.
// A NUL byte cannot pass through a command's arguments: the caller keeps it out.
std::string BashQuoted(std::string_view bytes);
