/*
 * Turns the arguments into a single decision and builds the terminal texts that go with it.
 * Parsing walks the list twice, first for the two informational options and then for the URL, and
 * it stops at the first argument it must refuse. Nothing here prints or exits; the caller gets
 * values back.
 */
#include "platform/CommandLine.h"

namespace {

constexpr const char* kProgram = "pollinator";

bool isOption(const std::string& argument)
{
    // A lone "-" is an operand, so it is taken as the URL.
    return argument.size() > 1 && argument[0] == '-';
}

CommandLine refuse(std::string complaint)
{
    CommandLine line;
    line.action = CommandLine::Action::Refuse;
    line.complaint = std::move(complaint);
    return line;
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    // Like getopt_long, options count up to "--" wherever they stand among the operands.
    for (const std::string& argument : arguments) {
        if (argument == "--") {
            break;
        }
        if (argument == "--help") {
            return {CommandLine::Action::PrintHelp, std::nullopt, {}};
        }
        if (argument == "--version") {
            return {CommandLine::Action::PrintVersion, std::nullopt, {}};
        }
    }
    // The action stays OpenWindow unless an argument is refused, so an empty list opens the window
    // without a URL.
    CommandLine line;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        // Only the first "--" is dropped: {"--", "-x"} gives the URL "-x", and {"--", "--"} gives
        // the URL "--".
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && isOption(argument)) {
            return refuse("无法识别的选项 '" + argument + "'");
        } else if (line.url) {
            // Tests whether a URL was given, not its text: an empty first argument also counts,
            // and a second one is refused.
            return refuse("多余的参数 '" + argument + "'");
        } else {
            line.url = argument;
        }
    }
    return line;
}

std::string VersionText()
{
    return std::string(kProgram)
        + " " POLLINATOR_VERSION "\n"
          "编写一个 HTTP 请求，发送它，查看回应。\n";
}

std::string HelpText()
{
    return std::string("用法: ") + kProgram
        + " [选项] [网址]\n"
          "打开 Pollinator 的主窗口。给出网址时，它已在网址框中，但不会发送。\n"
          "\n"
          "      --help     显示此帮助信息并退出\n"
          "      --version  显示版本信息并退出\n"
          "      --         其后的参数都是网址，即使它以 '-' 开头\n"
          "\n"
          "安装的程序(bin/ 旁有它的 share/applications/ 菜单项)把设置文件 pollinator.ini 和 Headers.dat\n"
          "放在 $XDG_CONFIG_HOME/pollinator(默认 ~/.config/pollinator)；其它的放在程序旁边，\n"
          "程序的文件夹不可写或在 /usr 下时也放在那个配置文件夹。已在程序旁边的设置文件照旧使用。\n"
          "同时开着几个窗口时，最后关闭的那个写下设置。\n";
}

std::string RefusalText(const std::string& complaint)
{
    return std::string(kProgram) + ": " + complaint + "\n" + "请尝试执行 '" + kProgram + " --help' 来获取更多信息。\n";
}
