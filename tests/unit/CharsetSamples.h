/*
 * Pairs encoded bytes with the text they stand for, one row per charset, so that tests can feed
 * real text of a charset to the counter and the decoder. The array is an inline constant, so
 * several test files may include it and still share one definition. Its strings are built at
 * program start, so read it from test bodies, not from another global's initialiser. Iso8859_8I
 * and XUserDefined have no row, so a test that must reach every charset needs its own loop over
 * the enumeration.
 */
#pragma once

#include "util/Charset.h"

#include <string>

// One short text in each charset on offer, as bytes and as UTF-8.
namespace charset_samples {

// Rows are filled by position, so a new field belongs at the end or every row has to change with
// it.
struct Sample
{
    Charset charset;
    // Built with an explicit length because the UTF-16 rows contain zero bytes. In the Utf16Le row
    // 2D 4E is U+4E2D, and the space is 20 00: without the length 10 the string would stop after
    // five bytes.
    std::string bytes;
    // The same text in UTF-8, from a u8 literal. Such a literal converts to const char* up to
    // C++17; from C++20 on its type is char8_t and the rows would not compile.
    const char* utf8;
};

// Samples encoded by Python's codecs, not by the iconv tables the decoders come from.
inline const Sample kSamples[] = {
    {Charset::Utf8,
     std::string("\xE4\xB8\xAD\xE6\x96\x87\x20\xC3\x9C\x6E\xC3\xAF\x63\xC3\xB6\x64\xC3\xA9\x20\xF0\x9F\x98\x80", 23),
     u8"中文 Ünïcödé 😀"},
    {Charset::Gb18030, std::string("\xBC\xF2\xCC\xE5\xD6\xD0\xCE\xC4\x20\xA2\xE3", 11), u8"简体中文 €"},
    {Charset::Gbk, std::string("\xBC\xF2\xCC\xE5\xD6\xD0\xCE\xC4", 8), u8"简体中文"},
    {Charset::Big5, std::string("\xC1\x63\xC5\xE9\xA4\xA4\xA4\xE5", 8), u8"繁體中文"},
    {Charset::ShiftJis,
     std::string("\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67\x20\xB6\xC0\xB6\xC5", 21),
     u8"日本語のテキスト ｶﾀｶﾅ"},
    {Charset::EucJp, std::string("\xC6\xFC\xCB\xDC\xB8\xEC\xA4\xCE\xA5\xC6\xA5\xAD\xA5\xB9\xA5\xC8", 16),
     u8"日本語のテキスト"},
    {Charset::Iso2022Jp,
     std::string("\x1B\x24\x42\x46\x7C\x4B\x5C\x38\x6C\x1B\x28\x42\x20\x41\x42\x43\x20\x1B\x24\x42\x25\x46\x25\x2D\x25"
                 "\x39\x25\x48\x1B\x28\x42",
                 31),
     u8"日本語 ABC テキスト"},
    {Charset::EucKr, std::string("\xC7\xD1\xB1\xB9\xBE\xEE\x20\xC5\xD8\xBD\xBA\xC6\xAE", 13), u8"한국어 텍스트"},
    {Charset::Utf16Le, std::string("\x2D\x4E\x87\x65\x20\x00\x3D\xD8\x00\xDE", 10), u8"中文 😀"},
    {Charset::Utf16Be, std::string("\x4E\x2D\x65\x87\x00\x20\xD8\x3D\xDE\x00", 10), u8"中文 😀"},
    {Charset::Windows1250, std::string("\x5A\x61\xBF\xF3\xB3\xE6\x20\x67\xEA\x9C\x6C\xB9", 12), u8"Zażółć gęślą"},
    {Charset::Windows1251, std::string("\xD0\xF3\xF1\xF1\xEA\xE8\xE9\x20\xF2\xE5\xEA\xF1\xF2", 13), u8"Русский текст"},
    {Charset::Windows1252, std::string("\x43\x61\x66\xE9\x20\x93\x71\x75\x6F\x74\x65\x64\x94\x20\x80", 15),
     u8"Café “quoted” €"},
    {Charset::Windows1253, std::string("\xC5\xEB\xEB\xE7\xED\xE9\xEA\xDC", 8), u8"Ελληνικά"},
    {Charset::Windows1254, std::string("\x54\xFC\x72\x6B\xE7\x65\x20\xF0\xFD\xFE", 10), u8"Türkçe ğış"},
    {Charset::Windows1255, std::string("\xF2\xE1\xF8\xE9\xFA", 5), u8"עברית"},
    {Charset::Windows1256, std::string("\xC7\xE1\xDA\xD1\xC8\xED\xC9", 7), u8"العربية"},
    {Charset::Windows1257, std::string("\x4C\x69\x65\x74\x75\x76\x69\xF8\x20\xE0\xE8\xE6", 12), u8"Lietuvių ąčę"},
    {Charset::Windows1258, std::string("\x56\x69\xEA\x74\x20\x4E\x61\x6D\x20\xF0\xF4\xCC\x6E\x67", 14),
     u8"Viêt Nam đồng"},
    {Charset::Windows874, std::string("\xC0\xD2\xC9\xD2\xE4\xB7\xC2", 7), u8"ภาษาไทย"},
    {Charset::Iso8859_2, std::string("\x5A\x61\xBF\xF3\xB3\xE6\x20\x67\xEA\xB6\x6C\xB1", 12), u8"Zażółć gęślą"},
    {Charset::Iso8859_5, std::string("\xC0\xE3\xE1\xE1\xDA\xD8\xD9", 7), u8"Русский"},
    {Charset::Iso8859_7, std::string("\xC5\xEB\xEB\xE7\xED\xE9\xEA\xDC", 8), u8"Ελληνικά"},
    {Charset::Iso8859_15, std::string("\xBC\x75\x76\x72\x65\x20\xA4", 7), u8"Œuvre €"},
    {Charset::Koi8R, std::string("\xF2\xD5\xD3\xD3\xCB\xC9\xCA\x20\xD4\xC5\xCB\xD3\xD4", 13), u8"Русский текст"},
    {Charset::Koi8U, std::string("\xF5\xCB\xD2\xC1\xA7\xCE\xD3\xD8\xCB\xC1\x20\xAD", 12), u8"Українська ґ"},
    {Charset::Ibm866, std::string("\x90\xE3\xE1\xE1\xAA\xA8\xA9", 7), u8"Русский"},
    {Charset::Macintosh, std::string("\x43\x61\x66\x8E\x20\xA7", 6), u8"Café ß"},
    {Charset::XMacCyrillic, std::string("\x90\xF3\xF1\xF1\xEA\xE8\xE9", 7), u8"Русский"},
};

} // namespace charset_samples
