#pragma once

#include "util/Charset.h"

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

// Response bytes in any charset of the Encoding Standard to UTF-16 or to the ANSI code page (GB18030).
// UTF-8 and GB18030 go through the fast decoders of util/fast; the other multi-byte charsets through tables
// that iconv fills once (Big5, Shift_JIS, EUC-JP, EUC-KR) or through iconv itself (ISO-2022-JP); the
// single-byte ones through a 256-entry table iconv fills once. A byte-order mark of the charset at the
// start is no text and is left out.
//
// Bytes that name no character become U+FFFD and decoding goes on, measured as the Encoding Standard
// measures them: a lead byte with a trail byte that makes no character is one U+FFFD for both, except that
// an ASCII trail byte stands for itself; UTF-8 gives one U+FFFD per maximal ill-formed subpart; a lone
// UTF-16 surrogate is one U+FFFD. A body that ends inside a sequence gives one U+FFFD for the cut part,
// and nothing before it is lost.
//
// Writes at most bytes.size() + 1 units at `out` and returns how many it wrote.
size_t DecodeCharset(std::string_view bytes, Charset charset, char16_t* out);

// The same for bytes that stand past the start of a text (a row, a chunk, one character): there a byte-order mark
// is the character U+FEFF, which text joined from several files holds.
size_t DecodeCharsetPart(std::string_view bytes, Charset charset, char16_t* out);

std::u16string DecodeCharsetToUtf16(std::string_view bytes, Charset charset);
QString DecodeCharsetToQString(std::string_view bytes, Charset charset);
// GB18030 text, for the units that work on byte text. GB18030 and GBK bytes are returned as they are, and
// UTF-8 goes through DecodeUTF8String's decoder, so that what today's rule shows stays byte for byte.
std::string DecodeCharsetToAnsi(std::string_view bytes, Charset charset);
