// IniFile's tests: this file (cases), IniFileFuzzTest.cpp (random files and values) and AtomicFileTest.cpp.
#include "platform/IniFile.h"

#include "platform/AtomicFile.h"
#include "support/FileReplaceWatch.h"
#include "support/OpenFiles.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"
#include "util/AnsiCodePage.h"
#include "util/PollinatorError.h"

#include <csignal>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Checks reading and writing of ini files on real files in a temporary folder. Most tests lay down
// exact bytes, act through an IniFile on the same path, and then compare the values read back or
// the whole file, so that changes to untouched lines show as well. Batches are also checked for
// the number of file replaces they cause, and the permission tests run their write without
// privileges. The last test kills a writing child process and looks at what is left. A file that
// cannot be read compares as "<missing>", which makes it an ordinary mismatch.
std::string FileText(const std::filesystem::path& path)
{
    return ReadWholeFile(path).value_or("<missing>");
}

class IniFileTest : public testing::Test
{
protected:
    std::filesystem::path iniPath() const { return m_dir.file("pollinator.ini"); }
    // Bypasses m_ini, so a test can set up mixed line endings, duplicate keys or a last line
    // without an end.
    void writeFile(const std::string& content) const { ReplaceFileContents(iniPath(), content); }

    // Must stay declared before m_ini, whose initializer calls m_dir.file(); members are
    // initialized in declaration order.
    TempDir m_dir;
    IniFile m_ini{m_dir.file("pollinator.ini")};
};

struct ValueCase
{
    const char* name;
    // A std::string, because some values hold NUL bytes, at which a C string would end.
    std::string value;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// base beside the one from IniFileTest.
class IniValueRoundTrip : public IniFileTest, public testing::WithParamInterface<ValueCase>
{ };

TEST_P(IniValueRoundTrip, ReadsBackByteForByteAndBreaksNoLine)
{
    m_ini.WriteString("History", "PSData", GetParam().value);
    // This second write has to parse the file that already holds the odd value, so the value must
    // survive being rewritten as well as being read.
    m_ini.WriteString("History", "Method", "1");
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing values that run to 105002 bytes.
    EXPECT_TRUE(m_ini.ReadString("History", "PSData", "<default>") == GetParam().value);
    // Whatever the value holds, it made no key and no section of its own.
    EXPECT_EQ(m_ini.ReadString("History", "Method", "<default>"), "1");
    // The lone_lf value contains a section header and a FontName line; stored raw, it would make
    // this read return "evil".
    EXPECT_EQ(m_ini.ReadString("Options", "FontName", "<default>"), "<default>");
    EXPECT_EQ(m_ini.ReadString("History", "URL", "<default>"), "<default>");
}

std::string AllBytes()
{
    std::string bytes;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int i = 0; i < 256; ++i) {
        bytes += static_cast<char>(i);
    }
    return bytes;
}

// Besides ordinary text, the values cover what the file format itself uses: line breaks, blanks at
// the ends, quotes, backslashes, NUL and a section header. The quoted and escape_text cases look
// like stored forms already and must still come back literally.
INSTANTIATE_TEST_SUITE_P(
    Values, IniValueRoundTrip,
    testing::Values(ValueCase{"empty", ""}, ValueCase{"url", "http://example.com/a?b=1&c=%20"},
                    ValueCase{"equals", "a=1; b=2"}, ValueCase{"crlf", "x\r\nFontName=evil"},
                    ValueCase{"lone_lf", "a\n[Options]\nFontName=evil"}, ValueCase{"lone_cr", "a\rb"},
                    ValueCase{"nul", std::string("a\0b", 3)}, ValueCase{"leading_blank", "  a"},
                    ValueCase{"trailing_tab", "a\t"}, ValueCase{"only_blanks", "   "}, ValueCase{"quoted", "\"a b\""},
                    ValueCase{"lone_quote", "\""}, ValueCase{"quote_start", "\"abc"},
                    ValueCase{"escape_text", "C:\\new\\r\\0\\\\"}, ValueCase{"quoted_escape_text", "\"C:\\new\""},
                    ValueCase{"trailing_backslash", "\" a\\"}, ValueCase{"gbk", "\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA"},
                    ValueCase{"all_bytes", AllBytes()},
                    ValueCase{"long", std::string(100000, 'x') + "\r\n" + std::string(5000, 'y')},
                    ValueCase{"section_like", "[Options]"}),
    [](const auto& info) { return std::string(info.param.name); });

// Quotes and a backslash inside a value need no special form, and "\\n" here is a backslash and an
// "n", not a line break. PSData joins the existing History section although Options was created
// after it.
TEST_F(IniFileTest, OrdinaryValuesAreStoredPlain)
{
    m_ini.WriteString("History", "URL", "http://a/?x=1");
    m_ini.WriteString("Options", "FontName", "\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA");
    m_ini.WriteString("History", "PSData", "{\"k\":\"v\"} \\n");
    EXPECT_EQ(FileText(iniPath()),
              "[History]\r\nURL=http://a/?x=1\r\nPSData={\"k\":\"v\"} \\n\r\n"
              "[Options]\r\nFontName=\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA\r\n");
}

TEST_F(IniFileTest, MissingFileSectionOrKeyGivesTheDefault)
{
    EXPECT_EQ(m_ini.ReadString("History", "URL", "dflt"), "dflt");
    // Reading must not create the file.
    EXPECT_FALSE(std::filesystem::exists(iniPath()));
    writeFile("[History]\r\nURL=x\r\n");
    EXPECT_EQ(m_ini.ReadString("History", "Method", "0"), "0");
    EXPECT_EQ(m_ini.ReadString("Options", "URL", "none"), "none");
}

TEST_F(IniFileTest, FirstWriteCreatesTheFile)
{
    m_ini.WriteString("Options", "UseProxy", "True");
    EXPECT_EQ(FileText(iniPath()), "[Options]\r\nUseProxy=True\r\n");
}

// The line found keeps its own spelling: writing "Url" under "History" changes only the value
// after "url=".
TEST_F(IniFileTest, NamesMatchWithoutRegardToAsciiCaseAndKeepTheirSpelling)
{
    writeFile("[history]\r\nurl=old\r\n");
    EXPECT_EQ(m_ini.ReadString("HISTORY", "URL", ""), "old");
    m_ini.WriteString("History", "Url", "new");
    EXPECT_EQ(FileText(iniPath()), "[history]\r\nurl=new\r\n");
}

TEST_F(IniFileTest, OtherLinesSectionsAndCommentsStayAsTheyWere)
{
    const std::string before = "; written by hand\n"
                               "[Options]\r\n"
                               "FontName = Noto Sans  \r\n"
                               "Odd line without equals\r\n"
                               "\r\n"
                               "[History]\n"
                               "URL=http://old/\n"
                               "Method=1\n"
                               "\n"
                               "[Other]\r"
                               "Key=kept";
    writeFile(before);
    // Only the URL value may change. Its line keeps its bare \n, and the CRLF lines, the lone \r
    // and the unfinished last line keep theirs too.
    m_ini.WriteString("History", "URL", "http://new/");
    EXPECT_EQ(FileText(iniPath()),
              "; written by hand\n"
              "[Options]\r\n"
              "FontName = Noto Sans  \r\n"
              "Odd line without equals\r\n"
              "\r\n"
              "[History]\n"
              "URL=http://new/\n"
              "Method=1\n"
              "\n"
              "[Other]\r"
              "Key=kept");
    // Blanks around a hand-written value are not part of it.
    EXPECT_EQ(m_ini.ReadString("Options", "fontname", ""), "Noto Sans");
    // Shows that a lone \r ends the header line and that a last line without an end is still read.
    EXPECT_EQ(m_ini.ReadString("Other", "Key", ""), "kept");
}

// Method goes in before the blank line that closes its section. "FontName=f" has no line end, so
// one is added before Fontsize; otherwise the two would run together.
TEST_F(IniFileTest, NewKeysJoinTheirSectionAndNewSectionsGoLast)
{
    writeFile("[History]\r\nURL=a\r\n\r\n[Options]\r\nFontName=f");
    m_ini.WriteString("History", "Method", "1");
    m_ini.WriteString("Options", "Fontsize", "10");
    m_ini.WriteString("Proxy", "Server", "p");
    EXPECT_EQ(FileText(iniPath()),
              "[History]\r\nURL=a\r\nMethod=1\r\n\r\n"
              "[Options]\r\nFontName=f\r\nFontsize=10\r\n"
              "[Proxy]\r\nServer=p\r\n");
}

// This holds for repeated sections too: the second History block is left as it was.
TEST_F(IniFileTest, FirstOfDuplicateKeysIsReadAndWritten)
{
    writeFile("[History]\r\nURL=first\r\nURL=second\r\n[History]\r\nURL=third\r\n");
    EXPECT_EQ(m_ini.ReadString("History", "URL", ""), "first");
    m_ini.WriteString("History", "URL", "new");
    EXPECT_EQ(FileText(iniPath()), "[History]\r\nURL=new\r\nURL=second\r\n[History]\r\nURL=third\r\n");
}

TEST_F(IniFileTest, AWriteThatFailsNamesTheFile)
{
    IniFile ini(m_dir.path() / "missing-folder" / "pollinator.ini");
    try {
        ini.WriteString("History", "URL", "x");
        // FAIL() returns from the test without throwing, so the handler below does not catch it.
        FAIL() << "write into a missing folder succeeded";
    } catch (const PollinatorError& error) {
        // The message is in the ANSI code page, so it is converted before the path is searched for
        // in it.
        EXPECT_NE(AnsiToUtf8(error.what()).find((m_dir.path() / "missing-folder" / "pollinator.ini").string()),
                  std::string::npos)
            << AnsiToUtf8(error.what());
    }
}

TEST_F(IniFileTest, AnUnreadableFileReadsAsMissingButIsNeverOverwritten)
{
    // A directory under the file's name cannot be read as a file, whoever runs the test. Writing
    // has to tell this from a missing file, which it would simply create.
    std::filesystem::create_directory(iniPath());
    EXPECT_EQ(m_ini.ReadString("History", "URL", "dflt"), "dflt");
    EXPECT_THROW(m_ini.WriteString("History", "URL", "x"), PollinatorError);
    EXPECT_TRUE(std::filesystem::is_directory(iniPath()));
}

// An "=" would move the split between key and value, a "]" would end the header early, and a line
// break would cut the key in two. The check comes before any write, so no file appears.
TEST_F(IniFileTest, NamesThatWouldBreakTheFileAreRefused)
{
    EXPECT_THROW(m_ini.WriteString("History", "a=b", "x"), PollinatorError);
    EXPECT_THROW(m_ini.WriteString("His]tory", "URL", "x"), PollinatorError);
    EXPECT_THROW(m_ini.WriteString("History", "UR\nL", "x"), PollinatorError);
    EXPECT_THROW(m_ini.WriteString("History", "", "x"), PollinatorError);
    EXPECT_FALSE(std::filesystem::exists(iniPath()));
}

TEST_F(IniFileTest, ABatchMakesWhatItsWritesOneByOneWouldInOneReplace)
{
    const std::string before = "[Options]\r\nfontname=old\r\n; note\r\n\r\n[Other]\r\nA=1";
    // The list covers a section that does not exist yet, names in another case, a key given twice
    // and a value with outer blanks. The later URL wins, so "u2" is expected.
    const std::vector<IniFile::Change> changes = {
        {"History", "URL", "u"},       {"History", "PSData", "p"}, {"OPTIONS", "FontName", "new"},
        {"Options", "Fontsize", "12"}, {"history", "url", "u2"},   {"Other", "B", " padded "},
    };
    // The same changes written singly in a second folder give the reference for the batch.
    const TempDir oneByOne;
    ReplaceFileContents(oneByOne.file("pollinator.ini"), before);
    IniFile reference(oneByOne.file("pollinator.ini"));
    for (const IniFile::Change& change : changes) {
        reference.WriteString(change.section, change.key, change.value);
    }

    writeFile(before);
    // Created after the starting file is in place, so that set-up replace is not counted.
    FileReplaceWatch watch(iniPath());
    m_ini.WriteStrings(changes);
    EXPECT_EQ(watch.replaces(), 1);
    EXPECT_EQ(FileText(iniPath()), FileText(oneByOne.file("pollinator.ini")));
    // Fontsize lands after the note but before the blank line, and History, though first in the
    // list, goes last as a new section. The quotes keep the blanks of " padded ", which would
    // otherwise be dropped on reading.
    EXPECT_EQ(FileText(iniPath()),
              "[Options]\r\nfontname=new\r\n; note\r\nFontsize=12\r\n\r\n[Other]\r\nA=1\r\n"
              "B=\" padded \"\r\n[History]\r\nURL=u2\r\nPSData=p\r\n");
    EXPECT_EQ(m_ini.ReadString("Other", "B", ""), " padded ");
}

TEST_F(IniFileTest, ABatchWithOneUnusableNameWritesNothing)
{
    const std::string before = "[History]\r\nURL=kept\r\n";
    writeFile(before);
    FileReplaceWatch watch(iniPath());
    // The valid first change must not get through either, so the names are checked before the file
    // is replaced.
    EXPECT_THROW(m_ini.WriteStrings({{"History", "URL", "new"}, {"History", "a=b", "x"}}), PollinatorError);
    EXPECT_EQ(watch.replaces(), 0);
    EXPECT_EQ(FileText(iniPath()), before);
}

// The whole batch fails at the one replace, so a save of several keys never leaves half of them written.
TEST_F(IniFileTest, AFailedBatchLeavesEveryOldValue)
{
    const std::string before = "[Options]\r\nProxyServer=old.proxy\r\nProxyPort=8080\r\n";
    writeFile(before);
    // The open folder lets the unprivileged writer create and rename files there, leaving the
    // file's read-only mode as the obstacle.
    chmod(m_dir.path().c_str(), 0777);
    chmod(iniPath().c_str(), 0444);
    // Root is not held back by file modes, so the write has to run without privileges. The outcome
    // comes back as an exit code.
    const int code = ExitCodeUnprivileged([this] {
        try {
            IniFile(iniPath()).WriteStrings({{"Options", "ProxyServer", "new.proxy"}, {"Options", "ProxyPort", "1"}});
            return 1;
        } catch (const PollinatorError&) {
            return 0;
        }
    });
    EXPECT_EQ(code, 0) << "1: written";
    EXPECT_EQ(FileText(iniPath()), before);
}

// The folder lets anyone replace the file by renaming over it; only the file's own mode protects it.
TEST_F(IniFileTest, AReadOnlyFileIsNotOverwritten)
{
    const std::string before = "[History]\r\nURL=kept\r\n";
    writeFile(before);
    chmod(m_dir.path().c_str(), 0777);
    chmod(iniPath().c_str(), 0444);
    const int code = ExitCodeUnprivileged([this] {
        try {
            IniFile(iniPath()).WriteString("History", "URL", "new");
            return 1;
        } catch (const PollinatorError& error) {
            // Code 2 separates a refusal with an unhelpful message from a write that went through.
            return AnsiToUtf8(error.what()).find(iniPath().string()) != std::string::npos ? 0 : 2;
        }
    });
    EXPECT_EQ(code, 0) << "1: written, 2: the message does not name the file";
    EXPECT_EQ(FileText(iniPath()), before);
}

// Spins until the child has a write under way (its unnamed file is open), so the next kill lands mid-write.
bool WaitForWriteUnderWay(pid_t child, const std::filesystem::path& folder)
{
    // The attempts are bounded, so a child that is not seen writing makes this return false
    // instead of hanging the test.
    for (int attempt = 0; attempt < 100000; ++attempt) {
        if (!UnnamedFilesOf(child, folder).empty()) {
            return true;
        }
    }
    return false;
}

// A writer killed at any moment leaves the old or the new file, never a mix, and no temporary file: the child rewrites
// a large value in a loop and reports each finished write through a pipe; the parent kills it after a varying number of
// reports, so the kill lands at different points of a write.
TEST_F(IniFileTest, AKilledWriterLeavesTheOldOrTheNewFile)
{
    // The values differ in length and in every letter, and one holds a line break, so a file mixed
    // from both writes matches neither reference.
    const std::string valueA(300000, 'a');
    const std::string valueB = std::string(200000, 'b') + "\r\n" + std::string(150000, 'b');
    // URL is not touched by the child and shows whether the rest of the file survives.
    m_ini.WriteString("History", "URL", "kept");
    m_ini.WriteString("History", "PSData", valueA);
    const std::string contentA = FileText(iniPath());
    m_ini.WriteString("History", "PSData", valueB);
    const std::string contentB = FileText(iniPath());

    int killsMidWrite = 0;
    for (int round = 0; round < 20; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            // The child loops until it is killed.
            IniFile ini(iniPath());
            for (unsigned i = 0;; ++i) {
                ini.WriteString("History", "PSData", i % 2 ? valueB : valueA);
                if (write(pipeFds[1], "w", 1) != 1) {
                    // _exit ends the child without running the atexit handlers and destructors it
                    // inherited through fork.
                    _exit(1);
                }
            }
        }
        // With the parent's write end closed, read returns 0 if the child dies, instead of
        // blocking forever.
        close(pipeFds[1]);
        char report;
        // Waits for one to four finished writes; round 6, for example, reads three reports.
        for (int i = 0; i <= round % 4; ++i) {
            ASSERT_EQ(read(pipeFds[0], &report, 1), 1);
        }
        // Odd rounds wait until a write is seen under way, while even rounds kill right after the
        // last report.
        if (round % 2 == 1 && WaitForWriteUnderWay(child, m_dir.path())) {
            ++killsMidWrite;
        }
        kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child's end makes sure that nothing changes the file while it is
        // checked.
        waitpid(child, &status, 0);
        close(pipeFds[0]);
        // A child that left through _exit(1) was not killed, and its round would prove nothing.
        EXPECT_TRUE(WIFSIGNALED(status));

        const std::string content = FileText(iniPath());
        // The message gives the size only, as the content runs to hundreds of thousands of bytes.
        ASSERT_TRUE(content == contentA || content == contentB) << "round " << round << ": " << content.size();
        EXPECT_EQ(m_ini.ReadString("History", "URL", ""), "kept");
        // Only a kill between naming the new file and the rename can leave a file, always the same one.
        const std::vector<std::string> names = NamesIn(m_dir.path());
        EXPECT_TRUE(names == std::vector<std::string>{"pollinator.ini"}
                    || names == (std::vector<std::string>{"pollinator.ini", "pollinator.ini.pollinator-pending"}))
            << "round " << round;
    }
    // Without at least one kill aimed at a write in progress, the rounds above could pass without
    // testing an interruption.
    EXPECT_GT(killsMidWrite, 0);
    // The value is the same as before, yet the write must still remove a leftover pending file.
    m_ini.WriteString("History", "URL", "kept");
    EXPECT_EQ(NamesIn(m_dir.path()), std::vector<std::string>{"pollinator.ini"}) << "the next write clears it";
}

} // namespace
