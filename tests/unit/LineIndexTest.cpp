#include "util/LineIndex.h"

#include "platform/CharsetDecoder.h"
#include "platform/CharsetUnitCount.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct IndexCase
{
    const char* name;
    std::string body;
    std::vector<uint64_t> rowStarts;
};

std::vector<uint64_t> RowStarts(const LineIndex& index)
{
    std::vector<uint64_t> starts;
    for (size_t row = 0; row < index.rowCount(); ++row) {
        starts.push_back(index.rowStart(row));
    }
    return starts;
}

LineIndex Indexed(const std::string& body, Charset charset = Charset::Utf8, uint64_t slice = UINT64_MAX)
{
    LineIndex index(std::make_shared<const std::string>(body), charset, &CountCharsetUnits);
    while (!index.extend(slice)) { }
    return index;
}

std::string Repeated(const std::string& piece, size_t times)
{
    std::string text;
    for (size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// A body of `lines` lines "x…" of `width` bytes each ending in `brk`, with row starts.
IndexCase Lines(const char* name, size_t lines, size_t width, const std::string& brk)
{
    IndexCase c{name, {}, {0}};
    for (size_t i = 0; i < lines; ++i) {
        c.body += std::string(width, 'x') + brk;
        c.rowStarts.push_back(c.body.size());
    }
    return c;
}

class LineIndexRows : public testing::TestWithParam<IndexCase>
{ };

TEST_P(LineIndexRows, FindsEveryRowWhereItStartsAndBack)
{
    const IndexCase& c = GetParam();
    // One pass, and slices small enough to end inside CR LF pairs and between marks.
    for (const uint64_t slice : {UINT64_MAX, uint64_t(1), uint64_t(7)}) {
        const LineIndex index = Indexed(c.body, Charset::Utf8, slice);
        ASSERT_TRUE(index.complete());
        EXPECT_EQ(RowStarts(index), c.rowStarts) << "slice " << slice;
        EXPECT_EQ(index.rowEnd(index.rowCount() - 1), c.body.size());
        for (size_t row = 0; row < c.rowStarts.size(); ++row) {
            const uint64_t end = row + 1 < c.rowStarts.size() ? c.rowStarts[row + 1] : c.body.size();
            for (uint64_t at = c.rowStarts[row]; at < end; at += std::max<uint64_t>(1, (end - c.rowStarts[row]) / 5)) {
                ASSERT_EQ(index.rowAt(at), row) << "offset " << at;
            }
        }
    }
}

IndexCase CrLfAcrossMarks()
{
    // A CR LF whose CR is the last byte of the stretch a mark covers.
    IndexCase c = Lines("CrLfAcrossMarks", LineIndex::kMarkBytes / 1024 - 1, 1023, "\n");
    c.body += std::string(1023, 'a') + "\r\nb\r\n";
    c.rowStarts.push_back(LineIndex::kMarkBytes + 1);
    c.rowStarts.push_back(LineIndex::kMarkBytes + 4);
    return c;
}

IndexCase LongLineCut()
{
    // A line without breaks is cut into rows of at most kMaxRowBytes, never inside a UTF-8 sequence.
    IndexCase c{"LongLineCut", "a" + Repeated("\xE4\xB8\xAD", LineIndex::kMaxRowBytes), {0}};
    uint64_t at = 0;
    while (c.body.size() - at > LineIndex::kMaxRowBytes) {
        at += LineIndex::kMaxRowBytes;
        // Characters start at 1, 4, 7, …
        at -= (at + 2) % 3;
        c.rowStarts.push_back(at);
    }
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, LineIndexRows,
    testing::Values(IndexCase{"Empty", "", {0}}, IndexCase{"NoBreak", "abc", {0}},
                    IndexCase{"EndsWithBreak", "ab\n", {0, 3}}, IndexCase{"EndsWithoutBreak", "ab\ncd", {0, 3}},
                    IndexCase{"OnlyBreaks", "\n\n\r\n\r\r", {0, 1, 2, 4, 5, 6}},
                    IndexCase{"CrAlone", "a\rb\rc", {0, 2, 4}}, IndexCase{"MixedBreaks", "a\r\nb\nc\rd", {0, 3, 5, 7}},
                    IndexCase{"LfCrIsTwoBreaks", "a\n\rb", {0, 2, 3}}, Lines("ManyShortLines", 1000, 3, "\n"),
                    Lines("ManyCrLfLines", 500, 70, "\r\n"),
                    Lines("LinesAcrossByteMarks", 20, LineIndex::kMaxRowBytes - 100, "\n"), CrLfAcrossMarks(),
                    LongLineCut()),
    [](const testing::TestParamInfo<IndexCase>& info) { return std::string(info.param.name); });

TEST(LineIndex, CountsRowsInSlicesBeforeItIsComplete)
{
    const IndexCase c = Lines("", 100000, 9, "\n");
    LineIndex index(std::make_shared<const std::string>(c.body), Charset::Utf8, &CountCharsetUnits);
    EXPECT_FALSE(index.extend(4096));
    EXPECT_GE(index.indexedBytes(), 4096u);
    EXPECT_LT(index.rowCount(), c.rowStarts.size());
    EXPECT_EQ(index.rowStart(index.rowCount() - 1), c.rowStarts[index.rowCount() - 1]);
    while (!index.extend(4096)) { }
    EXPECT_EQ(index.rowCount(), c.rowStarts.size());
}

TEST(LineIndex, StaysSmallBesideTheBody)
{
    const LineIndex breaks = Indexed(std::string(size_t(1) << 20, '\n'));
    EXPECT_EQ(breaks.rowCount(), (size_t(1) << 20) + 1);
    // A mark (row, offset, units before it) every 128 rows of one byte.
    EXPECT_LE(breaks.memoryBytes(), (size_t(1) << 20) / 5);
    const LineIndex oneLine = Indexed(std::string(size_t(16) << 20, 'x'));
    EXPECT_LE(oneLine.memoryBytes(), size_t(64) << 10);
}

struct CutCase
{
    const char* name;
    Charset charset;
    std::string unit; // one character, repeated past a row's length
};

class LineIndexCuts : public testing::TestWithParam<CutCase>
{ };

TEST_P(LineIndexCuts, CutsALongLineBetweenCharacters)
{
    const CutCase& c = GetParam();
    const std::string body = Repeated(c.unit, 3 * LineIndex::kMaxRowBytes / c.unit.size());
    const LineIndex index = Indexed(body, c.charset);
    ASSERT_GE(index.rowCount(), 3u);
    for (size_t row = 0; row < index.rowCount(); ++row) {
        EXPECT_EQ(index.rowStart(row) % c.unit.size(), 0u) << "row " << row;
        EXPECT_LE(index.rowEnd(row) - index.rowStart(row), LineIndex::kMaxRowBytes + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Charsets, LineIndexCuts,
                         testing::Values(CutCase{"Utf8", Charset::Utf8, "\xE4\xB8\xAD"},
                                         CutCase{"Gb18030Pairs", Charset::Gb18030, "\xD6\xD0, "},
                                         CutCase{"Gb18030FourBytes", Charset::Gb18030, "\x81\x30\x81\x30;"},
                                         CutCase{"Big5", Charset::Big5, "\xA4\xA4 "},
                                         CutCase{"Utf16Le", Charset::Utf16Le, std::string("\x2D\x4E", 2)}),
                         [](const testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

TEST(LineIndex, FindsUtf16LineBreaksByUnit)
{
    // U+0A0D holds both break bytes, yet is no break; "a\r\nb" breaks once.
    const std::string body("\x0D\x0A"
                           "a\0\r\0\n\0b\0",
                           10);
    const LineIndex index = Indexed(body, Charset::Utf16Le);
    EXPECT_EQ(RowStarts(index), (std::vector<uint64_t>{0, 8}));
}

struct UnitCase
{
    const char* name;
    Charset charset;
    std::string body;
};

class LineIndexUnits : public testing::TestWithParam<UnitCase>
{ };

// The stretches tile the body, each holding the units its bytes decode to, so that they add up to the whole text's.
TEST_P(LineIndexUnits, CountsTheDecodedUnitsAtEveryMark)
{
    const UnitCase& c = GetParam();
    const std::u16string whole = DecodeCharsetToUtf16(c.body, c.charset);
    for (const uint64_t slice : {UINT64_MAX, uint64_t(1000)}) {
        const LineIndex index = Indexed(c.body, c.charset, slice);
        EXPECT_EQ(index.unitCount(), whole.size()) << "slice " << slice;
        uint64_t at = 0;
        uint64_t units = 0;
        size_t spans = 0;
        do {
            const LineSource::UnitSpan span = index.unitSpanAtByte(at);
            ASSERT_EQ(span.from, at);
            ASSERT_EQ(span.unitsBefore, units);
            const std::string_view bytes = std::string_view(c.body).substr(span.from, span.to - span.from);
            ASSERT_EQ(span.units, CountCharsetUnits(bytes, c.charset, at == 0)) << "at " << at;
            if (span.units > 0) {
                EXPECT_EQ(index.unitSpanAtUnit(units + span.units - 1).from, span.from);
            }
            EXPECT_EQ(index.unitSpanAtByte(span.to - (span.to > span.from ? 1 : 0)).from, span.from);
            at = span.to;
            units += span.units;
            ++spans;
        } while (at < c.body.size());
        EXPECT_EQ(units, whole.size());
        EXPECT_GE(spans, c.body.size() / (LineIndex::kMarkBytes + LineIndex::kMaxRowBytes + 2));
    }
}

std::string ChineseLines(size_t lines)
{
    std::string body;
    for (size_t i = 0; i < lines; ++i) {
        body += "\xE8\xA1\x8C " + std::to_string(i) + " \xE4\xB8\xAD\xE6\x96\x87\xF0\x9F\x98\x80\r\n";
    }
    return body;
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, LineIndexUnits,
    testing::Values(UnitCase{"Empty", Charset::Utf8, ""},
                    UnitCase{"Ascii", Charset::Utf8, Lines("", 3000, 40, "\n").body},
                    UnitCase{"Utf8ChineseAndEmoji", Charset::Utf8, ChineseLines(3000)},
                    UnitCase{"Utf8MarkAtStartAndInside", Charset::Utf8,
                             "\xEF\xBB\xBFhead\n\xEF\xBB\xBF" + Repeated("\xE4\xB8\xAD\n", 300)},
                    UnitCase{"Utf8LongLine", Charset::Utf8, Repeated("\xE4\xB8\xAD\xF0\x9F\x98\x80", 40000)},
                    UnitCase{"Gb18030", Charset::Gb18030, Repeated("\xD6\xD0\xCE\xC4\x95\x32\x82\x36\r\n", 9000)},
                    UnitCase{"Big5", Charset::Big5, Repeated("\xA4\xA4\xA4\xE5 \x88\x62\n", 9000)},
                    UnitCase{"ShiftJis", Charset::ShiftJis, Repeated("\x93\xFA\x96\x7B\xB6\n", 9000)},
                    UnitCase{"InvalidUtf8", Charset::Utf8, Repeated("\xC0\x80\xE4\xBD\n\xFF\xED\xA0\x80", 9000)},
                    UnitCase{"Utf16Le", Charset::Utf16Le,
                             Repeated(std::string("\x2D\x4E\x3D\xD8\x00\xDE\n\0", 8), 9000)},
                    UnitCase{"Windows1251", Charset::Windows1251, Lines("", 3000, 40, "\r\n").body}),
    [](const testing::TestParamInfo<UnitCase>& info) { return std::string(info.param.name); });

} // namespace
