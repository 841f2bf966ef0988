/*
 * Checks the hex dump against the output of the installed xxd, then against fixed lines and offset
 * widths. For the comparison both programs dump the same bytes, and readLine() cuts each line into
 * offset, hex bytes and text so that the differing layouts can be compared part by part. Without
 * xxd that test is skipped, and the fixed lines still pin the layout.
 */
#include "util/HexDump.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The hex dump against xxd's: the same bytes per line in hex and the same text column. The offset column
// differs by design (xxd writes "00000010:", ours "00000010" and more digits above 4 GiB) and our bytes
// stand in two groups of 8; both are read apart before the comparison.

namespace {

struct DumpLine
{
    std::string offset;
    std::vector<std::string> hexBytes;
    std::string text;
};

// A line of `xxd -g1` ("00000010: 4f 60 …  text") or of ours ("00000010  4f 60 …  4f …  text").
DumpLine readLine(const std::string& line, bool fromXxd, size_t byteCount)
{
    DumpLine out;
    size_t at = line.find(fromXxd ? ':' : ' ');
    out.offset = line.substr(0, at);
    // After xxd's colon come 16 times a blank and two digits, 48 characters. Ours has one more for
    // the wider gap between the groups, 49 in all.
    std::istringstream hex(line.substr(at + 1, fromXxd ? 16 * 3 : 16 * 3 + 1));
    for (std::string token; out.hexBytes.size() < byteCount && hex >> token;) {
        out.hexBytes.push_back(token);
    }
    // The text column may itself hold blanks, so it is taken by length from the end, one character
    // per byte.
    out.text = line.substr(line.size() - byteCount);
    return out;
}

std::string runXxd(const std::string& path)
{
    std::string out;
    FILE* pipe = popen(("/usr/bin/xxd -g1 -c16 '" + path + "'").c_str(), "r");
    if (!pipe) {
        // Empty output makes the caller's first getline fail.
        return out;
    }
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        out.append(buffer, n);
    }
    pclose(pipe);
    return out;
}

TEST(HexDump, MatchesXxdForEveryByteValue)
{
    if (!std::ifstream("/usr/bin/xxd")) {
        GTEST_SKIP() << "xxd is not installed";
    }
    std::string body;
    for (int round = 0; round < 3; ++round) {
        for (int b = 0; b < 256; ++b) {
            // 7 and 256 share no factor, so each round holds every byte value once, shifted by one
            // from the round before.
            body += static_cast<char>(b * 7 + round);
        }
    }
    body += "tail"; // a last line shorter than 16
    TempDir dir;
    const std::string path = dir.file("body.bin").string();
    // The temporary stream closes at the end of this statement, so xxd finds the whole file: 772
    // bytes, 49 lines, the last with 4 bytes.
    std::ofstream(path, std::ios::binary) << body;

    std::istringstream xxd(runXxd(path));
    const std::string dump = HexDumpText(body, 0, body.size());
    std::istringstream ours(dump);
    ASSERT_EQ(HexDumpLineCount(body.size()), (body.size() + 15) / 16);
    std::string xxdLine;
    std::string ourLine;
    for (uint64_t line = 0; line < HexDumpLineCount(body.size()); ++line) {
        ASSERT_TRUE(std::getline(xxd, xxdLine));
        ASSERT_TRUE(std::getline(ours, ourLine));
        EXPECT_EQ(ourLine, HexDumpLine(body, line));
        const size_t count = std::min<size_t>(16, body.size() - line * 16);
        const DumpLine theirs = readLine(xxdLine, true, count);
        const DumpLine mine = readLine(ourLine, false, count);
        EXPECT_EQ(mine.offset, theirs.offset) << line;
        EXPECT_EQ(mine.hexBytes, theirs.hexBytes) << line;
        EXPECT_EQ(mine.text, theirs.text) << line;
        EXPECT_EQ(ourLine.size(), HexDumpLine(body, 0).size() - 16 + count) << "columns stay in place";
    }
    EXPECT_FALSE(std::getline(xxd, xxdLine));
}

TEST(HexDump, LaysOutOneLine)
{
    // The length is explicit because of the NUL, and the literal is split so that \xFF does not
    // swallow the digits after it.
    const std::string body("Hi\x00\xFF"
                           "0123456789ABCDEFG",
                           21);
    EXPECT_EQ(HexDumpLine(body, 0), "00000000  48 69 00 ff 30 31 32 33  34 35 36 37 38 39 41 42  Hi..0123456789AB");
    // The text starts at column 60 and five bytes end at column 24, which leaves 36 blanks.
    EXPECT_EQ(HexDumpLine(body, 1), "00000010  43 44 45 46 47" + std::string(36, ' ') + "CDEFG");
    EXPECT_EQ(HexDumpLine(body, 2), "");
    EXPECT_EQ(HexDumpText(body, 17, 18), HexDumpLine(body, 1) + "\n");
    EXPECT_EQ(HexDumpText(body, 3, 100), HexDumpLine(body, 0) + "\n" + HexDumpLine(body, 1) + "\n");
    EXPECT_EQ(HexDumpText(body, 5, 5), "");
    EXPECT_EQ(HexDumpLineCount(0), 0u);
}

TEST(HexDump, WidensTheOffsetAboveFourGiB)
{
    // The width fits the last offset, not the size: 2^32 bytes end at ffffffff, and one byte more
    // needs 100000000.
    EXPECT_EQ(HexDumpOffsetDigits(uint64_t(1) << 32), 8);
    EXPECT_EQ(HexDumpOffsetDigits((uint64_t(1) << 32) + 1), 9);
    EXPECT_EQ(HexDumpOffsetDigits(uint64_t(1) << 40), 10);
    EXPECT_EQ(HexDumpOffsetDigits(~uint64_t(0)), 16);
}

} // namespace
