#pragma once

#include "platform/HttpEngine.h"
#include "platform/HttpEngineKinds.h"
#include "support/LoopbackServer.h"
#include "util/PollinatorError.h"

#include <cctype>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Every engine's caption, for tests that run once per engine.
inline const std::vector<const char*> kEngineCaptions = [] {
    std::vector<const char*> captions;
    for (const HttpEngineKind& engine : kHttpEngineKinds) {
        captions.push_back(engine.caption);
    }
    return captions;
}();

// A name fit for a test: the caption with anything but letters and digits as "_".
inline std::string EngineTestName(const testing::TestParamInfo<const char*>& info)
{
    std::string name = info.param;
    for (char& c : name) {
        if (!isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

// A fresh engine of the kind the engine list shows as `caption`.
inline std::unique_ptr<HttpEngine> CreateEngine(const std::string& caption)
{
    const HttpEngineKind* const kind = FindHttpEngineKind(caption);
    if (!kind) {
        throw std::invalid_argument("no engine kind " + caption);
    }
    return kind->create();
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
        engine = CreateEngine(GetParam());
        engine->setTimeouts(5000, 5000);
    }

    // The workflow's order: open, headers, Content-Length for a body, send.
    void exchange(const std::string& method, const std::string& path, const std::string& body = std::string())
    {
        engine->open(method, server.url(path));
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
