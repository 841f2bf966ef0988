#pragma once

#include <stdexcept>
#include <string>

// The one error type of util/ and platform/. Its message is byte text in the ANSI code page,
// ready to be shown to the user.
class PollinatorError : public std::runtime_error
{
public:
    explicit PollinatorError(const std::string& message)
        : std::runtime_error(message)
    { }
};
