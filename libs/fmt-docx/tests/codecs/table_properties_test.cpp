/*
 * Tests that table properties of a word-processing document survive the way from XML to the model
 * and back: widths, borders, cell margins, floating position and look flags, then the table, row
 * and cell sets built from them. Most tests parse a fragment, compare the model value, write that
 * value and compare the text or read it once more. Input may use aliases, units and bad numbers
 * while output has a single spelling, so the written text can differ from the input although the
 * model value must not. Border and row elements that the model cannot hold are reported in an
 * ImportWarnings list which the caller passes in.
 */
#include "codec_fixtures.hpp"
#include "codecs/table_properties.hpp"

#include <gtest/gtest.h>

namespace fennory::docx {
namespace {

using fixtures::parse_fragment;
using fixtures::warning_texts;
using fixtures::written;
using model::TableWidth;

// A missing type counts as twips and a missing number as 0, so the bare element gives 0 twips and
// not an absent width. Lengths may carry a unit: 2.5in is 2.5 * 1440 = 3600. Percentages are held
// in fiftieths of a percent, so "50 %" becomes 50 * 50 = 2500, the same as the plain number 2500,
// and values outside 0 to 65535 are clamped. An unreadable number or the type nil gives nullopt,
// while auto ignores its number.
TEST(TableWidthCodec, ReadTypesAndNumbers) {
    const struct {
        const char* xml;
        std::optional<TableWidth> width;
    } cases[] = {
        {"<w:tblW/>", model::TwipsWidth{0}},
        {R"(<w:tblW w:w="2.5in" w:type="dxa"/>)", model::TwipsWidth{3600}},
        {R"(<w:tblW w:w="x" w:type="dxa"/>)", std::nullopt},
        {R"(<w:tblW w:w=" 50 % " w:type="pct"/>)", model::PctWidth{2500}},
        {R"(<w:tblW w:w="2500" w:type="pct"/>)", model::PctWidth{2500}},
        {R"(<w:tblW w:w="-5" w:type="pct"/>)", model::PctWidth{0}},
        {R"(<w:tblW w:w="1e9" w:type="pct"/>)", model::PctWidth{65535}},
        {R"(<w:tblW w:w="half" w:type="pct"/>)", std::nullopt},
        {R"(<w:tblW w:w="999" w:type="auto"/>)", model::AutoWidth{}},
        {R"(<w:tblW w:w="0" w:type="nil"/>)", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_table_width(parse_fragment(c.xml)), c.width) << c.xml;
}

// Auto is written with an explicit 0, twips keep a negative sign, and percentages go out as plain
// fiftieths without a percent sign. The element name is an argument, and the reader takes tblW and
// tcW alike.
TEST(TableWidthCodec, WriteAndReadBack) {
    const struct {
        TableWidth width;
        std::string xml;
    } cases[] = {
        {model::AutoWidth{}, R"(<w:tcW w:w="0" w:type="auto"/>)"},
        {model::TwipsWidth{-20}, R"(<w:tcW w:w="-20" w:type="dxa"/>)"},
        {model::PctWidth{5000}, R"(<w:tcW w:w="5000" w:type="pct"/>)"},
    };
    for (const auto& c : cases) {
        const auto xml =
            written([&](ooxml::XmlWriter& w) { write_table_width(w, "w:tcW", c.width); });
        EXPECT_EQ(xml, c.xml);
        EXPECT_EQ(read_table_width(parse_fragment(xml)), c.width) << xml;
    }
}

TEST(TableBordersCodec, SidesAliasesAndDropped) {
    ImportWarnings warnings;
    // The start and end elements are aliases of left and right. A border size is in eighths of a
    // point, so 4 is half a point, or 10 twips.
    const auto borders = read_table_borders(
        parse_fragment(
            R"(<w:tcBorders><w:start w:val="single" w:sz="4"/><w:end w:val="nil"/>)"
            R"(<w:tl2br w:val="single"/><w:tl2br w:val="double"/><w:insideV/></w:tcBorders>)"),
        "table cell", warnings);
    // Stops the test on an absent result, because the lines below dereference it.
    ASSERT_TRUE(borders);
    EXPECT_EQ(borders->left, (model::BorderSide{.width = 10}));
    // A nil border is a side that is present with style none. It must stay distinct from an unset
    // side, which the writer leaves out.
    EXPECT_EQ(borders->right, (model::BorderSide{.style = model::BorderStyle::none}));
    // An element without attributes still sets the side, with default values.
    EXPECT_EQ(borders->insideV, model::BorderSide{});
    EXPECT_FALSE(borders->top);
    // Repeated drops of the same element are merged into one text with a count instead of two
    // entries.
    EXPECT_EQ(warning_texts(warnings),
              std::vector<std::string>{"table cell: border w:tl2br dropped (x2)"});

    // With no side at all the result is nullopt, not an empty set of borders.
    EXPECT_EQ(read_table_borders(parse_fragment("<w:tblBorders/>"), "t", warnings), std::nullopt);

    // Writing uses left and right in place of the aliases, skips unset sides such as top, and
    // turns the width of 10 twips back into size 4.
    const auto xml = written([&](ooxml::XmlWriter& w) {
        write_table_borders(w, "w:tblBorders", *borders, core::default_theme_colors());
    });
    EXPECT_EQ(xml,
              R"(<w:tblBorders><w:left w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"
              R"(<w:right w:val="nil" w:sz="0" w:space="0" w:color="auto"/>)"
              R"(<w:insideV w:val="single" w:sz="0" w:space="0" w:color="auto"/></w:tblBorders>)");
    EXPECT_EQ(read_table_borders(parse_fragment(xml), "t", warnings), borders);
}

// Only twips are kept, and a side without a type counts as twips. In the second case the later
// left margin in percent clears the earlier 10 twips, so only top = 7 remains. When no side is
// usable, as in the last case, the whole set is nullopt. Output has the fixed order top, left,
// bottom, right, whatever the input order was.
TEST(CellMarginsCodec, TwipsSidesOnly) {
    const struct {
        const char* xml;
        std::optional<model::CellMargins> margins;
        std::string written;
    } cases[] = {
        {R"(<w:tcMar><w:top w:w="10" w:type="dxa"/><w:start w:w="20"/><w:end w:w="5" w:type="dxa"/><w:bottom w:w="1" w:type="dxa"/></w:tcMar>)",
         model::CellMargins{.top = 10, .left = 20, .bottom = 1, .right = 5},
         R"(<w:tcMar><w:top w:w="10" w:type="dxa"/><w:left w:w="20" w:type="dxa"/><w:bottom w:w="1" w:type="dxa"/><w:right w:w="5" w:type="dxa"/></w:tcMar>)"},
        {R"(<w:tcMar><w:left w:w="10" w:type="dxa"/><w:left w:w="50" w:type="pct"/><w:top w:w="7"/></w:tcMar>)",
         model::CellMargins{.top = 7}, R"(<w:tcMar><w:top w:w="7" w:type="dxa"/></w:tcMar>)"},
        {R"(<w:tcMar><w:left w:type="auto"/><w:foo/></w:tcMar>)", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const auto margins = read_cell_margins(parse_fragment(c.xml));
        EXPECT_EQ(margins, c.margins) << c.xml;
        EXPECT_EQ(written([&](ooxml::XmlWriter& w) {
                      // An absent set is written as a default one, and that must yield no element
                      // at all, hence the empty text in the last case.
                      write_cell_margins(w, "w:tcMar", margins.value_or(model::CellMargins{}));
                  }),
                  c.written);
    }
}

// The vertical word top is also accepted for the horizontal spec: it is read as the neutral value
// start and written back as left. The length 1in becomes 1440 twips, and the unreadable
// bottomFromText is left unset, so it is missing from the output.
TEST(TablePositionCodec, ReadAndWrite) {
    const struct {
        const char* xml;
        model::TablePosition position;
        std::string written;
    } cases[] = {
        {"<w:tblpPr/>", model::TablePosition{}, "<w:tblpPr/>"},
        {R"(<w:tblpPr w:tblpXSpec="top" w:tblpYSpec="bottom" w:horzAnchor="page" w:vertAnchor="text" w:tblpX="1in" w:tblpY="-20" w:leftFromText="180" w:bottomFromText="x"/>)",
         model::TablePosition{.leftFromText = 180,
                              .horzAnchor = model::TableAnchor::page,
                              .vertAnchor = model::TableAnchor::text,
                              .x = 1440,
                              .xSpec = model::PositionSpec::start,
                              .y = -20,
                              .ySpec = model::PositionSpec::end},
         R"(<w:tblpPr w:leftFromText="180" w:vertAnchor="text" w:horzAnchor="page" w:tblpXSpec="left" w:tblpX="1440" w:tblpYSpec="bottom" w:tblpY="-20"/>)"},
    };
    for (const auto& c : cases) {
        const auto position = read_table_position(parse_fragment(c.xml));
        EXPECT_EQ(position, c.position) << c.xml;
        EXPECT_EQ(written([&](ooxml::XmlWriter& w) { write_table_position(w, position); }),
                  c.written);
    }
    // Overlap is not an attribute of the position: a value of false adds a sibling tblOverlap
    // element after it, and the cases above show that the default adds nothing.
    model::TablePosition no_overlap{.overlap = false};
    EXPECT_EQ(written([&](ooxml::XmlWriter& w) { write_table_position(w, no_overlap); }),
              R"(<w:tblpPr/><w:tblOverlap w:val="never"/>)");
}

// The hexadecimal mask gives the base values and the single attributes override it. 04A0 is 0x0020
// (first row) + 0x0080 (first column) + 0x0400 (no column bands). An attribute that is no valid
// flag, such as "maybe", leaves the bit in force. The banding flags are stored inverted, so an
// unreadable mask with no attributes turns both kinds of banding on.
TEST(TableLookCodec, LegacyBitsAndOverrides) {
    const struct {
        const char* xml;
        model::TableLook look;
    } cases[] = {
        {R"(<w:tblLook w:val="04A0"/>)", {.firstRow = true, .firstCol = true, .bandedRows = true}},
        {R"(<w:tblLook w:val="04A0" w:firstRow="0"/>)", {.firstCol = true, .bandedRows = true}},
        {R"(<w:tblLook w:val="04A0" w:firstRow="maybe"/>)",
         {.firstRow = true, .firstCol = true, .bandedRows = true}},
        {R"(<w:tblLook w:firstRow="1" w:lastRow="1" w:firstColumn="1" w:lastColumn="1" w:noHBand="0" w:noVBand="0"/>)",
         {.firstRow = true,
          .lastRow = true,
          .firstCol = true,
          .lastCol = true,
          .bandedRows = true,
          .bandedCols = true}},
        {R"(<w:tblLook w:val="zz"/>)", {.bandedRows = true, .bandedCols = true}},
    };
    for (const auto& c : cases) {
        const auto look = read_table_look(parse_fragment(c.xml));
        EXPECT_EQ(look, c.look) << c.xml;
        const auto xml = written([&](ooxml::XmlWriter& w) { write_table_look(w, look); });
        EXPECT_EQ(read_table_look(parse_fragment(xml)), look) << xml;
    }
    // Both forms are written and must agree: the mask is rebuilt from the flags, and noHBand and
    // noVBand are the opposites of bandedRows and bandedCols.
    EXPECT_EQ(
        written([&](ooxml::XmlWriter& w) { write_table_look(w, cases[0].look); }),
        R"(<w:tblLook w:val="04A0" w:firstRow="1" w:lastRow="0" w:firstColumn="1" w:lastColumn="0" w:noHBand="0" w:noVBand="1"/>)");
}

// The property sets as one codec: what is written reads back equal.
TEST(PropertySetsCodec, WrittenSetsReadBackEqual) {
    const core::Theme theme = core::default_theme();
    // The empty set checks that defaults come back as defaults. The full one includes overlap =
    // false, which has to be read back from its own element into the floating position.
    const model::TableProperties tables[] = {
        {},
        {.width = model::PctWidth{5000},
         .borders = model::TableBorders{.insideH = model::BorderSide{.width = 10}},
         .cellMargins = model::CellMargins{.left = 108},
         .style = "TableGrid",
         .look = model::TableLook{.firstRow = true, .bandedRows = true},
         .alignment = model::TableAlignment::center,
         .indent = -120,
         .layout = model::TableLayout::fixed,
         .floating =
             model::TablePosition{.x = 1440, .ySpec = model::PositionSpec::end, .overlap = false}},
    };
    for (const auto& props : tables) {
        const auto xml =
            written([&](ooxml::XmlWriter& w) { write_table_properties(w, props, theme); });
        // A fresh list for each set, so the check below shows that the writer produced nothing the
        // reader would drop.
        ImportWarnings warnings;
        EXPECT_EQ(read_table_properties(parse_fragment(xml), "table", warnings), props) << xml;
        EXPECT_TRUE(warnings.list().empty()) << xml;
    }
    // The value 63 for gridAfter is the largest the reader lets through, so it has to come back
    // unchanged.
    const model::RowProperties rows[] = {
        {.header = true},
        {.height = model::RowHeight{.value = 400, .rule = model::HeightRule::exact},
         .cantSplit = true,
         .gridBefore = 2,
         .gridAfter = 63},
    };
    for (const auto& props : rows) {
        const auto xml = written([&](ooxml::XmlWriter& w) { write_row_properties(w, props); });
        ImportWarnings warnings;
        EXPECT_EQ(read_row_properties(parse_fragment(xml), warnings), props) << xml;
        EXPECT_TRUE(warnings.list().empty()) << xml;
    }
    // The top margin of 0 must come back as a set value, not as an unset side.
    const model::CellProperties cells[] = {
        {.width = model::TwipsWidth{2000}},
        {.shading = model::Rgb{0x12, 0x34, 0x56},
         .borders = model::TableBorders{.top = model::BorderSide{.width = 10}},
         .verticalAlign = model::CellVerticalAlign::bottom,
         .margins = model::CellMargins{.top = 0, .right = 60}},
    };
    for (const auto& props : cells) {
        const auto xml = written(
            [&](ooxml::XmlWriter& w) { write_cell_properties(w, props, 1, std::nullopt, theme); });
        ImportWarnings warnings;
        EXPECT_EQ(read_cell_properties(parse_fragment(xml), "table cell", warnings), props) << xml;
        EXPECT_TRUE(warnings.list().empty()) << xml;
    }
}

// A span of 500 is cut to 63 without a warning. A height with the rule auto is not kept, so the
// 300 disappears silently too, and only the unknown jc element is reported.
TEST(PropertySetsCodec, RowSpansAreCappedAndUnknownRowPropertiesWarn) {
    ImportWarnings warnings;
    const auto row = read_row_properties(
        parse_fragment(R"(<w:trPr><w:gridBefore w:val="500"/><w:trHeight w:val="300" )"
                       R"(w:hRule="auto"/><w:jc w:val="center"/></w:trPr>)"),
        warnings);
    EXPECT_EQ(row, (model::RowProperties{.gridBefore = 63}));
    EXPECT_EQ(warning_texts(warnings), std::vector<std::string>{"table row property w:jc dropped"});
}

} // namespace
} // namespace fennory::docx
