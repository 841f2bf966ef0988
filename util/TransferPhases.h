#pragma once

#include <cstdint>
#include <string>
#include <vector>

// libcurl's times of one exchange in microseconds. The phase times count from the start of the final
// request (after the redirects), each including the ones before it; a phase that did not happen (no TLS
// over plain http, no lookup on a reused connection) reads 0. total counts from the very start.
struct TransferTimes
{
    int64_t nameLookupUs = 0;
    int64_t connectUs = 0;
    int64_t appConnectUs = 0; // TLS handshake done
    int64_t preTransferUs = 0; // ready to send
    int64_t startTransferUs = 0; // first response byte
    int64_t totalUs = 0;
    int64_t redirectUs = 0; // every hop before the final request
};

// One bar of a waterfall: where it starts on the exchange's time axis and how long it lasts.
struct TransferPhase
{
    std::string name; // ANSI text, as the view shows it
    int64_t startUs = 0;
    int64_t durationUs = 0;
};

// The phases in time order: redirect, lookup, connect, TLS, ready to send, wait for the first byte,
// transfer. Phases of no length are left out, except none when every time is 0. Each starts where the
// one before ends, so the bars meet on one axis whatever order libcurl's figures came in.
std::vector<TransferPhase> TransferPhasesOf(const TransferTimes& times);

// A duration as people read it ("850 μs", "12.3 ms", "1.25 s"), ANSI text.
std::string FormatDuration(int64_t microseconds);

// The total and the slowest phase, one line for a tooltip ("总耗时 12.3 ms, 最慢: 等待首字节 10.1 ms").
std::string TransferTimingSummary(const TransferTimes& times);
