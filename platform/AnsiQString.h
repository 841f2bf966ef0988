#pragma once

#include <QString>
#include <string>
#include <string_view>

// The widget boundary: the only place where byte text in the ANSI code page meets Qt's text.
QString AnsiToQString(std::string_view ansi);
std::string QStringToAnsi(const QString& text);
