#include "ui/HandlerGuard.h"
#include "gui/FakeMessages.h"
#include "util/AnsiCodePage.h"
#include "util/PollinatorError.h"

#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

namespace {

struct ThrowCase
{
    const char* name;
    std::function<void()> handler;
    QStringList errors;
};

class HandlerGuardCases : public testing::TestWithParam<ThrowCase>
{
protected:
    FakeMessages messages;
};

TEST_P(HandlerGuardCases, EndsTheHandlerWithOneErrorBox)
{
    bool after = false;
    RunGuarded(nullptr, [&] {
        GetParam().handler();
        after = true;
    });
    EXPECT_EQ(after, GetParam().errors.isEmpty());
    EXPECT_EQ(messages.errors, GetParam().errors);
    EXPECT_TRUE(messages.messages.isEmpty());
}

const ThrowCase kThrows[] = {
    {"NothingThrown", [] {}, {}},
    {"PollinatorErrorInTheCodePage",
     [] { throw PollinatorError(Utf8ToAnsi("无法连接到服务器: h")); },
     {QStringLiteral("无法连接到服务器: h")}},
    {"OutOfMemory", [] { throw std::bad_alloc(); }, {QStringLiteral("内存不足")}},
    {"StandardException", [] { throw std::runtime_error("plain failure"); }, {QStringLiteral("plain failure")}},
    {"AnythingElse", [] { throw 42; }, {QStringLiteral("未知错误")}},
};

INSTANTIATE_TEST_SUITE_P(Throws, HandlerGuardCases, testing::ValuesIn(kThrows),
                         [](const testing::TestParamInfo<ThrowCase>& info) { return std::string(info.param.name); });

} // namespace
