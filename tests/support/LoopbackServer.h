#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// One request as it reached the server: the exact bytes, and the parts parsed from them.
struct RecordedRequest
{
    std::string raw; // request line, header block and body, byte for byte
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers; // in arrival order, values without the leading blanks
    std::string body; // as many bytes as Content-Length announced

    // The first header of that name (A-Z folded), empty when there is none.
    std::string header(const std::string& name) const;
    size_t headerCount(const std::string& name) const;
};

// Part of a scripted reply: wait delayMs, then send bytes.
struct ReplyChunk
{
    std::string bytes;
    int delayMs = 0;
};

// A reply sent piece by piece, for slow and misbehaving servers.
struct ScriptedReply
{
    std::vector<ReplyChunk> chunks;
    // After the chunks: keep the connection open (until the client or the server goes away) instead of closing it.
    bool holdOpen = false;
    // Send the last chunk again and again until the client goes away: an endless body.
    bool repeatLastChunk = false;
    // After the chunks: keep the connection open until the client sends on it again, then close it unanswered,
    // as servers do that end idle keep-alive connections (the client learns it only when it reuses one).
    bool closeWhenReused = false;

    // Each byte of `bytes` on its own, delayMs apart.
    static ScriptedReply drip(const std::string& bytes, int delayMs);
};

// An HTTP server on 127.0.0.1 (a free port), on threads of its own. It records every request and answers
// with scripted bytes; one request per connection, after the reply the connection closes.
class LoopbackServer
{
public:
    using Handler = std::function<std::string(const RecordedRequest&)>;
    using ScriptHandler = std::function<ScriptedReply(const RecordedRequest&)>;

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    uint16_t port() const { return m_port; }
    std::string url(const std::string& path = "/") const;

    // Every request gets these exact bytes (until the next respond call).
    void respondWith(std::string rawResponse);
    void respondWith(Handler handler);
    void respondWithScript(ScriptedReply script);
    void respondWithScripts(ScriptHandler handler);
    // Reads the request, then sends nothing and keeps the connection open.
    void neverAnswer();
    // Accepts connections but never reads them: the request is not recorded.
    void neverRead();

    std::vector<RecordedRequest> requests() const;
    size_t connectionCount() const;
    // True once `count` requests are recorded; false when the time runs out first.
    bool waitForRequests(size_t count, int timeoutMs);

    // Closes the listening socket and every open connection and joins the threads; the destructor calls it.
    void stop();

private:
    void acceptLoop();
    void serve(int fd);
    bool readRequest(int fd, RecordedRequest& request);
    void sendScript(int fd, const ScriptedReply& script);
    // Waits for the delay, the server's stop or the peer's hang-up; false unless the delay ran out.
    bool pause(int fd, int delayMs);
    void holdUntilClosed(int fd);
    bool waitReadable(int fd);
    bool sendAll(int fd, const std::string& bytes);
    ScriptHandler currentHandler() const;
    void record(const RecordedRequest& request);

    int m_listenFd = -1;
    int m_stopFd = -1; // eventfd, readable once stop() ran
    uint16_t m_port = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_recorded;
    std::vector<RecordedRequest> m_requests;
    ScriptHandler m_handler;
    bool m_readRequests = true;
    std::set<int> m_openFds;
    std::vector<std::thread> m_connections;
    size_t m_connectionCount = 0;
    bool m_stopped = false;
    std::thread m_acceptThread;
};
