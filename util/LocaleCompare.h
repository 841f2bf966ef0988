#pragma once

#include <string_view>

// The one ordering of every sorted or de-duplicated list (Headers.dat, the editor's suggestions,
// merged cookies): locale order under the user's locale without regard to letter case. Two ANSI
// texts compare equal exactly when they differ only in letter case. Gives <0, 0 or >0.
int LocaleCompareText(std::string_view a, std::string_view b);

// Strict weak ordering for sorted containers, built on LocaleCompareText.
struct LocaleTextLess
{
    bool operator()(std::string_view a, std::string_view b) const { return LocaleCompareText(a, b) < 0; }
};
