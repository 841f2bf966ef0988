#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What a curl command line asks for, in the terms of the main window. Byte text in the ANSI code page
// (GB18030): the command comes in as the window's byte text, so a character typed or pasted into it stays
// that character in GB18030, while a byte written as \xNN (or \NNN) inside $'…' is taken as that raw byte,
// as bash would hand it to curl. A \uXXXX escape is the character, in GB18030.
struct CurlCommand
{
    std::string url;
    std::string method; // "GET" or "POST"
    std::string postData;
    std::vector<std::pair<std::string, std::string>> rows; // header rows, in the order the command gives them
    bool followLocation = false; // -L
    bool insecure = false; // -k
    bool http2 = false; // --http2
    // -x, applied only once the user agrees: "host:port" as the proxy descriptor holds it; empty: none.
    std::string proxy;
    std::string proxyUser;
    std::string proxyPassword;
    // What the command asks for that the window cannot do, one text per item, for one message.
    std::vector<std::string> notRepresentable;
};

// True when the text, after leading blanks, begins with the word "curl" followed by a blank.
bool LooksLikeCurlCommand(std::string_view text);

// Parses a curl command as bash does (or, when the text is written for cmd.exe, as cmd.exe and the C runtime
// do), without running anything. Throws PollinatorError with a message for the user for a text that is no
// single curl command: unbalanced quotes, command substitution, variables, pipes, NUL bytes, no URL.
CurlCommand ParseCurlCommand(std::string_view ansiText);

// The one message that lists what a command asked for and the window cannot do (CR LF between lines, the first
// twenty items and a count of the rest); empty for an empty list.
std::string NotRepresentableMessage(const std::vector<std::string>& items);

// The words of a bash command line, quotes removed and escapes applied; throws as ParseCurlCommand.
std::vector<std::string> SplitBashWords(std::string_view text);
// The words of a cmd.exe command line as the C runtime of the program hands them over.
std::vector<std::string> SplitCmdWords(std::string_view text);
// Whether the text is written for cmd.exe (^ escapes and ^ line continuations) rather than bash.
bool IsCmdCommandLine(std::string_view text);
