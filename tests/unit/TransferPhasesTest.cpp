#include "util/TransferPhases.h"
#include "util/AnsiCodePage.h"

#include <gtest/gtest.h>

namespace {

struct PhaseCase
{
    const char* name;
    TransferTimes times;
    // name (UTF-8), start, duration
    std::vector<std::tuple<const char*, int64_t, int64_t>> phases;
};

TEST(TransferPhasesTest, PhasesMeetOnOneAxis)
{
    const std::vector<PhaseCase> cases = {
        {"plain_http",
         {100, 300, 0, 350, 1350, 1500, 0},
         {{u8"域名解析", 0, 100},
          {u8"建立连接", 100, 200},
          {u8"准备发送", 300, 50},
          {u8"等待首字节", 350, 1000},
          {u8"接收内容", 1350, 150}}},
        {"https_after_redirects",
         {10, 20, 70, 80, 100, 1100, 1000},
         {{u8"重定向", 0, 1000},
          {u8"域名解析", 1000, 10},
          {u8"建立连接", 1010, 10},
          {u8"TLS 握手", 1020, 50},
          {u8"准备发送", 1070, 10},
          {u8"等待首字节", 1080, 20}}},
        // A reused connection: no lookup, no connect; a figure behind the one before adds nothing.
        {"reused_and_out_of_order", {0, 0, 0, 50, 40, 60, 0}, {{u8"准备发送", 0, 50}, {u8"接收内容", 50, 10}}},
        {"failed_before_anything", {}, {}},
    };
    for (const PhaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TransferPhase> phases = TransferPhasesOf(c.times);
        ASSERT_EQ(phases.size(), c.phases.size());
        for (size_t i = 0; i < phases.size(); ++i) {
            EXPECT_EQ(phases[i].name, Utf8ToAnsi(std::get<0>(c.phases[i])));
            EXPECT_EQ(phases[i].startUs, std::get<1>(c.phases[i]));
            EXPECT_EQ(phases[i].durationUs, std::get<2>(c.phases[i]));
        }
    }
}

TEST(TransferPhasesTest, SummaryNamesTheTotalAndTheSlowestPhase)
{
    EXPECT_EQ(TransferTimingSummary({100, 300, 0, 350, 1350, 1500, 0}),
              Utf8ToAnsi(u8"总耗时 1.5 ms, 最慢: 等待首字节 1.0 ms"));
    EXPECT_EQ(TransferTimingSummary({}), Utf8ToAnsi(u8"总耗时 0 μs"));
    EXPECT_EQ(FormatDuration(2500000), "2.50 s");
}

} // namespace
