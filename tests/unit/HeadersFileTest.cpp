// HeadersFile's and HeadersText's tests: this file, HeadersTextFuzzTest.cpp (random texts) and AtomicFileTest.cpp.
#include "platform/HeadersFile.h"

#include "platform/AtomicFile.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"
#include "util/AnsiCodePage.h"
#include "util/PollinatorError.h"

#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Takes the size explicitly, because a string made from a bare literal would stop at its first
// zero byte.
std::string Bytes(const char* text, size_t size)
{
    return std::string(text, size);
}

// The raw bytes of a file and the rows they must give, in the order of the lines.
struct ParseCase
{
    const char* name;
    std::string content;
    HeaderRows rows;
};

class HeadersFileParse : public testing::TestWithParam<ParseCase>
{ };

TEST_P(HeadersFileParse, GivesOneRowPerLine)
{
    EXPECT_EQ(ParseHeadersFile(GetParam().content), GetParam().rows);
}

// CR LF is one break and a lone CR or LF is one too, so LF CR is two with an empty row between. A
// final break adds no row. Each row takes its value from the first line with the same name, case
// ignored: "A=1", "a=2" gives 1 for both. A line without an equals sign has an empty name and so
// finds the first line starting with one: "novalue", "=x", "=y" gives "x" three times.
INSTANTIATE_TEST_SUITE_P(
    Files, HeadersFileParse,
    testing::Values(
        ParseCase{"zero_bytes", "", {}}, ParseCase{"crlf", "A=1\r\nB=2\r\n", {{"A", "1"}, {"B", "2"}}},
        ParseCase{"no_final_break", "A=1\r\nB=2", {{"A", "1"}, {"B", "2"}}},
        ParseCase{"lone_lf_and_cr", "A=1\nB=2\rC=3\r\n", {{"A", "1"}, {"B", "2"}, {"C", "3"}}},
        ParseCase{"lf_cr_is_two_breaks", "A=1\n\rB=2", {{"A", "1"}, {"", ""}, {"B", "2"}}},
        ParseCase{"empty_lines_count", "A=1\r\n\r\n\r\nB=2\r\n", {{"A", "1"}, {"", ""}, {"", ""}, {"B", "2"}}},
        ParseCase{"only_a_break", "\r\n", {{"", ""}}},
        ParseCase{"case_duplicates_take_the_first_value", "A=1\r\na=2\r\n", {{"A", "1"}, {"a", "1"}}},
        ParseCase{"value_holds_equals", "Cookie=a=1; b=2\r\n", {{"Cookie", "a=1; b=2"}}},
        ParseCase{"line_without_equals", "novalue\r\nA=1\r\n", {{"", ""}, {"A", "1"}}},
        ParseCase{"empty_name_finds_a_line_starting_with_equals",
                  "novalue\r\n=x\r\n=y\r\n",
                  {{"", "x"}, {"", "x"}, {"", "x"}}},
        ParseCase{"blanks_kept", " A = 1 \r\n", {{" A ", " 1 "}}},
        ParseCase{"zero_bytes_inside", Bytes("A\0B=v\0w\r\n", 9), {{Bytes("A\0B", 3), Bytes("v\0w", 3)}}},
        ParseCase{"gbk", "\xC4\xE3=\xBA\xC3\r\n\xC4\xE3=x\r\n", {{"\xC4\xE3", "\xBA\xC3"}, {"\xC4\xE3", "\xBA\xC3"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows as the table holds them and the exact bytes they must be written as.
struct FormatCase
{
    const char* name;
    HeaderRows rows;
    std::string content;
};

class HeadersFileFormat : public testing::TestWithParam<FormatCase>
{ };

TEST_P(HeadersFileFormat, WritesSortedDistinctLinesEachEndingInCrLf)
{
    EXPECT_EQ(FormatHeadersFile(GetParam().rows), GetParam().content);
}

// Sorting and removing duplicates work on the whole line "name=value" with case ignored.
// "Cookie=a" and "cookie=A" are then the same line and the first stays, while "A=2" and "a=1"
// differ and both stay. "a=1" comes first there, although plain byte order would put the capital
// in front.
INSTANTIATE_TEST_SUITE_P(
    Rows, HeadersFileFormat,
    testing::Values(FormatCase{"sorted_by_line", {{"B", "1"}, {"A", "2"}}, "A=2\r\nB=1\r\n"},
                    FormatCase{
                        "case_only_duplicate_keeps_the_first", {{"Cookie", "a"}, {"cookie", "A"}}, "Cookie=a\r\n"},
                    FormatCase{"same_name_other_values_all_kept", {{"A", "2"}, {"a", "1"}}, "a=1\r\nA=2\r\n"},
                    FormatCase{"exact_duplicate_once", {{"X", "1"}, {"X", "1"}}, "X=1\r\n"},
                    FormatCase{"name_holds_equals", {{"a=b", "c"}}, "a=b=c\r\n"},
                    FormatCase{"empty_row", {{"", ""}}, "=\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Saved and restored rows are separate fields because the file format cannot carry every table
// unchanged.
struct RoundTripCase
{
    const char* name;
    HeaderRows saved;
    HeaderRows restored;
};

class HeadersFileRoundTrip : public testing::TestWithParam<RoundTripCase>
{ };

TEST_P(HeadersFileRoundTrip, RestoresTheSavedRows)
{
    TempDir dir;
    WriteHeadersFile(dir.file("Headers.dat"), GetParam().saved);
    EXPECT_EQ(ReadHeadersFile(dir.file("Headers.dat")), GetParam().restored);
}

// The order of the rows is lost to sorting. A name with an equals sign is cut at the first one on
// reading: a=b with value c is written as "a=b=c" and comes back as a with value "b=c". A line
// break inside a value ends the line, so the rest returns as a row of its own.
INSTANTIATE_TEST_SUITE_P(
    Tables, HeadersFileRoundTrip,
    testing::Values(
        RoundTripCase{
            "sorted_order", {{"User-Agent", "x"}, {"Accept", "*/*"}}, {{"Accept", "*/*"}, {"User-Agent", "x"}}},
        RoundTripCase{"value_holds_equals", {{"Cookie", "a=1; b=2"}}, {{"Cookie", "a=1; b=2"}}},
        RoundTripCase{"name_holds_equals_splits", {{"a=b", "c"}}, {{"a", "b=c"}}},
        RoundTripCase{"value_with_line_break_is_two_rows", {{"A", "1\r\nB=2"}}, {{"A", "1"}, {"B", "2"}}},
        RoundTripCase{"blanks_and_empty_value", {{" X ", ""}, {"Y", " "}}, {{" X ", ""}, {"Y", " "}}},
        RoundTripCase{"zero_bytes", {{Bytes("N\0", 2), Bytes("\0v", 2)}}, {{Bytes("N\0", 2), Bytes("\0v", 2)}}},
        RoundTripCase{"gbk", {{"\xD7\xD6\xB6\xCE", "\xD6\xB5"}}, {{"\xD7\xD6\xB6\xCE", "\xD6\xB5"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that is not there reads as an empty table and raises no error, unlike one that exists but
// cannot be read.
TEST(HeadersFile, AMissingFileGivesNoRows)
{
    TempDir dir;
    EXPECT_TRUE(ReadHeadersFile(dir.file("Headers.dat")).empty());
}

TEST(HeadersFile, AnEmptyTableDeletesTheFile)
{
    TempDir dir;
    WriteHeadersFile(dir.file("Headers.dat"), {{"A", "1"}});
    ASSERT_TRUE(std::filesystem::exists(dir.file("Headers.dat")));
    WriteHeadersFile(dir.file("Headers.dat"), {});
    EXPECT_FALSE(std::filesystem::exists(dir.file("Headers.dat")));
    // The file is already gone here, so deleting once more must pass silently.
    EXPECT_NO_THROW(WriteHeadersFile(dir.file("Headers.dat"), {}));
}

TEST(HeadersFile, AFailedDeleteIsIgnored)
{
    TempDir dir;
    // A folder that is not empty cannot be removed as a file.
    std::filesystem::create_directories(dir.path() / "Headers.dat" / "inside");
    EXPECT_NO_THROW(WriteHeadersFile(dir.file("Headers.dat"), {}));
}

TEST(HeadersFile, AFileThatCannotBeReadOrWrittenRaisesAnErrorNamingIt)
{
    TempDir dir;
    // A folder under the file's name exists, so it does not count as missing, yet it cannot be
    // read as a file.
    std::filesystem::create_directory(dir.file("Headers.dat"));
    EXPECT_THROW(ReadHeadersFile(dir.file("Headers.dat")), PollinatorError);

    const std::filesystem::path unwritable = dir.path() / "missing-folder" / "Headers.dat";
    try {
        WriteHeadersFile(unwritable, {{"A", "1"}});
        FAIL() << "writing into a missing folder succeeded";
    } catch (const PollinatorError& error) {
        // The message is in the ANSI code page, so it is turned into UTF-8 before the path is
        // looked for in it.
        EXPECT_NE(AnsiToUtf8(error.what()).find(unwritable.string()), std::string::npos) << AnsiToUtf8(error.what());
    }
}

// The folder lets anyone replace or delete the file; only the file's own mode protects it.
TEST(HeadersFile, AReadOnlyFileIsNeitherReplacedNorDeleted)
{
    TempDir dir;
    const std::filesystem::path path = dir.file("Headers.dat");
    ReplaceFileContents(path, "A=1\r\n");
    // Replacing or deleting a file needs write permission on its folder and not on the file, so
    // without this the folder's mode could stop both attempts and prove nothing about the file's.
    chmod(dir.path().c_str(), 0777);
    chmod(path.c_str(), 0444);
    // Root passes over file modes, so the attempts have to run without privileges. Their outcome
    // comes back as an exit code: 0 if the file is still there, 1 if the write succeeded, 2 if it
    // was deleted.
    const int code = ExitCodeUnprivileged([&path] {
        try {
            WriteHeadersFile(path, {{"B", "2"}});
            return 1;
        } catch (const PollinatorError&) { }
        // Unlike the write above, the refused delete must not throw; the file simply has to
        // remain.
        WriteHeadersFile(path, {});
        return std::filesystem::exists(path) ? 0 : 2;
    });
    EXPECT_EQ(code, 0) << "1: replaced, 2: deleted";
    // The exit code tells that the file exists; this checks that its content is the old one too.
    EXPECT_EQ(ReadWholeFile(path).value_or("<missing>"), "A=1\r\n");
}

TEST(HeadersFile, RewritingReplacesTheWholeFile)
{
    TempDir dir;
    // Much longer than the new content, so any bytes left over from the old file would show behind
    // the one short line.
    ReplaceFileContents(dir.file("Headers.dat"), std::string(1000, 'x'));
    WriteHeadersFile(dir.file("Headers.dat"), {{"A", "1"}});
    EXPECT_EQ(ReadWholeFile(dir.file("Headers.dat")).value_or(""), "A=1\r\n");
}

} // namespace
