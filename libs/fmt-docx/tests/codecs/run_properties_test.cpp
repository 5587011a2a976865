/*
 * Checks the run property codec three ways: the record and warnings read from w:rPr children, the
 * exact XML written from a record, and the record read back from that XML. The first two are
 * tables whose rows go through the small helpers read and write, which supply the w:rPr wrapper,
 * the warning context and the default theme colors. Records are compared whole, so a member that a
 * row leaves out is expected to be unset.
 */
#include "codec_fixtures.hpp"
#include "codecs/run_properties.hpp"

#include <gtest/gtest.h>

namespace fennory::docx {
namespace {

using fixtures::parse_fragment;
using fixtures::warning_texts;
using fixtures::written;
using model::Rgb;
using model::RunProperties;

// A silent drop is stated as empty props with an empty warning list, as in the row for w:bCs,
// w:lang and the like; an unexpected message fails the row as much as a wrong member.
struct ReadCase {
    const char* name;
    const char* xml; // children of w:rPr
    // Designated initializers must follow the order in which RunProperties declares its members,
    // not that of the XML: w:kern precedes w:spacing in one row, yet charSpacing is named before
    // kerning.
    RunProperties props;
    // Repeats are folded into one entry: two w:effect elements give a single text ending in (x2).
    std::vector<std::string> warnings;
};

// The children share one w:rPr, so a row can test what a later sibling does to an earlier one.
RunProperties read(const std::string& children, ImportWarnings& warnings) {
    return read_run_properties(parse_fragment("<w:rPr>" + children + "</w:rPr>"), "run", warnings);
}

// Unreadable values do not all end alike. A junk w:b still turns bold on, a junk w:vanish leaves
// hidden unset, and an unreadable second w:sz clears the size the first one set. A later w:rFonts
// with just an East Asian font, however, leaves the earlier font in place.
TEST(RunPropertiesRead, ChildrenToMembers) {
    using model::UnderlineStyle;
    // w:sz counts half-points and size hundredths of a point, so 24 becomes 24 * 50 = 1200 and a
    // w:szCs of 3 becomes 150. 4294967295 * 50 does not fit in 32 bits and is held at 4294967295.
    // The position stays in half-points, so 3pt becomes 6. Scale is kept within 1 to 600: 0 gives
    // 1 and 1000 gives 600. A w:szCs equal to w:sz leaves complexScriptSize unset, even when it
    // comes first.
    const ReadCase cases[] = {
        {"bold without val", "<w:b/>", {.bold = true}, {}},
        {"bold with junk is on", R"(<w:b w:val="maybe"/>)", {.bold = true}, {}},
        {"bold off", R"(<w:b w:val="false"/>)", {.bold = false}, {}},
        {"vanish junk unset", R"(<w:vanish w:val="maybe"/>)", {}, {}},
        {"vanish off", R"(<w:vanish w:val="0"/>)", {.hidden = false}, {}},
        {"toggles",
         "<w:i/><w:caps/><w:smallCaps/><w:strike/><w:dstrike/><w:outline/><w:rtl/>",
         {.italic = true,
          .strike = true,
          .smallCaps = true,
          .allCaps = true,
          .doubleStrike = true,
          .outline = true,
          .rtl = true},
         {}},
        {"flags",
         "<w:shadow/><w:emboss/><w:imprint/>",
         {.shadow = true, .emboss = true, .imprint = true},
         {}},
        {"size", R"(<w:sz w:val="24"/>)", {.size = 1200}, {}},
        {"size saturates", R"(<w:sz w:val="4294967295"/>)", {.size = 4294967295u}, {}},
        {"later unreadable size unsets", R"(<w:sz w:val="24"/><w:sz w:val="x"/>)", {}, {}},
        {"kern spacing",
         R"(<w:kern w:val="32"/><w:spacing w:val="-20"/>)",
         {.charSpacing = -20, .kerning = 32},
         {}},
        {"position", R"(<w:position w:val="-4"/>)", {.position = -4}, {}},
        {"position with unit", R"(<w:position w:val="3pt"/>)", {.position = 6}, {}},
        {"position junk", R"(<w:position w:val="up"/>)", {}, {}},
        {"scale percent", R"(<w:w w:val="150%"/>)", {.scale = 150}, {}},
        {"scale zero", R"(<w:w w:val="0"/>)", {.scale = 1}, {}},
        {"scale capped", R"(<w:w w:val="1000"/>)", {.scale = 600}, {}},
        {"vertAlign",
         R"(<w:vertAlign w:val="superscript"/>)",
         {.verticalAlign = model::RunVerticalAlign::superscript},
         {}},
        {"vertAlign junk", R"(<w:vertAlign w:val="high"/>)", {}, {}},
        {"underline no val", "<w:u/>", {.underline = UnderlineStyle::single}, {}},
        {"underline thick", R"(<w:u w:val="thick"/>)", {.underline = UnderlineStyle::single}, {}},
        {"underline heavy dash",
         R"(<w:u w:val="dashDotDotHeavy"/>)",
         {.underline = UnderlineStyle::dashed},
         {}},
        {"underline unknown",
         R"(<w:u w:val="foo"/>)",
         {.underline = UnderlineStyle::single},
         {"run: underline style foo read as single"}},
        {"colour", R"(<w:color w:val="FF0000"/>)", {.color = Rgb{0xFF, 0, 0}}, {}},
        {"highlight none beats exact shading",
         R"(<w:highlight w:val="none"/><w:shd w:fill="FFFF00"/>)",
         {.highlight = model::AutoColor{}},
         {}},
        {"shading approximated",
         R"(<w:shd w:val="clear" w:fill="D9D9D9"/>)",
         {.highlight = Rgb{0xC0, 0xC0, 0xC0}},
         {"run: run shading D9D9D9 approximated by highlight C0C0C0"}},
        {"auto shading ignored", R"(<w:shd w:fill="auto"/>)", {}, {}},
        {"unknown highlight",
         R"(<w:highlight w:val="orange"/>)",
         {},
         {"run: unknown highlight color orange dropped"}},
        {"highlight without val forgets earlier",
         R"(<w:highlight w:val="red"/><w:highlight/>)",
         {},
         {}},
        {"complex script",
         R"(<w:cs/><w:cs w:val="0"/>)",
         {},
         {"run: complex script run formatting dropped"}},
        {"ignored silently",
         R"(<w:bCs/><w:iCs/><w:lang w:val="de"/><w:noProof/><w:webHidden/>)",
         {},
         {}},
        // Arabic text drawn larger than the Latin beside it.
        {"complex-script size apart",
         R"(<w:sz w:val="22"/><w:szCs w:val="28"/>)",
         {.size = 1100, .complexScriptSize = 1400},
         {}},
        {"complex-script size alone", R"(<w:szCs w:val="3"/>)", {.complexScriptSize = 150}, {}},
        {"both sizes alike are one",
         R"(<w:szCs w:val="22"/><w:sz w:val="22"/>)",
         {.size = 1100},
         {}},
        {"dropped",
         R"(<w:rStyle w:val="X"/><w:effect w:val="blink"/><w:effect/>)",
         {},
         {"run: run property w:rStyle dropped", "run: run property w:effect dropped (x2)"}},
        {"theme font first",
         R"(<w:rFonts w:asciiTheme="minorHAnsi" w:ascii="Arial"/>)",
         {.font = model::ThemeFont{model::ThemeFontSlot::minorLatin}},
         {}},
        {"hAnsi named", R"(<w:rFonts w:hAnsi="Arial"/>)", {.font = model::NamedFont{"Arial"}}, {}},
        {"an unknown choice's fallback font",
         R"(<w:b/><mc:AlternateContent><mc:Choice Requires="w16se"><w:rFonts w:ascii="X"/>)"
         R"(</mc:Choice><mc:Fallback><w:rFonts w:ascii="Segoe UI Emoji"/></mc:Fallback>)"
         R"(</mc:AlternateContent><w:i/>)",
         {.font = model::NamedFont{"Segoe UI Emoji"}, .bold = true, .italic = true},
         {}},
        {"a known choice and a branch's own unknowns",
         R"(<mc:AlternateContent><mc:Choice Requires="w14"><w:rFonts w:ascii="Arial"/><w:foo/>)"
         R"(<mc:AlternateContent/></mc:Choice></mc:AlternateContent>)",
         {.font = model::NamedFont{"Arial"}},
         {"run: run property w:foo dropped", "run: run property mc:AlternateContent dropped"}},
        {"east asian only keeps earlier",
         R"(<w:rFonts w:ascii="Arial"/><w:rFonts w:eastAsia="MS Mincho"/>)",
         {.font = model::NamedFont{"Arial"}},
         {}},
    };
    for (const ReadCase& c : cases) {
        // A new collector for each row keeps one row's messages, and their repeat counts, out of
        // the next.
        ImportWarnings warnings;
        EXPECT_EQ(read(c.xml, warnings), c.props) << c.name;
        EXPECT_EQ(warning_texts(warnings), c.warnings) << c.name;
    }
}

// An omitted style writes no w:rStyle. If the record is empty too, the result is an empty string
// rather than an empty w:rPr, which the round trip below has to allow for.
std::string write(const RunProperties& props, std::optional<std::string_view> style = {}) {
    return written([&](ooxml::XmlWriter& w) {
        write_run_properties(w, props, core::default_theme_colors(), style);
    });
}

// Sizes are divided by 50 and rounded to the nearest half-point: 1175 / 50 = 23.5 gives 24 and
// 1174 / 50 = 23.48 gives 23. 4294967295 / 50 gives 85899346; adding 25 in 32 bits before dividing
// would wrap and give 0.
TEST(RunPropertiesWrite, ExactBytes) {
    const struct {
        const char* name;
        RunProperties props;
        std::optional<std::string_view> style;
        // Compared as text, so element order counts as much as content. Bold, italic and size
        // bring their complex-script twins w:bCs, w:iCs and w:szCs, and an explicit false is
        // written as 0 rather than left out.
        std::string xml;
    } cases[] = {
        {"empty", {}, {}, ""},
        {"style only", {}, "Strong", R"(<w:rPr><w:rStyle w:val="Strong"/></w:rPr>)"},
        {"bold off twice",
         {.bold = false},
         {},
         R"(<w:rPr><w:b w:val="0"/><w:bCs w:val="0"/></w:rPr>)"},
        {"size rounds half up",
         {.size = 1175},
         {},
         R"(<w:rPr><w:sz w:val="24"/><w:szCs w:val="24"/></w:rPr>)"},
        {"size rounds down",
         {.size = 1174},
         {},
         R"(<w:rPr><w:sz w:val="23"/><w:szCs w:val="23"/></w:rPr>)"},
        {"complex-script size apart",
         {.size = 1100, .complexScriptSize = 1400},
         {},
         R"(<w:rPr><w:sz w:val="22"/><w:szCs w:val="28"/></w:rPr>)"},
        {"complex-script size alone",
         {.complexScriptSize = 1400},
         {},
         R"(<w:rPr><w:szCs w:val="28"/></w:rPr>)"},
        {"size never overflows",
         {.size = 4294967295u},
         {},
         R"(<w:rPr><w:sz w:val="85899346"/><w:szCs w:val="85899346"/></w:rPr>)"},
        {"highlight nearest",
         {.highlight = Rgb{0x80, 0, 1}},
         {},
         R"(<w:rPr><w:highlight w:val="darkRed"/></w:rPr>)"},
        {"highlight none",
         {.highlight = model::AutoColor{}},
         {},
         R"(<w:rPr><w:highlight w:val="none"/></w:rPr>)"},
        {"theme font",
         {.font = model::ThemeFont{model::ThemeFontSlot::majorLatin}},
         {},
         R"(<w:rPr><w:rFonts w:asciiTheme="majorHAnsi" w:hAnsiTheme="majorHAnsi"/></w:rPr>)"},
        {"every member in order",
         {.font = model::NamedFont{"A&B"},
          .size = 2200,
          .bold = true,
          .italic = true,
          .underline = model::UnderlineStyle::wavy,
          .strike = true,
          .color = Rgb{1, 2, 3},
          .highlight = Rgb{0xFF, 0xFF, 0},
          .verticalAlign = model::RunVerticalAlign::subscript,
          .smallCaps = true,
          .allCaps = true,
          .doubleStrike = false,
          .charSpacing = -10,
          .scale = 90,
          .kerning = 28,
          .position = 2,
          .outline = true,
          .shadow = true,
          .emboss = true,
          .imprint = true,
          .hidden = true,
          .rtl = false},
         "S",
         R"(<w:rPr><w:rStyle w:val="S"/><w:rFonts w:ascii="A&amp;B" w:hAnsi="A&amp;B"/>)"
         R"(<w:b/><w:bCs/><w:i/><w:iCs/><w:caps/><w:smallCaps/><w:strike/><w:dstrike w:val="0"/>)"
         R"(<w:outline/><w:shadow/><w:emboss/><w:imprint/><w:vanish/><w:color w:val="010203"/>)"
         R"(<w:spacing w:val="-10"/><w:w w:val="90"/><w:kern w:val="28"/><w:position w:val="2"/>)"
         R"(<w:sz w:val="44"/><w:szCs w:val="44"/><w:highlight w:val="yellow"/><w:u w:val="wave"/>)"
         R"(<w:vertAlign w:val="subscript"/><w:rtl w:val="0"/></w:rPr>)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(write(c.props, c.style), c.xml) << c.name;
    // Called directly because its last argument adds w:hint, which none of the rows above expect.
    EXPECT_EQ(written([](ooxml::XmlWriter& w) { write_fonts(w, model::NamedFont{"X"}, true); }),
              R"(<w:rFonts w:ascii="X" w:hAnsi="X" w:hint="default"/>)");
}

// The values here are ones the XML holds exactly. A size of 1100 is 22 half-points and comes back
// unchanged, whereas 1175 would be written as 24 and read as 1200. Bold false, underline none and
// kerning 0 show that explicit values do not collapse into unset members.
TEST(RunPropertiesRoundTrip, ReadOfWrittenEqualsOriginal) {
    const RunProperties cases[] = {
        {},
        {.bold = false, .italic = true},
        {.font = model::ThemeFont{model::ThemeFontSlot::minorComplexScript}},
        {.font = model::NamedFont{"Times New Roman"}, .size = 1100, .color = model::AutoColor{}},
        {.underline = model::UnderlineStyle::none, .highlight = Rgb{0, 0, 0x80}},
        {.color = model::ThemeColor{model::ThemeColorSlot::accent5, -0.5},
         .verticalAlign = model::RunVerticalAlign::baseline},
        {.charSpacing = 40, .scale = 600, .kerning = 0, .position = -12, .hidden = false},
    };
    for (const RunProperties& props : cases) {
        const std::string xml = write(props);
        ImportWarnings warnings;
        // The empty record writes nothing, which leaves no element to parse, so an empty w:rPr
        // takes its place.
        const auto element = parse_fragment(xml.empty() ? "<w:rPr/>" : xml);
        EXPECT_EQ(read_run_properties(element, "run", warnings), props) << xml;
        EXPECT_EQ(warnings.size(), 0u) << xml;
    }
}

} // namespace
} // namespace fennory::docx
