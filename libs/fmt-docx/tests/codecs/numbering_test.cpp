/*
 * Pins the numbering codec in both directions, from a whole numbering part down to single levels,
 * bullet characters and format names. Reading yields a NumberingRead, made of the model and a list
 * of start overrides, and reports losses to an ImportWarnings; writing yields bytes, or nothing
 * when there is no list to store. Bullet text is translated between its stored and model forms
 * according to the level's font. The round-trip tests tie the halves together by reading back what
 * was written.
 */
#include "codec_fixtures.hpp"
#include "codecs/numbering.hpp"

#include <gtest/gtest.h>

namespace fennory::docx {
namespace {

using fixtures::warning_texts;
using model::Level;
using model::NumberFormat;

// Supplies the declaration and the root with its namespace, so tests pass only the children of
// w:numbering.
std::vector<std::uint8_t> bytes_of(std::string_view xml) {
    const std::string text =
        std::string(fixtures::xml_declaration) +
        R"(<w:numbering xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)" +
        std::string(xml) + "</w:numbering>";
    return {text.begin(), text.end()};
}

// A failed read is recorded as a test failure but still returns an empty result, so the caller's
// own ASSERT on sizes is what keeps it from indexing into nothing.
NumberingRead read(std::string_view xml, ImportWarnings& warnings) {
    auto read = read_numbering_part(bytes_of(xml), "/word/numbering.xml", warnings);
    EXPECT_TRUE(read.has_value()) << xml;
    return read ? std::move(*read) : NumberingRead{};
}

// One part mixes usable entries with several kinds of rejects. Some rejects are reported, and
// others vanish without a warning: level 9, the abstractNum without an id, num 0, the override for
// level 9, the override with no content, and the unknown w:other element.
TEST(NumberingPartRead, InstancesAbstractsAndWarnings) {
    ImportWarnings warnings;
    const auto result = read(
        R"(<w:abstractNum w:abstractNumId="4"><w:numStyleLink w:val="X"/>)"
        R"(<w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/></w:lvl>)"
        R"(<w:lvl w:ilvl="2"><w:numFmt w:val="chicago"/><w:legacy/></w:lvl><w:lvl w:ilvl="9"/></w:abstractNum>)"
        R"(<w:abstractNum w:abstractNumId="4"/><w:abstractNum/>)"
        R"(<w:num w:numId="1"><w:abstractNumId w:val="4"/>)"
        R"(<w:lvlOverride w:ilvl="3"><w:startOverride w:val="5"/></w:lvlOverride>)"
        R"(<w:lvlOverride w:ilvl="9"><w:startOverride w:val="5"/></w:lvlOverride>)"
        R"(<w:lvlOverride w:ilvl="1"/></w:num>)"
        R"(<w:num w:numId="0"><w:abstractNumId w:val="4"/></w:num>)"
        R"(<w:num w:numId="2"/><w:num w:numId="3"><w:abstractNumId w:val="5"/></w:num><w:other/>)",
        warnings);
    // The list is compared in order, so it also fixes that warnings follow the order of the
    // elements in the part.
    EXPECT_EQ(warning_texts(warnings),
              (std::vector<std::string>{
                  "/word/numbering.xml: numbering style links dropped",
                  "word/numbering.xml: number format chicago read as decimal",
                  "word/numbering.xml: list level property w:legacy dropped",
                  "/word/numbering.xml: duplicate abstractNum 4 dropped",
                  "/word/numbering.xml: num 2 without abstractNumId dropped",
                  "/word/numbering.xml: num 3 references missing abstractNum 5; dropped",
              }));
    ASSERT_EQ(result.numbering.abstracts.size(), 1u);
    const auto& levels = result.numbering.abstracts[0].levels;
    // Levels are stored by position. The input has levels 0 and 2, so the gap at 1 is closed with
    // a filler whose text counts its own level, "%2.".
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0].text, "%1.");
    EXPECT_EQ(levels[1], model::filler_level(1));
    EXPECT_EQ(levels[1].text, "%2.");
    EXPECT_EQ(levels[2].kind, NumberFormat::decimal);
    // A w:lvl without w:start begins at 0, whereas filler_level(0) is written with a start of 1 in
    // the ExactBytes test below.
    EXPECT_EQ(levels[2].start, 0u);
    ASSERT_EQ(result.numbering.defs.size(), 1u);
    const auto& def = result.numbering.defs[0];
    EXPECT_EQ(def.id, 1u);
    ASSERT_EQ(def.overrides.size(), 1u);
    EXPECT_EQ(def.overrides[0].level, 3);
    EXPECT_EQ(def.overrides[0].start, 5u);
    // The abstract has three levels, but the override addresses level 3, so the instance's own
    // list grows to four.
    EXPECT_EQ(def.levels.size(), 4u);
    // There are two entries here against one surviving def, so the two lists can't be walked in
    // parallel by index.
    ASSERT_EQ(result.start_overrides.size(), 2u);
    EXPECT_EQ(result.start_overrides[0],
              (NumStartOverrides{.numId = 1, .abstractNumId = 4, .levels = {3}}));
}

// Elements left unclosed fail the whole read with an Xml error instead of being turned into
// warnings.
TEST(NumberingPartRead, BrokenXmlIsTheError) {
    ImportWarnings warnings;
    const std::string broken = "<w:numbering><w:num>";
    const auto read =
        read_numbering_part({reinterpret_cast<const std::uint8_t*>(broken.data()), broken.size()},
                            "/word/numbering.xml", warnings);
    ASSERT_FALSE(read);
    EXPECT_TRUE(std::holds_alternative<DocxError::Xml>(read.error().kind));
}

// Passes on only the children of w:lvl, so the level's w:ilvl plays no part in what is read.
Level level_of(std::string_view children, ImportWarnings& warnings) {
    const auto root = fixtures::parse_fragment("<w:lvl>" + std::string(children) + "</w:lvl>");
    return read_numbering_level(root.children, warnings);
}

// One level sets all these members at once and must raise no warning, although w:hangingChars and
// the w:jc inside w:pPr have no effect on the result.
TEST(NumberingLevelRead, Members) {
    ImportWarnings warnings;
    const Level level = level_of(
        R"(<w:start w:val="3"/><w:numFmt w:val="bullet"/><w:lvlRestart w:val="12"/>)"
        R"(<w:pStyle w:val="List"/><w:isLgl w:val="x"/><w:suff w:val="space"/>)"
        R"(<w:lvlText w:val=")"
        "\xEF\x82\xB7"
        R"("/><w:lvlJc w:val="end"/>)"
        R"(<w:pPr><w:ind w:left="720" w:hangingChars="1" w:hanging="360"/><w:jc w:val="both"/></w:pPr>)"
        R"(<w:rPr><w:rFonts w:ascii="Symbol" w:hAnsi="Symbol" w:hint="default"/><w:b/></w:rPr>)",
        warnings);
    EXPECT_EQ(warnings.size(), 0u);
    EXPECT_EQ(level.start, 3u);
    EXPECT_EQ(level.kind, NumberFormat::bullet);
    // The stored 12 is capped at 9.
    EXPECT_EQ(level.restart, 9);
    EXPECT_EQ(level.style, "List");
    EXPECT_TRUE(level.legal);
    EXPECT_EQ(level.suffix, model::LevelSuffix::space);
    // The bullet is translated because the font is Symbol, yet w:rFonts comes after w:lvlText in
    // the input. The translation therefore has to wait until all children have been seen.
    EXPECT_EQ(level.text, "\xE2\x80\xA2");
    EXPECT_EQ(level.alignment, model::LevelAlignment::right);
    EXPECT_EQ(level.indent, (model::Indent{.left = 720, .hanging = 360}));
    EXPECT_EQ(level.font, model::FontFace{model::NamedFont{"Symbol"}});
    // The font is lifted out into level.font, so the run properties keep bold alone; leaving it in
    // both places would break this comparison.
    EXPECT_EQ(level.run, (model::RunProperties{.bold = true}));
}

// The font name selects the table without regard to case but must otherwise match in full:
// "SYMBOL" works, while "Symbol " with its trailing space and "Wingdings 2" get no table. Without
// a table, as for a theme font or no font, the text stays as stored.
TEST(SymbolBullets, TablesByFontAndBothDirections) {
    const struct {
        std::optional<model::FontFace> font;
        std::string stored;
        std::string model;
    } cases[] = {
        {model::NamedFont{"Symbol"}, "\xEF\x82\xB7", "\xE2\x80\xA2"},
        {model::NamedFont{"SYMBOL"}, "\xEF\x82\xB7", "\xE2\x80\xA2"},
        {model::NamedFont{"Wingdings"}, "\xEF\x82\xA7", "\xE2\x96\xAA"},
        {model::NamedFont{"Arial"}, "\xEF\x82\xB7", "\xEF\x82\xB7"},
        {model::NamedFont{"Symbol "}, "\xEF\x82\xB7", "\xEF\x82\xB7"},
        {model::NamedFont{"Wingdings 2"}, "\xEF\x82\xA7", "\xEF\x82\xA7"},
        {model::ThemeFont{}, "\xEF\x82\xB7", "\xEF\x82\xB7"},
        {std::nullopt, "\xEF\x82\xB7", "\xEF\x82\xB7"},
    };
    for (const auto& c : cases) {
        const auto table = bullet_table_for_font(c.font);
        const std::string read = table ? symbol_bullet_to_unicode(c.stored, *table) : c.stored;
        EXPECT_EQ(read, c.model) << c.stored;
        if (table) {
            // The reverse direction is checked only where a table exists, and must give back the
            // exact stored bytes.
            EXPECT_EQ(unicode_to_symbol_bullet(read, *table), c.stored);
        }
    }
    const auto wingdings = *bullet_table_for_font(model::NamedFont{"wingdings"});
    // The plain byte form reads too; unknown characters and bad bytes pass.
    EXPECT_EQ(symbol_bullet_to_unicode("l-\xFF", wingdings), "\xE2\x97\x8F-\xFF");
    // Writing is not a strict inverse for the plain form: "l" reads as this character, which is
    // written back as the three-byte form.
    EXPECT_EQ(unicode_to_symbol_bullet("\xE2\x97\x8F", wingdings), "\xEF\x81\xAC");
}

// An unknown name gives nullopt here; falling back to decimal and warning about it is left to the
// reading of the level, as the first test shows.
TEST(NumberFormats, NineNamesOthersWarn) {
    EXPECT_EQ(parse_number_format("decimalZero"), NumberFormat::decimalZero);
    EXPECT_EQ(parse_number_format("chicago"), std::nullopt);
    EXPECT_EQ(number_format_name(NumberFormat::none), "none");
}

std::string written_part(const model::Numbering& numbering) {
    const auto bytes = write_numbering_part(numbering, core::default_theme());
    if (!bytes) return "<none>";
    return std::string(bytes->begin(), bytes->end()).substr(fixtures::xml_declaration.size());
}

TEST(NumberingPartWrite, ExactBytes) {
    EXPECT_EQ(written_part({}), "<none>");
    // A default-constructed def with no abstracts beside it does not count as content, so there is
    // still no part.
    model::NumberingDef zero;
    EXPECT_EQ(written_part(model::Numbering{.defs = {zero}, .abstracts = {}}), "<none>");

    Level bullet;
    bullet.kind = NumberFormat::bullet;
    bullet.text = "\xE2\x80\xA2";
    bullet.font = model::NamedFont{"Symbol"};
    bullet.indent = model::Indent{.left = 720, .hanging = 360};
    bullet.run = model::RunProperties{.color = model::Rgb{1, 2, 3}};
    Level decimal = model::filler_level(0);
    decimal.alignment = model::LevelAlignment::right;
    decimal.suffix = model::LevelSuffix::nothing;
    decimal.legal = true;
    decimal.restart = 1;
    decimal.style = "H";

    model::Numbering numbering;
    numbering.abstracts.push_back({.id = 3, .levels = {bullet}});
    model::NumberingDef kept;
    kept.id = 1;
    kept.abstractId = 3;
    kept.overrides = {{.level = 0, .start = 4, .definition = std::nullopt}};
    numbering.defs.push_back(kept);
    model::NumberingDef own;
    own.id = 2;
    own.levels = {decimal};
    numbering.defs.push_back(own);
    model::resolve_numbering_instances(numbering);
    // Set again after resolving, so that num 2 reaches the writer with exactly this level,
    // whatever resolving left there.
    numbering.defs[1].levels = {decimal};

    // Num 1 points at the stored abstract 3 and adds only its start override. Num 2 carries levels
    // that no listed abstract has, so they are written as a new abstract under the next free id,
    // 4. All abstracts come before the first w:num, the bullet returns to its stored bytes because
    // its font is Symbol, and w:suff appears only for the level that changes it.
    EXPECT_EQ(
        written_part(numbering),
        R"(<w:numbering xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
        R"(<w:abstractNum w:abstractNumId="3"><w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="bullet"/>)"
        "<w:lvlText w:val=\"\xEF\x82\xB7\"/>"
        R"(<w:lvlJc w:val="left"/><w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr>)"
        R"(<w:rPr><w:rFonts w:ascii="Symbol" w:hAnsi="Symbol" w:hint="default"/><w:color w:val="010203"/></w:rPr></w:lvl></w:abstractNum>)"
        R"(<w:abstractNum w:abstractNumId="4"><w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/>)"
        R"(<w:lvlRestart w:val="1"/><w:pStyle w:val="H"/><w:isLgl/><w:suff w:val="nothing"/><w:lvlText w:val="%1."/><w:lvlJc w:val="right"/></w:lvl></w:abstractNum>)"
        R"(<w:num w:numId="1"><w:abstractNumId w:val="3"/><w:lvlOverride w:ilvl="0"><w:startOverride w:val="4"/></w:lvlOverride></w:num>)"
        R"(<w:num w:numId="2"><w:abstractNumId w:val="4"/></w:num></w:numbering>)");
}

// Covers a translated Wingdings bullet, an indent with w:firstLine, and an override that redefines
// a whole level instead of just its start.
TEST(NumberingPartRoundTrip, ReadOfWrittenEqualsOriginal) {
    ImportWarnings warnings;
    const auto first = read(
        R"(<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="bullet"/>)"
        R"(<w:lvlText w:val=")"
        "\xEF\x82\xA7"
        R"("/><w:rPr><w:rFonts w:ascii="Wingdings"/></w:rPr></w:lvl>)"
        R"(<w:lvl w:ilvl="1"><w:start w:val="2"/><w:numFmt w:val="lowerRoman"/><w:lvlText w:val="%2."/>)"
        R"(<w:pPr><w:ind w:left="1440" w:firstLine="10"/></w:pPr></w:lvl></w:abstractNum>)"
        R"(<w:num w:numId="7"><w:abstractNumId w:val="0"/><w:lvlOverride w:ilvl="1"><w:lvl w:ilvl="1"><w:numFmt w:val="none"/></w:lvl></w:lvlOverride></w:num>)",
        warnings);
    EXPECT_EQ(warnings.size(), 0u);
    const auto bytes = write_numbering_part(first.numbering, core::default_theme());
    ASSERT_TRUE(bytes);
    auto again = read_numbering_part(*bytes, "/word/numbering.xml", warnings);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->numbering, first.numbering);
    // A second write must repeat the first byte for byte, so saving an unchanged document again
    // does not alter the part.
    EXPECT_EQ(write_numbering_part(again->numbering, core::default_theme()), bytes);
}

// A file whose w:num elements are gone, or name only missing abstracts,
// still has its abstracts; the save must keep them, or the document the
// saved file opens as lacks them.
TEST(NumberingPartRoundTrip, AbstractsWithoutInstancesAreWritten) {
    ImportWarnings warnings;
    const auto first =
        read(R"(<w:abstractNum w:abstractNumId="2"><w:lvl w:ilvl="0"><w:numFmt w:val="bullet"/>)"
             R"(<w:lvlText w:val="-"/></w:lvl></w:abstractNum>)"
             R"(<w:num w:numId="1"><w:abstractNumId w:val="9"/></w:num>)",
             warnings);
    // Num 1 names abstract 9, which does not exist, so the instance is dropped while abstract 2
    // stays.
    ASSERT_TRUE(first.numbering.defs.empty());
    ASSERT_EQ(first.numbering.abstracts.size(), 1u);
    for (const bool with_unlisted_instance : {false, true}) {
        model::Numbering numbering = first.numbering;
        // The second pass adds a default def that the writer has to leave out: the part read back
        // must equal the model without it.
        if (with_unlisted_instance) numbering.defs.push_back(model::NumberingDef{});
        const auto bytes = write_numbering_part(numbering, core::default_theme());
        ASSERT_TRUE(bytes) << with_unlisted_instance;
        const auto again = read_numbering_part(*bytes, "/word/numbering.xml", warnings);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->numbering, first.numbering) << with_unlisted_instance;
    }
}

} // namespace
} // namespace fennory::docx
