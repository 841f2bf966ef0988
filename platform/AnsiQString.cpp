#include "platform/AnsiQString.h"

#include "util/AnsiCodePage.h"
#include "util/fast/Gb18030Decoder.h"

// Straight into the string's own buffer: a unit never takes less than one byte, so the byte count bounds it.
QString AnsiToQString(std::string_view ansi)
{
    QString text(static_cast<qsizetype>(ansi.size()), Qt::Uninitialized);
    const size_t units = DecodeGb18030(ansi, reinterpret_cast<char16_t*>(text.data()));
    text.truncate(static_cast<qsizetype>(units));
    // Chinese text fills half the room; giving the rest back is a cheap realloc.
    if (text.capacity() - text.size() > 4096) {
        text.squeeze();
    }
    return text;
}

std::string QStringToAnsi(const QString& text)
{
    return Utf16ToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), text.size()));
}
