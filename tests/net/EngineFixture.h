#pragma once

#include "platform/HttpEngine.h"
#include "platform/HttpEngineKinds.h"
#include "support/LoopbackServer.h"
#include "util/PollinatorError.h"

#include <cctype>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Every engine's class name, for tests that run once per engine.
inline const std::vector<const char*> kProgIds = [] {
    std::vector<const char*> ids;
    for (const HttpEngineKind& engine : kHttpEngineKinds) {
        ids.push_back(engine.progId);
    }
    return ids;
}();

// A name fit for a test: "MSXML2.ServerXMLHTTP" -> "MSXML2_ServerXMLHTTP".
inline std::string ProgIdTestName(const testing::TestParamInfo<const char*>& info)
{
    std::string name = info.param;
    for (char& c : name) {
        if (!isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

// The message of the PollinatorError that `action` throws; fails the test when it throws none.
template <typename Action>
std::string ErrorOf(Action action)
{
    try {
        action();
    } catch (const PollinatorError& error) {
        return error.what();
    }
    ADD_FAILURE() << "no PollinatorError thrown";
    return std::string();
}

// One engine of the parameter's kind against a fresh loopback server, with short time limits so that
// a test that goes wrong ends quickly instead of hanging.
class EngineTest : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        engine = CreateOleObject(GetParam());
        engine->setTimeouts(5000, 5000);
    }

    // The workflow's order: open, headers, Content-Length for a body, send.
    void exchange(const std::string& method, const std::string& path, const std::string& body = std::string())
    {
        engine->open(method, server.url(path), false, "", "");
        if (method != "get") {
            engine->setRequestHeader("Content-Length", std::to_string(body.size()));
        }
        engine->send(body);
    }

    RecordedRequest onlyRequest()
    {
        EXPECT_TRUE(server.waitForRequests(1, 5000));
        const auto requests = server.requests();
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? RecordedRequest() : requests.front();
    }

    LoopbackServer server;
    std::unique_ptr<HttpEngine> engine;
};
