#include "support/LoopbackServer.h"

#include "util/ByteText.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

void parseRequestLine(const std::string& line, RecordedRequest& request)
{
    // `POST /x HTTP/1.1` has blanks at 4 and 7, so the target is the 2 characters from 5. Without
    // any blank the whole line is the method and the target stays empty.
    const size_t firstBlank = line.find(' ');
    const size_t secondBlank = line.find(' ', firstBlank == std::string::npos ? firstBlank : firstBlank + 1);
    request.method = line.substr(0, firstBlank);
    if (firstBlank != std::string::npos) {
        request.target = line.substr(
            firstBlank + 1, secondBlank == std::string::npos ? std::string::npos : secondBlank - firstBlank - 1);
    }
}

// The header block without its final empty line; values lose only the one blank that follows the colon,
// so that tests see exactly what the client put after it.
void parseHeaderBlock(const std::string& block, RecordedRequest& request)
{
    size_t lineStart = 0;
    bool firstLine = true;
    while (lineStart < block.size()) {
        size_t lineEnd = block.find("\r\n", lineStart);
        if (lineEnd == std::string::npos) {
            lineEnd = block.size();
        }
        const std::string line = block.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 2;
        if (firstLine) {
            parseRequestLine(line, request);
            firstLine = false;
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            request.headers.emplace_back(line, std::string());
            continue;
        }
        size_t valueStart = colon + 1;
        if (valueStart < line.size() && line[valueStart] == ' ') {
            ++valueStart;
        }
        request.headers.emplace_back(line.substr(0, colon), line.substr(valueStart));
    }
}

size_t announcedBodySize(const RecordedRequest& request)
{
    // A missing or unreadable length counts as no body, and of several such lines the first
    // decides.
    const std::string value = request.header("Content-Length");
    if (value.empty()) {
        return 0;
    }
    try {
        return static_cast<size_t>(std::stoull(value));
    } catch (const std::exception&) {
        return 0;
    }
}

ScriptedReply wholeReply(std::string bytes)
{
    ScriptedReply reply;
    reply.chunks.push_back(ReplyChunk{std::move(bytes), 0});
    return reply;
}

} // namespace

// Returns the first match. An absent header and one with an empty value both give empty text;
// headerCount() tells them apart.
std::string RecordedRequest::header(const std::string& name) const
{
    const std::string wanted = LowerAZ(name);
    for (const auto& [headerName, value] : headers) {
        if (LowerAZ(headerName) == wanted) {
            return value;
        }
    }
    return std::string();
}

size_t RecordedRequest::headerCount(const std::string& name) const
{
    const std::string wanted = LowerAZ(name);
    size_t count = 0;
    for (const auto& entry : headers) {
        if (LowerAZ(entry.first) == wanted) {
            ++count;
        }
    }
    return count;
}

// The delay stands before each byte: 17 bytes at 60000 ms take 17 minutes, the first arriving
// after one.
ScriptedReply ScriptedReply::drip(const std::string& bytes, int delayMs)
{
    ScriptedReply reply;
    for (char c : bytes) {
        reply.chunks.push_back(ReplyChunk{std::string(1, c), delayMs});
    }
    return reply;
}

LoopbackServer::LoopbackServer()
    : m_handler([](const RecordedRequest&) {
        return wholeReply("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    })
{
    m_stopFd = eventfd(0, EFD_CLOEXEC);
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_stopFd < 0 || m_listenFd < 0) {
        throw std::runtime_error("loopback server: no socket");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(m_listenFd, 64) != 0
        || getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // The destructor does not run for a constructor that throws, so the descriptors are closed
        // here.
        close(m_listenFd);
        close(m_stopFd);
        throw std::runtime_error("loopback server: cannot listen on 127.0.0.1");
    }
    m_port = ntohs(address.sin_port);
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

LoopbackServer::~LoopbackServer()
{
    stop();
}

std::string LoopbackServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void LoopbackServer::respondWith(std::string rawResponse)
{
    respondWithScript(wholeReply(std::move(rawResponse)));
}

void LoopbackServer::respondWith(Handler handler)
{
    respondWithScripts(
        [handler = std::move(handler)](const RecordedRequest& request) { return wholeReply(handler(request)); });
}

void LoopbackServer::respondWithScript(ScriptedReply script)
{
    respondWithScripts([script = std::move(script)](const RecordedRequest&) { return script; });
}

// The other setters that give a reply end here. Turning reading back on undoes an earlier
// neverRead(). A connection fetches the handler only after its request has been read, so a change
// can still reach one that is already open.
void LoopbackServer::respondWithScripts(ScriptHandler handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handler = std::move(handler);
    m_readRequests = true;
}

void LoopbackServer::neverAnswer()
{
    ScriptedReply silence;
    silence.holdOpen = true;
    respondWithScript(silence);
}

// Applies to connections whose thread has yet to look at the flag; one that has already done so
// goes on reading.
void LoopbackServer::neverRead()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_readRequests = false;
}

std::vector<RecordedRequest> LoopbackServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

size_t LoopbackServer::connectionCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connectionCount;
}

// Returns false on timeout. The predicate also counts requests recorded before the call, so an
// earlier notification is not missed.
bool LoopbackServer::waitForRequests(size_t count, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_recorded.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_requests.size() >= count; });
}

// Order matters: wake the threads, join the accept thread so that no connection can be added, then
// join the connections, and close the listening and stop descriptors last, as the threads poll
// them. A second call returns at once.
void LoopbackServer::stop()
{
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopped) {
            return;
        }
        m_stopped = true;
        const uint64_t one = 1;
        if (write(m_stopFd, &one, sizeof(one)) != sizeof(one)) {
            // The eventfd cannot be full after one write; the shutdowns below wake blocked sends anyway.
        }
        for (int fd : m_openFds) {
            shutdown(fd, SHUT_RDWR);
        }
    }
    m_acceptThread.join();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        connections.swap(m_connections);
    }
    // Joined without the lock, because serve() takes it to remove its descriptor.
    for (std::thread& connection : connections) {
        connection.join();
    }
    close(m_listenFd);
    close(m_stopFd);
}

void LoopbackServer::acceptLoop()
{
    for (;;) {
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (fds[1].revents != 0) {
            return;
        }
        const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        // stop() may have run between the poll and this lock; its sweep over the open descriptors
        // would have missed this one.
        if (m_stopped) {
            close(fd);
            return;
        }
        m_openFds.insert(fd);
        ++m_connectionCount;
        m_connections.emplace_back([this, fd] { serve(fd); });
    }
}

void LoopbackServer::serve(int fd)
{
    bool readRequests;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        readRequests = m_readRequests;
    }
    RecordedRequest request;
    if (!readRequests) {
        // Nothing is read, so a large request fills the socket buffers and the client's send
        // stalls.
        holdUntilClosed(fd);
    } else if (readRequest(fd, request)) {
        // Recorded before the reply goes out, so a client that has its answer can rely on finding
        // the request in requests(). The handler runs as a copy and without the lock, so it may
        // call requests() itself.
        record(request);
        const ScriptedReply reply = currentHandler()(request);
        sendScript(fd, reply);
        if (reply.holdOpen) {
            holdUntilClosed(fd);
        } else if (reply.closeWhenReused) {
            // Waits for the client's next bytes or its close, then closes without answering them.
            waitReadable(fd);
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Removed before close(): otherwise the number could be reused by another file while
        // stop() still shuts it down.
        m_openFds.erase(fd);
    }
    shutdown(fd, SHUT_WR);
    close(fd);
}

bool LoopbackServer::readRequest(int fd, RecordedRequest& request)
{
    std::string& raw = request.raw;
    size_t headerEnd = std::string::npos;
    size_t wanted = 0;
    char buffer[65536];
    for (;;) {
        if (headerEnd == std::string::npos) {
            headerEnd = raw.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                parseHeaderBlock(raw.substr(0, headerEnd), request);
                // The 4 is the CRLF CRLF after the headers: a block of 14 bytes without a body
                // makes 18 bytes in all. Computed once, when the headers are complete.
                wanted = headerEnd + 4 + announcedBodySize(request);
            }
        }
        if (headerEnd != std::string::npos && raw.size() >= wanted) {
            request.body = raw.substr(headerEnd + 4, wanted - headerEnd - 4);
            raw.resize(wanted);
            return true;
        }
        if (!waitReadable(fd)) {
            return false;
        }
        const ssize_t received = recv(fd, buffer, sizeof(buffer), 0);
        if (received < 0 && errno == EINTR) {
            continue;
        }
        if (received <= 0) {
            return false;
        }
        raw.append(buffer, static_cast<size_t>(received));
    }
}

void LoopbackServer::sendScript(int fd, const ScriptedReply& script)
{
    for (const ReplyChunk& chunk : script.chunks) {
        if (chunk.delayMs > 0 && !pause(fd, chunk.delayMs)) {
            return;
        }
        if (!sendAll(fd, chunk.bytes)) {
            return;
        }
    }
    if (script.repeatLastChunk && !script.chunks.empty()) {
        const ReplyChunk& last = script.chunks.back();
        // Repeats until the client hangs up, sending fails or the server stops; the loop above has
        // already sent the chunk once.
        while ((last.delayMs <= 0 || pause(fd, last.delayMs)) && sendAll(fd, last.bytes)) { }
    }
}

bool LoopbackServer::pause(int fd, int delayMs)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(delayMs);
    for (;;) {
        // Recomputed on each round, so a signal that interrupts poll() does not stretch the wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return true;
        }
        // POLLRDHUP alone: data the client still sends must not end the wait, its hang-up must.
        pollfd fds[2] = {{fd, POLLRDHUP, 0}, {m_stopFd, POLLIN, 0}};
        const int ready = poll(fds, 2, static_cast<int>(left));
        if (ready < 0 && errno != EINTR) {
            return false;
        }
        if (ready > 0) {
            return false;
        }
    }
}

void LoopbackServer::holdUntilClosed(int fd)
{
    for (;;) {
        pollfd fds[2] = {{fd, POLLRDHUP, 0}, {m_stopFd, POLLIN, 0}};
        const int ready = poll(fds, 2, -1);
        if (ready > 0 || (ready < 0 && errno != EINTR)) {
            return;
        }
    }
}

bool LoopbackServer::waitReadable(int fd)
{
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
        const int ready = poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // Stopping wins over waiting data. A client that closed also counts as readable, and
        // recv() then returns 0.
        return fds[1].revents == 0;
    }
}

bool LoopbackServer::sendAll(int fd, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send() may take only part, hence the offset. MSG_NOSIGNAL makes a closed peer an error
        // instead of a SIGPIPE, which by default would end the test process.
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

LoopbackServer::ScriptHandler LoopbackServer::currentHandler() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_handler;
}

void LoopbackServer::record(const RecordedRequest& request)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(request);
    }
    m_recorded.notify_all();
}
