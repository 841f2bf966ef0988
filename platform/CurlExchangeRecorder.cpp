/*
 * Builds the record of an exchange from libcurl's debug callback. Each request head sent to a site
 * opens a hop, and the body bytes sent and response headers that follow are added to the latest
 * one. Traffic that sets up a proxy tunnel is kept out by a flag shared between the callbacks.
 * Once the transfer is over, finish adds what libcurl knows only then: times, address, sizes and
 * certificates.
 */
#include "platform/CurlExchangeRecorder.h"

#include "platform/CurlHandle.h"
#include "platform/CurlLibrary.h"

#include <algorithm>

namespace {

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// A blank header line comes out empty, which is how headerIn recognises the end of a header block.
std::string_view withoutLineEnd(std::string_view line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    return line;
}

std::string versionText(long version)
{
    switch (version) {
    case CURL_HTTP_VERSION_1_0:
        return "HTTP/1.0";
    case CURL_HTTP_VERSION_1_1:
        return "HTTP/1.1";
    case CURL_HTTP_VERSION_2_0:
        return "HTTP/2";
    case CURL_HTTP_VERSION_3:
        return "HTTP/3";
    default:
        return std::string();
    }
}

int64_t microseconds(const CurlHandle& curl, CURLINFO info)
{
    // A negative value from libcurl is recorded as 0.
    return std::max<curl_off_t>(curl.infoOffset(info), 0);
}

// libcurl's lines of one certificate are "Name:value".
ServerCertificate certificateOf(const curl_slist* fields)
{
    ServerCertificate certificate;
    for (const curl_slist* field = fields; field; field = field->next) {
        const std::string_view line(field->data);
        // Only the first colon separates name from value: "X509v3 Subject Alternative
        // Name:DNS:a.example" keeps "DNS:a.example" whole.
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        const std::string_view name = line.substr(0, colon);
        const std::string value(line.substr(colon + 1));
        if (name == "Subject") {
            certificate.subject = value;
        } else if (name == "Issuer") {
            certificate.issuer = value;
        } else if (name == "Start date") {
            certificate.notBefore = value;
        } else if (name == "Expire date") {
            certificate.notAfter = value;
        } else if (name == "X509v3 Subject Alternative Name") {
            certificate.subjectAltNames = value;
        }
    }
    return certificate;
}

} // namespace

// libcurl keeps the bare pointer to this recorder, so the recorder must stay alive and at the same
// address while the handle can still run a transfer.
void CurlExchangeRecorder::attach(CurlHandle& curl)
{
    curl.set(CURLOPT_DEBUGFUNCTION, &CurlExchangeRecorder::receive);
    curl.set(CURLOPT_DEBUGDATA, this);
    curl.set(CURLOPT_VERBOSE, 1L);
    curl.set(CURLOPT_CERTINFO, 1L);
}

// Resets the flags along with the record; a tunnel flag left over from an earlier exchange would
// make headerIn drop the next response's lines.
void CurlExchangeRecorder::clear()
{
    m_details = ExchangeDetails();
    m_inTunnelSetUp = false;
    m_responseBlockEnded = false;
}

int CurlExchangeRecorder::receive(CURL* handle, curl_infotype type, char* data, size_t size, void* recorder)
{
    // libcurl's own lines, the bodies received and the TLS records, most of the calls, have no place in the record.
    if (type != CURLINFO_HEADER_OUT && type != CURLINFO_HEADER_IN && type != CURLINFO_DATA_OUT) {
        return 0;
    }
    auto* self = static_cast<CurlExchangeRecorder*>(recorder);
    try {
        const std::string_view bytes(data, size);
        if (type == CURLINFO_HEADER_OUT) {
            self->headerOut(handle, bytes);
        } else if (type == CURLINFO_HEADER_IN) {
            self->headerIn(bytes);
        } else if (type == CURLINFO_DATA_OUT && !self->m_inTunnelSetUp && !self->m_details.hops.empty()) {
            // Body bytes belong to the request whose head went out last, so a body sent again
            // after a redirect counts for the new hop.
            self->m_details.hops.back().sentBodySize += static_cast<int64_t>(size);
        }
    } catch (...) {
        // Out of memory for a record: the exchange itself goes on, its record stays short.
    }
    return 0;
}

void CurlExchangeRecorder::headerOut(CURL* handle, std::string_view data)
{
    std::vector<ExchangeHop>& hops = m_details.hops;
    // A head is complete once it ends with a blank line. If "GET / HT" arrives first, the next
    // piece is appended to the same hop instead of opening another. The size test also keeps the
    // subtraction from wrapping below zero.
    const bool continuesHead = !hops.empty() && hops.back().sentHead.size() >= 4
        && hops.back().sentHead.compare(hops.back().sentHead.size() - 4, 4, "\r\n\r\n") != 0;
    if (continuesHead && !m_inTunnelSetUp) {
        hops.back().sentHead.append(data);
        return;
    }
    // The tunnel's request goes to the proxy, not to the site: no hop of the exchange.
    m_inTunnelSetUp = startsWith(data, "CONNECT ");
    if (m_inTunnelSetUp) {
        return;
    }
    ExchangeHop hop;
    const char* url = nullptr;
    if (Curl().easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url) {
        // Copied at once, since the string belongs to libcurl and can change with the next
        // request.
        hop.url = url;
    }
    hop.sentHead = std::string(data);
    hops.push_back(std::move(hop));
    m_responseBlockEnded = false;
}

void CurlExchangeRecorder::headerIn(std::string_view line)
{
    // While the tunnel is set up, these lines are the proxy's answer to CONNECT, which must not be
    // taken for the site's response.
    if (m_inTunnelSetUp || m_details.hops.empty()) {
        return;
    }
    ExchangeHop& hop = m_details.hops.back();
    const std::string_view text = withoutLineEnd(line);
    // A status line counts only at the start of a block. With "HTTP/1.1 100 Continue", a blank
    // line and "HTTP/1.1 200 OK", the blank line sets the flag, so the 200 line replaces the 100
    // line and the header lines start afresh.
    if (startsWith(text, "HTTP/") && (hop.statusLine.empty() || m_responseBlockEnded)) {
        // An interim 1xx response is followed by the real one: the hop keeps the last.
        hop.statusLine = std::string(text);
        hop.headerLines.clear();
        m_responseBlockEnded = false;
    } else if (text.empty()) {
        m_responseBlockEnded = true;
    } else if (!hop.statusLine.empty() && !m_responseBlockEnded) {
        // Lines after the blank line are trailers of a chunked body, not part of the header block.
        hop.headerLines.append(text);
        // Line ends were stripped above, so each stored line ends in the same CR LF however it
        // arrived.
        hop.headerLines += "\r\n";
    }
}

// To be called after the transfer and before the handle is reset or used again, because the values
// read are those of its last transfer.
void CurlExchangeRecorder::finish(const CurlHandle& curl, int64_t decodedSize)
{
    TransferTimes& times = m_details.times;
    // Except for redirectUs, these are counted from the start, not from the previous phase: a
    // lookup at 10000 and a connect at 30000 mean 20000 microseconds spent connecting.
    times.nameLookupUs = microseconds(curl, CURLINFO_NAMELOOKUP_TIME_T);
    times.connectUs = microseconds(curl, CURLINFO_CONNECT_TIME_T);
    times.appConnectUs = microseconds(curl, CURLINFO_APPCONNECT_TIME_T);
    times.preTransferUs = microseconds(curl, CURLINFO_PRETRANSFER_TIME_T);
    times.startTransferUs = microseconds(curl, CURLINFO_STARTTRANSFER_TIME_T);
    times.totalUs = microseconds(curl, CURLINFO_TOTAL_TIME_T);
    times.redirectUs = microseconds(curl, CURLINFO_REDIRECT_TIME_T);
    m_details.remoteAddress = curl.infoText(CURLINFO_PRIMARY_IP);
    m_details.remotePort = curl.infoLong(CURLINFO_PRIMARY_PORT);
    m_details.httpVersion = versionText(curl.infoLong(CURLINFO_HTTP_VERSION));
    // The body bytes as received, before decoding; a compressed body therefore shows a smaller
    // number here than in decodedSize.
    m_details.transferSize = std::max<curl_off_t>(curl.infoOffset(CURLINFO_SIZE_DOWNLOAD_T), 0);
    m_details.decodedSize = decodedSize;
    readCertificates(curl);
}

void CurlExchangeRecorder::readCertificates(const CurlHandle& curl)
{
    // Emptied first, so that a second finish does not list the chain twice. The chain belongs to
    // libcurl and its fields are copied; a null one leaves the list empty.
    m_details.certificates.clear();
    const curl_certinfo* chain = curl.infoCertificates();
    for (int i = 0; chain && i < chain->num_of_certs; ++i) {
        m_details.certificates.push_back(certificateOf(chain->certinfo[i]));
    }
}
