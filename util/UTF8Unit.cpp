#include "util/UTF8Unit.h"

#include "util/fast/Utf8Decoder.h"
#include "util/fast/Utf8Validator.h"

#include <algorithm>
#include <cstdio>
#include <thread>

StringList SplitString(std::string_view text, std::string_view delimiter)
{
    StringList list;
    if (delimiter.empty()) {
        size_t start = 0;
        size_t i = 0;
        while (i < text.size()) {
            if (text[i] == '\r' || text[i] == '\n') {
                list.emplace_back(text.substr(start, i - start));
                // CR LF is one line end, so "a\r\n\r\nb" gives "a", "" and "b".
                i += (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
                start = i;
            } else {
                ++i;
            }
        }
        if (start < text.size()) {
            list.emplace_back(text.substr(start));
        }
        return list;
    }
    size_t start = 0;
    for (size_t found = text.find(delimiter); found != std::string_view::npos; found = text.find(delimiter, start)) {
        list.emplace_back(text.substr(start, found - start));
        start = found + delimiter.size();
    }
    // Only a non-empty rest is added: cut at ",", "a,,b" gives three entries but "a," just one.
    if (start < text.size()) {
        list.emplace_back(text.substr(start));
    }
    return list;
}

std::string JoinStrings(const StringList& list, uint32_t first, uint32_t last)
{
    if (list.empty()) {
        return {};
    }
    const uint32_t count = static_cast<uint32_t>(list.size());
    if (first >= count) {
        first = count - 1;
    }
    if (last >= count) {
        last = count - 1;
    }
    // A reversed range runs to the end of the list: of five entries, first 3 and last 1 give
    // entries 3 and 4.
    if (first > last) {
        last = count - 1;
    }
    std::string result;
    for (uint32_t i = first; i <= last; ++i) {
        result += list[i];
    }
    return result;
}

bool IsUTF8String(std::string_view text)
{
    // A large body is checked in pieces of a few megabytes at least, on up to eight threads.
    constexpr size_t kPieceBytes = size_t(4) << 20;
    constexpr unsigned kMostThreads = 8;
    static const utf8::Validator validator = utf8::FastestValidator();
    static const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
    const auto pieces = static_cast<unsigned>(std::min<size_t>(threads, text.size() / kPieceBytes));
    return pieces > 1 ? utf8::IsUtf8OnThreads(text, validator, pieces) : validator(text);
}

std::string DecodeUTF8String(std::string_view text)
{
    return utf8::DecodeToAnsi(text);
}

std::string FormatByteSize(int64_t count)
{
    char buffer[64];
    // Whole-number division picks the unit: 1536 becomes "1.50 KB ", while 1048575 is still below
    // one MB and prints as "1024.00 KB ". Negative counts are printed in bytes.
    if (count / 1073741824 > 0) {
        std::snprintf(buffer, sizeof buffer, "%.2f GB ", static_cast<double>(count) / 1073741824.0);
    } else if (count / 1048576 > 0) {
        std::snprintf(buffer, sizeof buffer, "%.2f MB ", static_cast<double>(count) / 1048576.0);
    } else if (count / 1024 > 0) {
        std::snprintf(buffer, sizeof buffer, "%.2f KB ", static_cast<double>(count) / 1024.0);
    } else {
        std::snprintf(buffer, sizeof buffer, "%lld Byte", static_cast<long long>(count));
    }
    return buffer;
}
