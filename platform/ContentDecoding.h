#pragma once

#include <string>

class CurlHandle;

// Compressed bodies are decoded (gzip, deflate, br, zstd) only where the user asked for them, with an
// Accept-Encoding row, and only for the body shown: a download keeps the bytes as the server sent them.
// The row goes out as typed; libcurl adds no Accept-Encoding of its own while the row is there.
void ApplyContentDecoding(CurlHandle& curl, bool decode);

// A body that could not be decoded (ANSI text): the coding named when libcurl has no decoder for it,
// otherwise the stream that did not decode as its Content-Encoding said.
std::string ContentDecodingMessage(const std::string& contentEncoding, const std::string& url);
