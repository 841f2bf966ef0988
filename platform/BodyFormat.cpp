#include "platform/BodyFormat.h"

#include "platform/CharsetDecoder.h"
#include "util/AnsiCodePage.h"
#include "util/CharacterSteps.h"
#include "util/JsonFormat.h"
#include "util/TextPosition.h"
#include "util/XmlFormat.h"

#include <QByteArray>
#include <QXmlStreamReader>

namespace {

// Tokens read between two looks at the cancel flag.
constexpr int kTokensPerCheck = 4096;

} // namespace

std::optional<std::string> CheckXml(std::string_view body, Charset charset, const WorkProgress& progress)
{
    // UTF-8 goes in as bytes (no second copy); other charsets as decoded text, their declaration then unread.
    QXmlStreamReader reader;
    QString decoded;
    if (charset == Charset::Utf8) {
        reader.addData(QByteArray::fromRawData(body.data(), static_cast<qsizetype>(body.size())));
    } else {
        decoded = DecodeCharsetToQString(body, charset);
        reader.addData(decoded);
    }
    for (int tokens = 0; !reader.atEnd(); ++tokens) {
        reader.readNext();
        if (tokens % kTokensPerCheck == 0) {
            progress.report(static_cast<uint64_t>(reader.characterOffset()));
            if (progress.cancelled()) {
                return std::nullopt;
            }
        }
    }
    if (!reader.hasError()) {
        return std::string();
    }
    TextPosition at;
    at.line = static_cast<size_t>(reader.lineNumber());
    at.column = static_cast<size_t>(reader.columnNumber()) + 1;
    const size_t offset = OffsetOfPosition(body, charset, at);
    return XmlErrorNote(body, charset, offset, reader.errorString().toStdString());
}

std::optional<FormattedBody> FormatBody(std::string_view contentType, std::string_view body, Charset charset,
                                        const BodyFormatOptions& options, const WorkProgress& progress)
{
    switch (DetectBodyFormat(contentType, body)) {
    case BodyFormatKind::Json:
        return FormatJson(body, charset, {options.jsonUnescape}, progress);
    case BodyFormatKind::Xml: {
        if (!KeepsAsciiMarks(charset)) {
            return FormatXml(body, charset, progress);
        }
        const std::optional<std::string> error = CheckXml(body, charset, progress);
        if (!error) {
            return std::nullopt;
        }
        if (!error->empty()) {
            FormattedBody result;
            result.note = *error;
            return result;
        }
        return FormatXml(body, charset, progress);
    }
    case BodyFormatKind::Neither:
        break;
    }
    FormattedBody result;
    result.note = Utf8ToAnsi(u8"正文既不是 JSON 也不是 XML，按原样显示");
    return result;
}
