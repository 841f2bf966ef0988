/*
 * Checks the test server itself over plain sockets: that it records a request byte for byte and
 * sends its scripted reply unchanged, and that it can be destroyed while a reply is pending and a
 * second client has sent nothing.
 */
#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A plain socket client, so that the server's own behaviour is checked without any engine in between.
class RawClient
{
public:
    explicit RawClient(uint16_t port)
        : m_fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        // A constructor cannot use the ASSERT macros, so the result is kept for the test to check
        // through connected().
        m_connected = connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~RawClient() { close(m_fd); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return m_connected; }
    // A failed ASSERT leaves only this method; the calling test goes on.
    void sendText(const std::string& bytes)
    {
        ASSERT_EQ(send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    // Returns once the server closes. An error such as a reset also ends it, with the bytes read
    // so far.
    std::string readToEnd()
    {
        std::string all;
        char buffer[4096];
        ssize_t n;
        while ((n = recv(m_fd, buffer, sizeof(buffer), 0)) > 0) {
            all.append(buffer, static_cast<size_t>(n));
        }
        return all;
    }

private:
    int m_fd;
    bool m_connected = false;
};

TEST(LoopbackServer, RecordsTheExactRequestAndSendsTheScriptedBytes)
{
    LoopbackServer server;
    server.respondWith("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi");
    RawClient client(server.port());
    ASSERT_TRUE(client.connected());
    const std::string body("a\0\xC4\xE3", 4);
    const std::string request
        = "POST /x?q=1 HTTP/1.1\r\nHost: h\r\nX-A:  two blanks\r\nContent-Length: 4\r\n\r\n" + body;
    client.sendText(request);

    EXPECT_EQ(client.readToEnd(), "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi");
    ASSERT_TRUE(server.waitForRequests(1, 5000));
    const RecordedRequest recorded = server.requests().at(0);
    EXPECT_EQ(recorded.raw, request);
    EXPECT_EQ(recorded.method, "POST");
    EXPECT_EQ(recorded.target, "/x?q=1");
    // Of the two blanks after the colon the server strips one, so one remains; the lookup ignores
    // case.
    EXPECT_EQ(recorded.header("x-a"), " two blanks");
    EXPECT_EQ(recorded.headerCount("CONTENT-LENGTH"), 1u);
    EXPECT_EQ(recorded.body, body);
}

TEST(LoopbackServer, StopsWhileClientsAreConnectedAndReplyIsPending)
{
    auto server = std::make_unique<LoopbackServer>();
    // The minute's wait comes before the first byte, so nothing has been sent yet when the server
    // is reset, and the client reads an empty reply.
    ScriptedReply slow = ScriptedReply::drip("HTTP/1.1 200 OK\r\n", 60000);
    server->respondWithScript(slow);
    RawClient waiting(server->port());
    waiting.sendText("GET / HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(server->waitForRequests(1, 5000));
    RawClient silent(server->port());
    ASSERT_TRUE(silent.connected());
    server.reset(); // must return, not wait for the minute-long drip or the silent client
    EXPECT_EQ(waiting.readToEnd(), "");
}

} // namespace
