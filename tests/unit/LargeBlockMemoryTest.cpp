#include "platform/LargeBlockMemory.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The process's anonymous resident memory (RssAnon of /proc/self/status), in bytes.
int64_t AnonymousResident()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("RssAnon:", 0) == 0) {
            return std::stoll(line.substr(8)) * 1024;
        }
    }
    return -1;
}

} // namespace

// Holes amid blocks still in use, as the texts of one send leave them once the next send frees them.
TEST(LargeBlockMemory, ReturnFreedMemoryGivesTheHeapsHolesBack)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
#endif
    constexpr size_t kBlock = 16 * 1024;
    constexpr size_t kBlocks = 2048;
    std::vector<std::unique_ptr<char[]>> blocks(kBlocks);
    for (auto& block : blocks) {
        block.reset(new char[kBlock]);
        std::memset(block.get(), 1, kBlock);
    }
    for (size_t i = 0; i < kBlocks; i += 2) {
        blocks[i].reset();
    }
    const int64_t before = AnonymousResident();
    ReturnFreedMemory();
    const int64_t after = AnonymousResident();
    // Half of 32 MB was freed; each hole's whole pages go back.
    EXPECT_GT(before - after, int64_t(8) << 20) << "before " << before << ", after " << after;
}
