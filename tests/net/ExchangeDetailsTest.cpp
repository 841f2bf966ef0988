/*
 * Checks the record an engine keeps of an exchange, and how cookies set along a redirect chain are
 * sent and merged. Loopback servers keep the raw requests, so what the engine reports can be
 * compared with what really arrived. chainReply plays a whole redirect chain from a table of
 * Set-Cookie lines, and the kCookieChains table feeds two tests: one looks at the Cookie line of
 * each hop, the other compares the merged cookies with the jar the curl program writes. Details
 * are read after send, and a later send on the same engine replaces them.
 */
#include "EngineFixture.h"

#include "support/TempDir.h"
#include "util/HopCookies.h"
#include "util/UTF8Unit.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

using DetailsTest = EngineTest;

struct RowSet
{
    const char* name;
    std::vector<std::pair<std::string, std::string>> rows;
    std::string method;
    std::string body;
};

TEST_P(DetailsTest, SentHeadIsTheBytesTheServerReceived)
{
    // The odd rows test that nothing is tidied in the record: a name with a blank at its end, a
    // value that is not ASCII, and a body of 307200 bytes.
    const std::vector<RowSet> cases = {
        {"no_rows", {}, "get", ""},
        {"browser_rows",
         {{"Accept", "text/html"}, {"User-Agent", "Mozilla/5.0"}, {"Cookie", "a=1; b=2"}, {"Referer", "http://x/"}},
         "get",
         ""},
        {"blank_after_name_and_gbk_value", {{"X-Name ", std::string("\xC4\xE3\xBA\xC3")}}, "get", ""},
        {"post_form", {{"Content-Type", "application/x-www-form-urlencoded"}}, "post", "a=1&b=2"},
        {"post_large", {}, "post", std::string(300 * 1024, 'x')},
    };
    for (const RowSet& rowSet : cases) {
        SCOPED_TRACE(rowSet.name);
        // A new server for each case makes request 0 the one of this case. The engine is shared,
        // so the single hop expected below also shows that the previous case's hops are gone.
        LoopbackServer fresh;
        fresh.respondWith(std::string("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nX-Reply: yes\r\n\r\nok"));
        engine->open(rowSet.method, fresh.url("/path?q=1"));
        for (const auto& [name, value] : rowSet.rows) {
            engine->setRequestHeader(name, value);
        }
        if (rowSet.method != "get") {
            engine->setRequestHeader("Content-Length", std::to_string(rowSet.body.size()));
        }
        engine->send(rowSet.body);

        ASSERT_TRUE(fresh.waitForRequests(1, 5000));
        const RecordedRequest request = fresh.requests().at(0);
        const ExchangeDetails& details = engine->details();
        ASSERT_EQ(details.hops.size(), 1u);
        const ExchangeHop& hop = details.hops[0];
        // The head has to include the blank line that ends it, since head and body joined must
        // give the raw request exactly.
        EXPECT_TRUE(hop.sentHead + request.body == request.raw) << hop.sentHead;
        EXPECT_EQ(hop.sentBodySize, static_cast<int64_t>(rowSet.body.size()));
        EXPECT_EQ(hop.url, fresh.url("/path?q=1"));
        EXPECT_EQ(hop.statusLine, "HTTP/1.1 200 OK");
        EXPECT_EQ(hop.headerLines, "Content-Length: 2\r\nX-Reply: yes\r\n");
        EXPECT_EQ(details.httpVersion, "HTTP/1.1");
        EXPECT_EQ(details.remoteAddress, "127.0.0.1");
        EXPECT_EQ(details.remotePort, fresh.port());
        // Both sizes count the body "ok" alone, without the head. They agree because the reply
        // uses no content encoding.
        EXPECT_EQ(details.transferSize, 2);
        EXPECT_EQ(details.decodedSize, 2);
        EXPECT_GT(details.times.totalUs, 0);
        EXPECT_GE(details.times.totalUs, details.times.startTransferUs);
        EXPECT_TRUE(details.certificates.empty());
    }
}

// A chain of hops /h0, /h1, …: each but the last answers 302 to the next one with its Set-Cookie lines, the
// last answers 200 with its own.
std::string chainReply(const std::vector<std::vector<std::string>>& setCookies, const RecordedRequest& request)
{
    // Drops "/h" and reads the number, so "/h2" gives 2. A target without a number there makes
    // stoul throw.
    const size_t hop = std::stoul(request.target.substr(2));
    // With three entries, hops 0 and 1 answer 302 and hop 2 answers 200.
    std::string reply = hop + 1 < setCookies.size()
        ? "HTTP/1.1 302 Found\r\nLocation: /h" + std::to_string(hop + 1) + "\r\n"
        : std::string("HTTP/1.1 200 OK\r\n");
    for (const std::string& line : setCookies.at(hop)) {
        reply += "Set-Cookie: " + line + "\r\n";
    }
    const std::string body = "hop" + std::to_string(hop);
    return reply + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST_P(DetailsTest, EveryHopIsRecordedInOrderAndFollowingCanBeTurnedOff)
{
    const std::vector<std::vector<std::string>> chain = {{"a=1"}, {}, {"b=2"}};
    server.respondWith([&](const RecordedRequest& request) { return chainReply(chain, request); });

    exchange("get", "/h0");
    const ExchangeDetails& details = engine->details();
    ASSERT_EQ(details.hops.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(details.hops[i].url, server.url("/h" + std::to_string(i)));
        // "GET /h0 " is eight characters; the closing blank makes sure the target ends there. This
        // holds for hop numbers of one digit.
        EXPECT_EQ(details.hops[i].sentHead.substr(0, 8), "GET /h" + std::to_string(i) + " ");
    }
    EXPECT_EQ(details.hops[0].statusLine, "HTTP/1.1 302 Found");
    EXPECT_EQ(details.hops[0].headerLines, "Location: /h1\r\nSet-Cookie: a=1\r\nContent-Length: 4\r\n");
    EXPECT_EQ(details.hops[2].statusLine, "HTTP/1.1 200 OK");
    EXPECT_EQ(engine->status(), 200);
    EXPECT_EQ(engine->responseBody(), "hop2");
    EXPECT_EQ(engine->getAllResponseHeaders(), details.hops[2].headerLines);

    // Set on the engine that has just followed the chain. The 302 itself is now the response, with
    // its own body and headers, and the record shrinks from three hops to one.
    engine->setFollowRedirects(false);
    exchange("get", "/h0");
    EXPECT_EQ(engine->status(), 302);
    EXPECT_EQ(engine->statusText(), "Found");
    EXPECT_EQ(engine->responseBody(), "hop0");
    EXPECT_EQ(engine->getAllResponseHeaders(), "Location: /h1\r\nSet-Cookie: a=1\r\nContent-Length: 4\r\n");
    EXPECT_EQ(engine->details().hops.size(), 1u);
}

struct CookieChain
{
    const char* name;
    // Has as many entries as sentCookie, because the test uses one hop index for both.
    std::vector<std::vector<std::string>> setCookies; // per hop
    std::string row; // the Cookie row before the send; empty: no row
    std::string mergedRow; // the row after merging every hop
    std::vector<std::string> sentCookie; // the Cookie line each hop got; "" for none
};

// The merged row and the sent line follow different rules. When sid=1 is followed by sid=2, the
// merged row keeps both, while the jar sends only the newer one on the next hop. Attributes such
// as Path and Max-Age appear in neither. The merged rows here are in alphabetical order, which is
// why x=0 comes last although it was there first.
const std::vector<CookieChain> kCookieChains = {
    {"one_response_as_today", {{"sid=7; Path=/; HttpOnly"}}, "lang=zh", "lang=zh; sid=7", {"lang=zh"}},
    {"set_on_a_redirect", {{"sid=7; Path=/"}, {}}, "", "sid=7", {"", "sid=7"}},
    {"set_on_several_hops",
     {{"a=1"}, {"b=2", "c=3; Max-Age=60"}, {"d=4"}},
     "x=0",
     "a=1; b=2; c=3; d=4; x=0",
     // libcurl's jar puts the later cookie of equal path first; the row's text comes last.
     {"x=0", "a=1; x=0", "c=3; b=2; a=1; x=0"}},
    {"overwritten_by_a_later_hop", {{"sid=1"}, {"sid=2"}, {}}, "", "sid=1; sid=2", {"", "sid=1", "sid=2"}},
    {"same_name_on_the_last_response",
     {{"sid=1"}, {"sid=9"}},
     "sid=0",
     "sid=0; sid=1; sid=9",
     {"sid=0", "sid=1; sid=0"}},
};

TEST_P(DetailsTest, HopCookiesMergeInHopOrderAndGoOutOnTheFollowingHopsInOneLine)
{
    for (const CookieChain& chain : kCookieChains) {
        SCOPED_TRACE(chain.name);
        LoopbackServer fresh;
        fresh.respondWith([&](const RecordedRequest& request) { return chainReply(chain.setCookies, request); });
        engine->open("get", fresh.url("/h0"));
        // An empty row sets no header at all, so that the first hop can be checked for having no
        // Cookie line.
        if (!chain.row.empty()) {
            engine->setRequestHeader("Cookie", chain.row);
        }
        engine->send(std::string());

        EXPECT_EQ(MergeHopCookies(engine->details().hopHeaderBlocks(), chain.row), chain.mergedRow);
        const std::vector<RecordedRequest> requests = fresh.requests();
        // Stops the test on a wrong number of hops, since the loop below indexes sentCookie by
        // request.
        ASSERT_EQ(requests.size(), chain.setCookies.size());
        for (size_t hop = 0; hop < requests.size(); ++hop) {
            SCOPED_TRACE("hop " + std::to_string(hop));
            // The row and the jar's cookies must share one line: two Cookie headers would fail
            // here even if their contents were right.
            EXPECT_EQ(requests[hop].headerCount("Cookie"), chain.sentCookie[hop].empty() ? 0u : 1u);
            EXPECT_EQ(requests[hop].header("Cookie"), chain.sentCookie[hop]);
        }
    }
}

// Cookies know no ports, the row does: another port is another origin for it, as for libcurl's own rule.
TEST_P(DetailsTest, TheCookieRowStaysWithTheFirstOriginOnARedirectElsewhere)
{
    LoopbackServer other;
    other.respondWith(std::string("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"));
    server.respondWith("HTTP/1.1 302 Found\r\nLocation: " + other.url("/") + "\r\nSet-Cookie: a=1\r\n"
                       + "Content-Length: 0\r\n\r\n");
    engine->open("get", server.url("/"));
    engine->setRequestHeader("Cookie", "secret=1");
    engine->send(std::string());

    ASSERT_EQ(other.requests().size(), 1u);
    EXPECT_EQ(other.requests()[0].headerCount("Cookie"), 1u);
    // The exact text covers both halves of the rule: a=1 crosses to the other port because the
    // host is the same, and secret=1 stays behind.
    EXPECT_EQ(other.requests()[0].header("Cookie"), "a=1");
}

INSTANTIATE_TEST_SUITE_P(Engines, DetailsTest, testing::ValuesIn(kEngineCaptions), EngineTestName);

// The name=value pairs a Netscape cookie jar holds (tab-separated, name and value last).
std::set<std::string> jarCookies(const std::filesystem::path& jar)
{
    std::set<std::string> cookies;
    std::ifstream in(jar);
    std::string line;
    while (std::getline(in, line)) {
        // Lines starting with # are comments, except that curl marks an HttpOnly cookie by putting
        // #HttpOnly_ before the domain. Skipping those too would lose sid=7 of the first chain.
        if (line.empty() || (line[0] == '#' && line.rfind("#HttpOnly_", 0) != 0)) {
            continue;
        }
        std::vector<std::string> fields;
        std::stringstream fieldStream(line);
        std::string field;
        while (std::getline(fieldStream, field, '\t')) {
            fields.push_back(field);
        }
        // A cookie line has seven fields, with the name at index 5 and the value at index 6.
        // Shorter lines are passed over.
        if (fields.size() >= 7) {
            cookies.insert(fields[5] + "=" + fields[6]);
        }
    }
    return cookies;
}

// Turns "a=1; b=2" into the set of a=1 and b=2, so that the order in the row plays no part in the
// comparison.
std::set<std::string> rowCookies(const std::string& row)
{
    std::set<std::string> cookies;
    for (const std::string& piece : SplitString(row, "; ")) {
        cookies.insert(piece);
    }
    return cookies;
}

TEST(HopCookiesTest, DistinctNamesEndAsCurlsCookieJarKeepsThem)
{
    for (const CookieChain& chain : kCookieChains) {
        std::set<std::string> names;
        size_t count = 0;
        for (const auto& hop : chain.setCookies) {
            for (const std::string& line : hop) {
                // Keeps the text before the first equals sign: "sid=7; Path=/" counts as sid.
                names.insert(line.substr(0, line.find('=')));
                ++count;
            }
        }
        // Fewer names than lines means that a name was set twice. The merged row keeps both values
        // and the jar only the last, so such chains cannot be compared.
        if (names.size() != count) {
            continue;
        }
        SCOPED_TRACE(chain.name);
        LoopbackServer server;
        server.respondWith([&](const RecordedRequest& request) { return chainReply(chain.setCookies, request); });
        const std::unique_ptr<HttpEngine> engine = CreateEngine(kEngineCaptions.front());
        engine->open("get", server.url("/h0"));
        engine->send(std::string());

        TempDir folder;
        const std::string jar = folder.file("jar").string();
        // An empty environment keeps proxy variables from diverting the request. -L follows the
        // chain as the engine does, -b turns cookie handling on, and -c writes the jar when curl
        // ends.
        const std::string command
            = "env -i /usr/bin/curl -s -o /dev/null -L -c '" + jar + "' -b '" + jar + "' '" + server.url("/h0") + "'";
        // system returns after curl has ended, so the jar is complete by then. If curl fails, the
        // test stops here instead of comparing against a missing file.
        ASSERT_EQ(std::system(command.c_str()), 0);
        // Merged from an empty row, because the curl command starts without cookies as well.
        EXPECT_EQ(rowCookies(MergeHopCookies(engine->details().hopHeaderBlocks(), "")), jarCookies(jar));
    }
}

} // namespace
