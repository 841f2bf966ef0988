// CookieTextUnit's tests: this file (cases) and CookieTextUnitFuzzTest.cpp (random inputs).
#include "util/CookieTextUnit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row of the extraction table: a raw header block and the exact string expected from it,
// closing semicolon included.
struct Extraction
{
    // Becomes part of the googletest name, so it has to be unique within the table and made of
    // letters, digits and underscores.
    const char* name;
    // A std::string rather than a char pointer, so that a row can carry a NUL byte by giving an
    // explicit length.
    std::string headerBlock;
    std::string expected;
};

class ExtractSetCookiesCases : public testing::TestWithParam<Extraction>
{ };

TEST_P(ExtractSetCookiesCases, CollectsTheCookiePieces)
{
    EXPECT_EQ(ExtractSetCookies(GetParam().headerBlock), GetParam().expected);
}

// The rows fix these rules. A line ends at CRLF only, and its prefix matches in any case but needs
// the blank after the colon. A piece is dropped when it has no value, when its name is a known
// attribute such as Path or Max-Age, or when it holds CR, LF or NUL. SameSite and Version pass
// like cookies. In names_not_trimmed one of the two blanks belongs to the separator and the other
// stays in the name, so the piece is not recognised as the path attribute.
INSTANTIATE_TEST_SUITE_P(
    HeaderBlocks, ExtractSetCookiesCases,
    testing::Values(
        Extraction{"empty_block", "", ""},
        Extraction{"no_set_cookie_lines", "Content-Type: text/html\r\nContent-Length: 3\r\n", ""},
        Extraction{"attributes_left_out",
                   "Set-Cookie: id=7; Path=/; Expires=Wed, 01 Jan 2031 00:00:00 GMT; HttpOnly\r\n", "id=7;"},
        Extraction{"attribute_names_in_any_case",
                   "Set-Cookie: id=7; PATH=/; expires=x; DoMaIn=a.b; SECURE=1; Max-Age=60\r\n", "id=7;"},
        Extraction{"no_blank_after_colon", "Set-Cookie:id=7\r\n", ""},
        Extraction{"prefix_in_capitals", "SET-COOKIE: id=7\r\n", "id=7;"},
        Extraction{"empty_cookie_text_then_more_lines", "Set-Cookie: \r\nSet-Cookie: b=2\r\n", "b=2;"},
        Extraction{"empty_value_dropped", "Set-Cookie: a=; b=2\r\n", "b=2;"},
        Extraction{"two_lines_in_order", "Set-Cookie: a=1\r\nX: y\r\nSet-Cookie: b=2\r\n", "a=1; b=2;"},
        Extraction{"last_line_without_line_break", "Date: x\r\nSet-Cookie: a=1", "a=1;"},
        Extraction{"flags_without_value_dropped", "Set-Cookie: a=1; Secure; HttpOnly\r\n", "a=1;"},
        Extraction{"empty_name_taken", "Set-Cookie: =value\r\n", "=value;"},
        Extraction{"second_equals_sign_kept", "Set-Cookie: a=b=c\r\n", "a=b=c;"},
        Extraction{"other_attributes_taken", "Set-Cookie: a=1; SameSite=Lax; Version=1\r\n",
                   "a=1; SameSite=Lax; Version=1;"},
        Extraction{"names_not_trimmed", "Set-Cookie: a=1;  path=/\r\n", "a=1;  path=/;"},
        Extraction{"semicolon_not_doubled", "Set-Cookie: a=1;\r\n", "a=1;"},
        Extraction{"duplicates_kept", "Set-Cookie: a=1\r\nSet-Cookie: a=1\r\n", "a=1; a=1;"},
        Extraction{"status_line_and_short_lines", "HTTP/1.1 200 OK\r\nA\r\n\r\nSet-Cookie: a=1\r\n", "a=1;"},
        // 名=值 in GBK, and a lead byte whose trail byte is an equals sign
        Extraction{"bytes_above_7f", "Set-Cookie: \xC3\xFB=\xD6\xB5; \x81=\xFF\r\n", "\xC3\xFB=\xD6\xB5; \x81=\xFF;"},
        Extraction{"bare_lf_piece_left_out", "Set-Cookie: a=1\nX-Injected: 1; b=2\r\n", "b=2;"},
        Extraction{"bare_cr_piece_left_out", "Set-Cookie: a=1\r; b=2\r\n", "b=2;"},
        Extraction{"nul_piece_left_out", std::string("Set-Cookie: a=\0x; b=2\r\n", 23), "b=2;"},
        Extraction{"lf_only_block_is_one_line", "Set-Cookie: a=1\nSet-Cookie: b=2\n", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// One row of the merge table. The expected value has no closing semicolon, unlike the extractor's
// output, which may be passed in as newCookies.
struct Merge
{
    const char* name;
    std::string newCookies;
    std::string oldValue;
    std::string expected;
};

class MergeCookiesCases : public testing::TestWithParam<Merge>
{ };

TEST_P(MergeCookiesCases, SortsAndDeduplicatesPieces)
{
    EXPECT_EQ(MergeCookies(GetParam().newCookies, GetParam().oldValue), GetParam().expected);
}

// Old and new pieces are sorted together without regard to case, and two pieces are duplicates
// only when name and value both agree in that way. So sid=1 and sid=2 stay side by side, while a
// new SID=abc replaces an old sid=ABC. Between twins inside the old value the first is kept: A=1;
// a=1 gives A=1. Old pieces do not pass the extractor's line break filter.
INSTANTIATE_TEST_SUITE_P(
    Values, MergeCookiesCases,
    testing::Values(Merge{"both_empty", "", "", ""}, Merge{"new_into_empty_value", "b=2; a=1;", "", "a=1; b=2"},
                    Merge{"old_alone_resorted", "", "b=2; a=1;", "a=1; b=2"},
                    Merge{"new_value_for_same_name_kept_beside_old", "sid=2;", "sid=1", "sid=1; sid=2"},
                    Merge{"both_pairs_sorted", "sid=2;", "sid=1; lang=zh", "lang=zh; sid=1; sid=2"},
                    Merge{"case_of_response_wins", "SID=abc;", "sid=ABC", "SID=abc"},
                    Merge{"first_of_old_case_twins_wins", "", "A=1; a=1", "A=1"},
                    Merge{"trailing_semicolon_of_old_value_dropped", "b=2;", "a=1;", "a=1; b=2"},
                    Merge{"new_without_semicolon", "b=2", "a=1", "a=1; b=2"},
                    Merge{"ordering_ignores_case", "B=2;", "c=3; a=1", "a=1; B=2; c=3"},
                    Merge{"empty_pieces_skipped", "", "a=1; ; b=2", "a=1; b=2"},
                    Merge{"exact_duplicates_once", "a=1; a=1;", "a=1", "a=1"},
                    Merge{"old_pieces_kept_as_they_are", "", "flag; a=1", "a=1; flag"},
                    Merge{"old_pieces_with_line_breaks_not_filtered", "", "a=1\nb", "a=1\nb"},
                    // 名=2 and 名=1 in GBK: their order holds under every locale
                    Merge{"chinese_names", "\xC3\xFB=2;", "\xC3\xFB=1", "\xC3\xFB=1; \xC3\xFB=2"},
                    Merge{"only_separator_left_over", "", ";", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Chains the two functions, so a change to the separator or the closing semicolon in one of them
// shows up here.
TEST(CookieSynchronisation, ExtractedCookiesMergeIntoTheRow)
{
    const std::string collected
        = ExtractSetCookies("HTTP/1.1 200 OK\r\nSet-Cookie: SID=abc; Path=/\r\nSet-Cookie: n=1; HttpOnly\r\n");
    // An ASSERT, because the merge result below says nothing useful once its input is wrong.
    ASSERT_EQ(collected, "SID=abc; n=1;");
    EXPECT_EQ(MergeCookies(collected, "sid=ABC; lang=zh;"), "lang=zh; n=1; SID=abc");
}

} // namespace
