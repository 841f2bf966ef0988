/*
 * Checks how a list of arguments becomes one action with a URL or a complaint, and the wording of
 * the texts printed for the user. The cases are data: the suite at the end of the table hands each
 * LineCase to the one parameterised test, and PrintTo makes it readable in the list. GoogleTest
 * finds PrintTo through the type's namespace, so both must stay in the same one.
 */
#include "platform/CommandLine.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

using Action = CommandLine::Action;

struct LineCase
{
    std::vector<std::string> arguments;
    Action action;
    // No URL and an empty URL differ: an empty list leaves this unset, while a single empty
    // argument sets it to "".
    std::optional<std::string> url;
    // Empty unless the action is Refuse.
    std::string complaint;
};

// Names each case by its arguments in the test list.
void PrintTo(const LineCase& lineCase, std::ostream* out)
{
    *out << "[";
    // For an empty list nothing is added and the case reads "[ ]".
    for (const std::string& argument : lineCase.arguments) {
        *out << " " << argument;
    }
    *out << " ]";
}

class ParsedCommandLine : public testing::TestWithParam<LineCase>
{ };

TEST_P(ParsedCommandLine, GivesTheActionTheUrlOrTheComplaint)
{
    const CommandLine line = ParseCommandLine(GetParam().arguments);
    EXPECT_EQ(line.action, GetParam().action);
    EXPECT_EQ(line.url, GetParam().url);
    EXPECT_EQ(line.complaint, GetParam().complaint);
}

// Options match whole, so "--hel" is refused, not completed. A lone "-" is a URL. Only the first
// "--" ends the options: a second one is itself the URL. Of two URLs the complaint names the
// second.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ParsedCommandLine,
    testing::Values(LineCase{{}, Action::OpenWindow, std::nullopt, ""},
                    LineCase{{"http://127.0.0.1/a?b=-c"}, Action::OpenWindow, "http://127.0.0.1/a?b=-c", ""},
                    LineCase{{"--version"}, Action::PrintVersion, std::nullopt, ""},
                    LineCase{{"--help"}, Action::PrintHelp, std::nullopt, ""},
                    // GNU programs answer --help and --version whatever else stands beside them.
                    LineCase{{"--bogus", "--help"}, Action::PrintHelp, std::nullopt, ""},
                    LineCase{{"a", "b", "--version"}, Action::PrintVersion, std::nullopt, ""},
                    LineCase{{"--help", "--version"}, Action::PrintHelp, std::nullopt, ""},
                    LineCase{{"--x"}, Action::Refuse, std::nullopt, "无法识别的选项 '--x'"},
                    LineCase{{"-platform", "xcb"}, Action::Refuse, std::nullopt, "无法识别的选项 '-platform'"},
                    LineCase{{"--hel"}, Action::Refuse, std::nullopt, "无法识别的选项 '--hel'"},
                    LineCase{{"a", "b"}, Action::Refuse, std::nullopt, "多余的参数 'b'"},
                    // After "--" everything is a URL, also what looks like an option.
                    LineCase{{"--", "--help"}, Action::OpenWindow, "--help", ""},
                    LineCase{{"--", "-x"}, Action::OpenWindow, "-x", ""},
                    LineCase{{"--", "--"}, Action::OpenWindow, "--", ""},
                    LineCase{{"--x", "--"}, Action::Refuse, std::nullopt, "无法识别的选项 '--x'"},
                    LineCase{{"-"}, Action::OpenWindow, "-", ""}, LineCase{{""}, Action::OpenWindow, "", ""}));

TEST(CommandLineTexts, FollowTheShapeOfGnuPrograms)
{
    // Searching backwards from position 0 can match only there, so a result of 0 means the text
    // starts this way. The version macro must be a string literal to join its neighbours.
    EXPECT_EQ(VersionText().rfind("pollinator " POLLINATOR_VERSION "\n", 0), 0u);
    EXPECT_EQ(HelpText().rfind("用法: pollinator [选项] [网址]\n", 0), 0u);
    for (const char* option : {"--help", "--version", "~/.config/pollinator"}) {
        EXPECT_NE(HelpText().find(option), std::string::npos) << option;
    }
    EXPECT_EQ(RefusalText("无法识别的选项 '--x'"),
              "pollinator: 无法识别的选项 '--x'\n请尝试执行 'pollinator --help' 来获取更多信息。\n");
    // Without a final line feed the shell's prompt would follow on the same line.
    for (const std::string& text : {VersionText(), HelpText()}) {
        EXPECT_EQ(text.back(), '\n');
    }
}

} // namespace
