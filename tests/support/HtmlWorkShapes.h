#pragma once

#include <string>
#include <vector>

// Inputs that make an HTML tree builder do more work than the text is long: products of its limits
// (formatting elements reopened at every block times their attributes, clones of the adoption
// agency, attribute comparisons of the "Noah's Ark" clause, merges into <html>), tags that build
// several nodes, dense markup, comments. Each is a head, a piece repeated up to the wanted size,
// and nothing after it. Shared by the work test and bench/html_work_bench.

namespace HtmlWorkShapes {

struct Shape
{
    const char* name;
    std::string head;
    std::string (*piece)(size_t index);
};

inline std::string attributes(size_t count, const std::string& value)
{
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += " a" + std::to_string(i) + "=" + value;
    }
    return text;
}

// count formatting start tags, each with its own attribute values, so that none is equal to another.
inline std::string distinctFormatting(size_t count, size_t attributeCount, const char* name = "b")
{
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += std::string("<") + name + attributes(attributeCount, std::to_string(i)) + ">";
    }
    return text;
}

inline std::string everyFormattingName(size_t copies, size_t attributeCount)
{
    const char* const names[]
        = {"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt", "u"};
    std::string text;
    for (const char* name : names) {
        for (size_t i = 0; i < copies; ++i) {
            text += std::string("<") + name + attributes(attributeCount, "v") + ">";
        }
    }
    return text;
}

inline std::string repeated(const std::string& text, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        out += text;
    }
    return out;
}

inline std::vector<Shape> all()
{
    return {
        {"formatting_64x63_then_p_x", "<p>" + distinctFormatting(64, 63), [](size_t) { return std::string("<p>x"); }},
        {"formatting_8x16_then_p_x", "<p>" + distinctFormatting(8, 16), [](size_t) { return std::string("<p>x"); }},
        {"noahs_ark_every_name_x4", "<p>" + everyFormattingName(4, 40), [](size_t) { return std::string("<p>x"); }},
        {"formatting_then_foster_parented_text", "<!DOCTYPE html><p>" + distinctFormatting(64, 63) + "</p>",
         [](size_t) { return std::string("<table>x</table>"); }},
        // The parser ignores table parts outside a table: no marker stops the reopening.
        {"formatting_then_cell_outside_a_table", "<p>" + distinctFormatting(64, 63) + "<td>",
         [](size_t) { return std::string("<p>x"); }},
        {"formatting_then_select", "<p>" + distinctFormatting(64, 63),
         [](size_t) { return std::string("<p><select>"); }},
        {"formatting_then_template", "<p>" + distinctFormatting(64, 63),
         [](size_t) { return std::string("<p><template>t</template>x"); }},
        {"formatting_then_div_x", "<p>" + distinctFormatting(64, 63),
         [](size_t) { return std::string("<div>x</div>"); }},
        {"adoption_agency_across_blocks", "<p>" + distinctFormatting(60, 63),
         [](size_t i) { return "<b c=" + std::to_string(i) + "><div>x</b>y</div>"; }},
        {"adoption_agency_nested_formatting", "",
         [](size_t) {
             static const std::string piece = distinctFormatting(1, 63, "b") + distinctFormatting(1, 63, "i")
                 + distinctFormatting(1, 63, "u") + distinctFormatting(1, 63, "s") + repeated("<div>", 8) + "x</b>"
                 + repeated("</div>", 8) + "</u></i></s>";
             return piece;
         }},
        {"noahs_ark_comparisons", "<p>" + distinctFormatting(63, 63),
         [](size_t) {
             static const std::string piece = "<b" + attributes(63, "0") + " z=1></b>";
             return piece;
         }},
        {"formatting_in_foreign_content", "<svg>",
         [](size_t i) { return "<font color=" + std::to_string(i % 64) + ">x<svg>"; }},
        {"isindex", "", [](size_t) { return std::string("<isindex>"); }},
        {"divs_255_then_p_x", repeated("<div>", 255), [](size_t) { return std::string("<p>x"); }},
        // Before each character the parser looks for the last formatting element from the bottom up.
        {"text_below_formatting_on_a_deep_stack", repeated("<div>", 254) + "<b>",
         [](size_t) { return std::string("x "); }},
        {"unclosed_a_x", "", [](size_t) { return std::string("<a>x"); }},
        {"unclosed_nobr_x", "", [](size_t) { return std::string("<nobr>x"); }},
        {"flat_p_x", "", [](size_t) { return std::string("<p>x"); }},
        {"end_tags_p", "", [](size_t) { return std::string("</p>"); }},
        {"br", "", [](size_t) { return std::string("<br>"); }},
        {"table_cells", "<table><tr>", [](size_t) { return std::string("<td>x"); }},
        {"tables_in_cells_closed", "", [](size_t) { return std::string("<table><td>x</table>"); }},
        {"svg_attribute_adjustment", "<svg>",
         [](size_t) {
             static const std::string piece = "<g" + attributes(63, "1") + "></g>";
             return piece;
         }},
        {"math_attribute_adjustment", "<math>",
         [](size_t) {
             static const std::string piece = "<mi definitionurl=x" + attributes(62, "1") + "></mi>";
             return piece;
         }},
        {"html_attribute_merges", "<html" + attributes(256, "v") + ">",
         [](size_t) {
             static const std::string piece = "<html" + attributes(64, "v") + "><body" + attributes(64, "v") + ">";
             return piece;
         }},
        {"frameset_frames", "<frameset>", [](size_t) { return std::string("<frame>"); }},
        {"formatting_then_plaintext", "<p>" + distinctFormatting(64, 63) + "<p><plaintext>",
         [](size_t) { return std::string("<p>x"); }},
        {"empty_comments", "", [](size_t) { return std::string("<!---->"); }},
        {"abrupt_comments", "", [](size_t i) { return std::string(i % 2 ? "<!-->" : "<!--->"); }},
        {"comments_with_bang_end", "", [](size_t) { return std::string("<!--x--!>"); }},
        {"unterminated_comment", "<!--", [](size_t) { return std::string("- -> x"); }},
        {"bogus_comments", "", [](size_t) { return std::string("</ x><?y>"); }},
        {"doctype_like", "", [](size_t) { return std::string("<!x>"); }},
        {"cdata_in_svg", "<svg>", [](size_t) { return std::string("<![CDATA[x]]>"); }},
        {"unclosed_quote_attribute", "<p a=\"", [](size_t) { return std::string("<b>x"); }},
        {"unclosed_script", "<script>", [](size_t) { return std::string("</scrip <!-- <script> x"); }},
        {"unclosed_textarea", "<textarea>", [](size_t) { return std::string("</textare</"); }},
    };
}

// An ordinary listing with two comments around every item, as templates leave them.
inline std::string commentedListing(size_t size)
{
    std::string html = "<!DOCTYPE html><html><head><title>t</title><style>p{}</style></head><body><ul>";
    for (size_t i = 0; html.size() < size; ++i) {
        html += "<!-- item " + std::to_string(i) + " --><li class=\"item\"><h3><a href=\"/i/" + std::to_string(i)
            + "\">Item " + std::to_string(i) + "</a></h3><p>Some <b>bold</b> and <i>italic</i> text, "
            + "<span class=\"price\">$" + std::to_string(i % 100) + "</span></p></li><!-- /item -->\n";
    }
    return html + "</ul></body></html>";
}

inline std::string make(const Shape& shape, size_t size)
{
    std::string html = shape.head;
    for (size_t i = 0; html.size() < size; ++i) {
        html += shape.piece(i);
    }
    return html;
}

} // namespace HtmlWorkShapes
