#pragma once

#include "util/TransferPhases.h"

#include <cstdint>
#include <string>
#include <vector>

// One request of an exchange and the response it got: the first request, then one per redirect followed.
struct ExchangeHop
{
    std::string url; // as libcurl requested it
    // The request line and header block as they went on the wire, blank line included.
    std::string sentHead;
    int64_t sentBodySize = 0;
    // The final response to this request (after any interim 1xx): its status line as libcurl reports it
    // ("HTTP/1.1 302 Found", "HTTP/2 200"), and its header lines, each ending with CR LF.
    std::string statusLine;
    std::string headerLines;
};

// One certificate of the chain the server showed, as libcurl reads it.
struct ServerCertificate
{
    std::string subject;
    std::string issuer;
    std::string notBefore;
    std::string notAfter;
    std::string subjectAltNames; // libcurl's text, for example "DNS:localhost, IP Address:127.0.0.1"
};

// What one send did on the wire, for a user to check. Filled by send, success or failure; texts are ASCII
// or the server's bytes as they came.
struct ExchangeDetails
{
    std::vector<ExchangeHop> hops;
    TransferTimes times;
    std::string remoteAddress; // the last connection's peer
    long remotePort = 0;
    std::string httpVersion; // "HTTP/1.1", "HTTP/2"; empty before a response came
    int64_t transferSize = 0; // body bytes as they came from the server, still encoded
    int64_t decodedSize = 0; // body bytes after content decoding; equal to transferSize when none was done
    std::vector<ServerCertificate> certificates; // server first; empty over plain http
    // What the engine did to rows it could not send as given, ANSI text, one per row.
    std::vector<std::string> notes;

    // The header block of every hop, in hop order, for the merge of their cookies.
    std::vector<std::string> hopHeaderBlocks() const
    {
        std::vector<std::string> blocks;
        for (const ExchangeHop& hop : hops) {
            blocks.push_back(hop.headerLines);
        }
        return blocks;
    }
};
