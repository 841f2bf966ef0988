#include "util/TransferPhases.h"

#include "util/AnsiCodePage.h"

#include <algorithm>
#include <cstdio>

namespace {

struct PhaseEnd
{
    const char* utf8Name;
    int64_t endUs; // on the final request's own axis
};

} // namespace

std::vector<TransferPhase> TransferPhasesOf(const TransferTimes& times)
{
    const int64_t redirect = std::max<int64_t>(times.redirectUs, 0);
    const int64_t finalTotal = std::max<int64_t>(times.totalUs - redirect, 0);
    const PhaseEnd ends[] = {
        {u8"域名解析", times.nameLookupUs},      {u8"建立连接", times.connectUs},
        {u8"TLS 握手", times.appConnectUs},      {u8"准备发送", times.preTransferUs},
        {u8"等待首字节", times.startTransferUs}, {u8"接收内容", finalTotal},
    };
    std::vector<TransferPhase> phases;
    if (redirect > 0) {
        phases.push_back({Utf8ToAnsi(u8"重定向"), 0, redirect});
    }
    int64_t reached = 0;
    for (const PhaseEnd& end : ends) {
        // A figure of 0 means the phase did not happen; a figure behind the one before adds nothing.
        const int64_t phaseEnd = std::min(std::max(end.endUs, reached), std::max(finalTotal, reached));
        if (end.endUs > 0 && phaseEnd > reached) {
            phases.push_back({Utf8ToAnsi(end.utf8Name), redirect + reached, phaseEnd - reached});
            reached = phaseEnd;
        }
    }
    return phases;
}

std::string FormatDuration(int64_t microseconds)
{
    char text[32];
    if (microseconds < 1000) {
        std::snprintf(text, sizeof text, "%lld ", static_cast<long long>(std::max<int64_t>(microseconds, 0)));
        return text + Utf8ToAnsi(u8"μs");
    } else if (microseconds < 1000 * 1000) {
        std::snprintf(text, sizeof text, "%.1f ms", static_cast<double>(microseconds) / 1000.0);
    } else {
        std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(microseconds) / 1e6);
    }
    return text;
}

std::string TransferTimingSummary(const TransferTimes& times)
{
    std::string summary = Utf8ToAnsi(u8"总耗时 ") + FormatDuration(times.totalUs);
    const std::vector<TransferPhase> phases = TransferPhasesOf(times);
    const auto slowest = std::max_element(phases.begin(), phases.end(),
                                          [](const auto& a, const auto& b) { return a.durationUs < b.durationUs; });
    if (slowest != phases.end()) {
        summary += Utf8ToAnsi(u8", 最慢: ") + slowest->name + " " + FormatDuration(slowest->durationUs);
    }
    return summary;
}
