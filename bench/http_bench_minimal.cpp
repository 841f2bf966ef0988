// The smallest libcurl programs that do the same jobs as the engine: the yardstick of the benchmark.
#include "http_bench.h"

#include <cstdio>
#include <curl/curl.h>
#include <stdexcept>

namespace {

// The engine's receive buffer: with libcurl's 16 KiB default the yardstick would pay system calls the engine saves.
constexpr long kReceiveBufferBytes = 512 * 1024;

// The write callback receives a single user pointer, so the handle travels with the body it fills:
// toString() needs it to ask the running transfer for its length.
struct StringSink
{
    CURL* curl;
    std::string body;
    bool reserved = false;
};

size_t toString(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<StringSink*>(user);
    // The length is known only after the headers have arrived, hence the question on the first
    // piece of body and not before the transfer. A chunked answer has no length and libcurl
    // reports -1, so the string then grows by appending.
    if (!sink->reserved) {
        curl_off_t length = -1;
        curl_easy_getinfo(sink->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length > 0) {
            sink->body.reserve(static_cast<size_t>(length));
        }
        sink->reserved = true;
    }
    sink->body.append(data, size * count);
    // Any other count than the one received makes libcurl abort the transfer with a write error.
    return size * count;
}

size_t toFile(char* data, size_t size, size_t count, void* file)
{
    // libcurl passes a size of 1, so the item count fwrite returns is also the byte count, and a
    // short write ends the transfer with an error.
    return fwrite(data, size, count, static_cast<FILE*>(file));
}

} // namespace

int64_t MinimalReceiveToString(const std::string& url)
{
    StringSink sink{curl_easy_init(), std::string()};
    curl_easy_setopt(sink.curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(sink.curl, CURLOPT_WRITEFUNCTION, toString);
    curl_easy_setopt(sink.curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(sink.curl, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    const CURLcode code = curl_easy_perform(sink.curl);
    curl_easy_cleanup(sink.curl);
    if (code != CURLE_OK) {
        throw std::runtime_error(curl_easy_strerror(code));
    }
    return static_cast<int64_t>(sink.body.size());
}

int64_t MinimalReceiveToFile(const std::string& url, const std::string& path)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) {
        throw std::runtime_error("cannot create " + path);
    }
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, toFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    const CURLcode code = curl_easy_perform(curl);
    curl_off_t size = 0;
    // The count has to be read before the cleanup, which frees the handle.
    curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &size);
    curl_easy_cleanup(curl);
    fclose(file);
    // Checked only after the handle and the file are closed, so that the throw leaves neither
    // open.
    if (code != CURLE_OK) {
        throw std::runtime_error(curl_easy_strerror(code));
    }
    return size;
}
