#include "platform/DebugOutput.h"

#include "platform/AnsiQString.h"
#include "platform/CharsetDecoder.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcDebugOutput, "pollinator.debugoutput", QtInfoMsg)

} // namespace

void OutputDebugStringA(std::string_view text)
{
    // The macro converts only when the category is enabled: a large response costs nothing otherwise.
    qCDebug(lcDebugOutput).noquote() << AnsiToQString(text);
}

void OutputDebugStringA(std::string_view bytes, Charset charset)
{
    qCDebug(lcDebugOutput).noquote() << DecodeCharsetToQString(bytes, charset);
}
