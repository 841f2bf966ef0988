#pragma once

#include <atomic>
#include <cstdint>

// What a long pass over a body (a count of matches, a format) shares with the thread that started it:
// a flag that asks it to stop, and the bytes it has gone through so far. Either may be left out.
struct WorkProgress
{
    const std::atomic<bool>* cancel = nullptr;
    std::atomic<uint64_t>* bytesDone = nullptr;

    bool cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
    void report(uint64_t done) const
    {
        if (bytesDone) {
            bytesDone->store(done, std::memory_order_relaxed);
        }
    }
};
