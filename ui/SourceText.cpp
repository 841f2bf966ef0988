#include "ui/SourceText.h"

#include "platform/CharsetUnitCount.h"
#include "util/CharsetUnits.h"

#include <QVariant>
#include <algorithm>
#include <string>

namespace {

// Bytes decoded at a time.
constexpr size_t kChunkBytes = size_t(1) << 20;
const QString kUtf8Text = QStringLiteral("text/plain;charset=utf-8");
const QString kText = QStringLiteral("text/plain");

// Decodes [from, to) a chunk at a time, each cut where no character is split, and hands over each chunk's text.
template <typename Take>
void DecodeRange(const LineSource& source, uint64_t from, uint64_t to, Take take)
{
    to = std::min(to, source.size());
    std::string scratch;
    std::u16string units;
    while (from < to) {
        const uint64_t hardEnd = std::min(to, from + kChunkBytes);
        // A few bytes past the cut, so that the cut can see where the next character starts.
        const std::string_view tail = source.bytes(from, std::min(to, hardEnd + 8), scratch);
        const uint64_t end = hardEnd == to ? to : from + CharsetSafeCut(tail, 0, hardEnd - from, source.charset());
        // The last chunk is read on to the end of its row, so that a sequence cut short at `to` reads as the whole
        // text reads it; the units of the bytes after `to` are left out.
        const uint64_t readTo
            = end < source.size() && end == to ? std::max(end, source.rowEnd(source.rowAt(end))) : end;
        const std::string_view chunk = readTo == end ? tail.substr(0, end - from) : source.bytes(from, readTo, scratch);
        units.resize(chunk.size() + 1);
        // Only the text's own start may hold a byte-order mark that is no text.
        size_t count = DecodeCharsetPart(chunk, source.charset(), from == 0, units.data());
        if (readTo > end) {
            count -= std::min<uint64_t>(count, CountCharsetUnits(chunk.substr(end - from), source.charset(), false));
        }
        take(QStringView(units.data(), static_cast<qsizetype>(count)));
        from = end;
    }
}

} // namespace

QByteArray SourceTextUtf8(const LineSource& source, uint64_t from, uint64_t to)
{
    QByteArray text;
    // Room for the usual UTF-8 length, so the text never moves while it grows: UTF-8 keeps its length, two bytes of
    // a double-byte charset take at most three, a byte of a single-byte one two. Pages never written cost nothing.
    if (from < to) {
        const uint64_t bytes = std::min(to, source.size()) - std::min(from, source.size());
        const Charset charset = source.charset();
        const uint64_t room = charset == Charset::Utf8 ? bytes
            : IsSingleByteCharset(charset)             ? bytes * 2
                                                       : bytes * 3 / 2;
        text.reserve(static_cast<qsizetype>(room + 16));
    }
    DecodeRange(source, from, to, [&text](QStringView chunk) { text.append(chunk.toUtf8()); });
    return text;
}

QString SourceText(const LineSource& source, uint64_t from, uint64_t to)
{
    QString text;
    DecodeRange(source, from, to, [&text](QStringView chunk) { text.append(chunk); });
    return text;
}

QMimeData* SourceTextMimeData(const LineSource& source, uint64_t from, uint64_t to)
{
    auto* data = new QMimeData;
    const QByteArray text = SourceTextUtf8(source, from, to);
    // Both names share the one buffer.
    data->setData(kUtf8Text, text);
    data->setData(kText, text);
    return data;
}

LazySourceTextMimeData::LazySourceTextMimeData(std::weak_ptr<const LineSource> source, uint64_t from, uint64_t to)
    : m_source(std::move(source))
    , m_from(from)
    , m_to(to)
{ }

QStringList LazySourceTextMimeData::formats() const
{
    return {kUtf8Text, kText};
}

bool LazySourceTextMimeData::hasFormat(const QString& mimeType) const
{
    return mimeType == kUtf8Text || mimeType == kText;
}

QVariant LazySourceTextMimeData::retrieveData(const QString& mimeType, QMetaType type) const
{
    const std::shared_ptr<const LineSource> source = m_source.lock();
    if (!source || !hasFormat(mimeType)) {
        return {};
    }
    if (type.id() == QMetaType::QString) {
        return SourceText(*source, m_from, m_to);
    }
    return SourceTextUtf8(*source, m_from, m_to);
}
