#pragma once

#include <optional>
#include <string>
#include <vector>

// What the arguments after the program's name ask for. The program takes one optional URL, which it
// shows in the URL box without sending it, and the two informational options of GNU programs.
struct CommandLine
{
    enum class Action {
        OpenWindow,
        PrintVersion,
        PrintHelp,
        Refuse,
    };
    Action action = Action::OpenWindow;
    // With OpenWindow: the URL to put in the box, when one was given.
    std::optional<std::string> url;
    // With Refuse: the complaint, without the program's name.
    std::string complaint;
};

// --help and --version win over everything else, as in GNU programs; "--" ends the options, so that a URL that
// starts with "-" can still be given. Any other argument starting with "-" is refused, and so is a second URL.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The texts printed to the terminal, each ending in a new line. The interface speaks Chinese whatever the
// environment's language, so the terminal texts do too; options and the usage line stay as typed.
std::string VersionText();
std::string HelpText();
std::string RefusalText(const std::string& complaint);

// The exit status of a refused command line: 2, as GNU programs use for a usage error.
inline constexpr int kUsageErrorStatus = 2;
