#include "platform/AnsiQString.h"

#include "util/AnsiCodePage.h"

QString AnsiToQString(std::string_view ansi)
{
    const std::u16string text = AnsiToUtf16(ansi);
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::string QStringToAnsi(const QString& text)
{
    return Utf16ToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), text.size()));
}
