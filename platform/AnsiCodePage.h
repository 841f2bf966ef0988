#pragma once

#include <QString>
#include <string>
#include <string_view>

// The system's ANSI code page is GB18030: a superset of code page 936 (GBK) that covers all of
// Unicode, so no character is lost on the way in or out. Bytes that are not valid in the source
// encoding become U+FFFD; none of these functions fails.

std::u16string AnsiToUtf16(std::string_view ansi);
std::string Utf16ToAnsi(std::u16string_view text);

std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);

// The widget boundary: the only place where byte text meets Qt's text.
QString AnsiToQString(std::string_view ansi);
std::string QStringToAnsi(const QString& text);
