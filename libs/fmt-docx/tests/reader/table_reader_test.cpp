// Tables: grid, rows, cells, merges, properties and bounded nesting.

#include "reader/docx_fixture.hpp"

#include <fennory/docx/writer.hpp>
#include <gtest/gtest.h>

namespace fennory::docx {
namespace {

using fixtures::para;
using fixtures::run;

// Scans the top-level blocks, so a table nested in a cell is not found. The reference points into
// read.document, so the DocxRead must outlive it. Without a table it throws, which fails the test
// before anything is dereferenced.
const model::Table& first_table(const DocxRead& read) {
    for (const auto& block : read.document.body)
        if (const auto* table = std::get_if<model::Table>(&block)) return *table;
    throw std::runtime_error("no table");
}

// Puts the given properties unescaped into tcPr, so they must be well-formed markup. The one
// paragraph with text gives the cell a block that tests can look at.
std::string cell(std::string_view properties, std::string_view text) {
    return "<w:tc><w:tcPr>" + std::string(properties) + "</w:tcPr>" + para(run(text)) + "</w:tc>";
}

TEST(TableReaderReadsGridRowsAndCells, MergesSpansAndRowProperties) {
    // The second row sits inside a content control (w:sdt) and a bookmark stands between rows. The
    // row still has to arrive as an ordinary row of the same table, and the bookmark must not
    // count as one.
    const auto read = fixtures::read_body(
        R"(<w:tbl><w:tblPr><w:tblStyle w:val="Grid"/><w:jc w:val="center"/><w:tblInd w:w="5" w:type="pct"/></w:tblPr>)"
        R"(<w:tblGrid><w:gridCol w:w="2000"/><w:gridCol w:w="3000"/><w:gridCol w:w="4000"/></w:tblGrid>)"
        R"(<w:tr><w:trPr><w:tblHeader/><w:cantSplit w:val="0"/><w:trHeight w:val="400" w:hRule="exact"/></w:trPr>)" +
        cell(
            R"(<w:tcW w:w="5000" w:type="dxa"/><w:gridSpan w:val="2"/><w:vMerge w:val="restart"/>)",
            "a") +
        cell(R"(<w:tcW w:w="4000" w:type="dxa"/><w:gridSpan w:val="100"/>)", "b") +
        R"(</w:tr><w:sdt><w:sdtContent><w:tr><w:trPr><w:trHeight w:val="300" w:hRule="auto"/></w:trPr>)" +
        cell(R"(<w:tcW w:w="5001" w:type="dxa"/><w:gridSpan w:val="abc"/><w:vMerge/>)", "c") +
        cell(
            R"(<w:tcW w:w="50" w:type="pct"/><w:vMerge w:val="Restart"/><w:shd w:val="clear" w:fill="auto"/><w:vAlign w:val="both"/>)",
            "d") +
        R"(</w:tr></w:sdtContent></w:sdt><w:bookmarkStart w:id="1" w:name="x"/><w:tr/></w:tbl>)" +
        para(""));
    const auto& table = first_table(read);
    EXPECT_EQ(table.props.style, "Grid");
    EXPECT_EQ(table.props.alignment, model::TableAlignment::center);
    // An indent of type pct gives no indent, and the check for empty warnings at the end shows
    // that this happens silently.
    EXPECT_FALSE(table.props.indent);
    EXPECT_EQ(table.props.colWidths, (std::vector<std::int32_t>{2000, 3000, 4000}));
    // The empty row is dropped: every row the model holds has cells.
    ASSERT_EQ(table.rows.size(), 2u);
    const auto& first = table.rows[0];
    EXPECT_TRUE(first.props.header);
    // The cantSplit element is present but carries the value 0, so presence alone must not switch
    // the property on.
    EXPECT_FALSE(first.props.cantSplit);
    EXPECT_EQ(first.props.height,
              (model::RowHeight{.value = 400, .rule = model::HeightRule::exact}));
    ASSERT_EQ(first.cells.size(), 2u);
    // Cell a covers the first two grid columns, 2000 + 3000 = 5000, which is exactly its tcW.
    EXPECT_EQ(first.cells[0].gridSpan, 2);
    EXPECT_EQ(first.cells[0].vMerge, model::VerticalMerge::restart);
    // A width equal to the spanned grid columns is left to the grid.
    EXPECT_FALSE(first.cells[0].props.width);
    // A span of 100 is cut to 63. The width of 4000 matches the third column, but the grid has no
    // columns for the rest of the span, so the cell's own width has to stay.
    EXPECT_EQ(first.cells[1].gridSpan, 63);
    EXPECT_TRUE(first.cells[1].props.width) << "its span runs past the grid";
    const auto& second = table.rows[1];
    // A height of 300 with the rule auto is read as no height, unlike the exact height of the
    // first row.
    EXPECT_FALSE(second.props.height);
    // The span "abc" is not a number and falls back to 1. Cell c then covers just the 2000 column,
    // so its width of 5001 differs from the grid and is kept.
    EXPECT_EQ(second.cells[0].gridSpan, 1);
    EXPECT_EQ(second.cells[0].vMerge, model::VerticalMerge::continue_);
    EXPECT_EQ(second.cells[0].props.width, model::TableWidth(model::TwipsWidth{5001}));
    // The merge value is compared with case: "Restart" is not "restart", so the cell continues the
    // merge, as a vMerge without a value does.
    EXPECT_EQ(second.cells[1].vMerge, model::VerticalMerge::continue_);
    // A clear pattern with an automatic fill amounts to no shading. In the same cell the vertical
    // alignment "both" is read as center, and the percent width is kept.
    EXPECT_FALSE(second.cells[1].props.shading);
    EXPECT_EQ(second.cells[1].props.verticalAlign, model::CellVerticalAlign::center);
    EXPECT_TRUE(second.cells[1].props.width);
    // None of the fallbacks above may report a warning. The message after << is evaluated just on
    // failure, so front() is not called on an empty list.
    EXPECT_TRUE(read.warnings.empty()) << read.warnings.front().text;
}

TEST(TableReaderReadsGridRowsAndCells, DroppedPropertiesAreReportedWithTheirContext) {
    const auto read = fixtures::read_body(
        R"(<w:tbl><w:tblPr><w:jc w:val="both"/><w:foo/></w:tblPr><w:tr><w:trPr><w:bar/></w:trPr>)" +
        cell(R"(<w:hMerge/><w:baz/>)", "a") + cell("<w:hMerge/>", "b") + "</w:tr></w:tbl>" +
        para(""));
    // Copies text and count alone, so the comparison below fixes the wording, the order and the
    // counts while leaving the other fields of a warning out.
    std::vector<std::pair<std::string, std::uint64_t>> texts;
    for (const auto& warning : read.warnings)
        texts.emplace_back(warning.text, warning.count);
    // Equal warnings are merged into one entry: hMerge stands in two cells and gives a single line
    // with count 2. That line comes last, although the first hMerge precedes w:baz in the markup.
    EXPECT_EQ(texts, (std::vector<std::pair<std::string, std::uint64_t>>{
                         {"table: table alignment dropped", 1},
                         {"table: table property w:foo dropped", 1},
                         {"table row property w:bar dropped", 1},
                         {"table cell: table cell property w:baz dropped", 1},
                         {"legacy horizontal merges (hMerge) read as separate cells", 2},
                     }));
}

TEST(TableReaderReadsGridRowsAndCells, FloatingPositionOverlapsUnlessNever) {
    // In the first table tblOverlap comes ahead of tblpPr, and its value must still end up in the
    // floating position. The second table has an empty tblpPr, which is enough to make it float,
    // with overlap on by default.
    const auto read = fixtures::read_body(
        R"(<w:tbl><w:tblPr><w:tblOverlap w:val="never"/><w:tblpPr w:tblpX="100"/></w:tblPr><w:tr>)" +
        cell("", "a") + R"(</w:tr></w:tbl><w:tbl><w:tblPr><w:tblpPr/></w:tblPr><w:tr>)" +
        cell("", "b") + "</w:tr></w:tbl>" + para(""));
    // The two tables follow each other with no paragraph between them and must stay separate
    // blocks, hence the fixed positions 0 and 1.
    const auto& first = std::get<model::Table>(read.document.body.at(0));
    const auto& second = std::get<model::Table>(read.document.body.at(1));
    ASSERT_TRUE(first.props.floating);
    EXPECT_FALSE(first.props.floating->overlap);
    ASSERT_TRUE(second.props.floating);
    EXPECT_TRUE(second.props.floating->overlap);
}

// What is dropped takes no block ids: the saved document reads back with
// the ids it had.
TEST(TableReaderReadsGridRowsAndCells, TableWithoutRowsIsDroppedWithAWarning) {
    const auto read = fixtures::read_body(
        R"(<w:tbl><w:tblGrid><w:gridCol w:w="100"/></w:tblGrid><w:tr/></w:tbl>)" + para(run("a")));
    // The single remaining block is the paragraph. A grid alone does not keep a table whose one
    // row has no cells.
    ASSERT_EQ(read.document.body.size(), 1u);
    EXPECT_EQ(fixtures::warning_codes(read.warnings),
              std::vector<std::string>{"docx.table.withoutRows"});
    // Of three rows, the first is empty and the last has nothing but properties. The middle one
    // survives and keeps the table, so this read goes through row dropping without table dropping.
    const auto rows = fixtures::read_body(
        R"(<w:tbl><w:tblGrid><w:gridCol w:w="100"/></w:tblGrid><w:tr/><w:tr><w:tc>)" +
        para(run("b")) + R"(</w:tc></w:tr><w:tr><w:trPr/></w:tr></w:tbl>)" + para(run("a")));
    ASSERT_EQ(std::get<model::Table>(rows.document.body.at(0)).rows.size(), 1u);
    for (const auto* dropped : {&read, &rows}) {
        // Reading the saved file numbers the blocks afresh. Had a dropped row or table used up an
        // id, the first read would have a gap that this one lacks, and the documents would differ.
        const auto again = read_docx(write_docx(dropped->document, dropped->remainder).value());
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->document == dropped->document);
    }
}

TEST(TableReaderReadsGridRowsAndCells, NestingDeeperThanTheModelAllowsIsDropped) {
    // Deep enough to pass the model's limit, shallow enough for the XML parser.
    const std::size_t levels = model::max_nesting_depth + 20;
    std::string body;
    for (std::size_t i = 0; i < levels; ++i)
        body += "<w:tbl><w:tr><w:tc>";
    body += para(run("deep"));
    for (std::size_t i = 0; i < levels; ++i)
        body += "</w:tc></w:tr></w:tbl>";
    const auto read = fixtures::read_body(body + para(""));
    // The tables down to the limit are kept and what lies below is cut off; the outer table is not
    // thrown away as a whole. Twenty levels exceed the limit, yet the list of codes has a single
    // entry.
    EXPECT_EQ(model::nesting_depth(read.document.body), model::max_nesting_depth);
    EXPECT_EQ(fixtures::warning_codes(read.warnings),
              std::vector<std::string>{"docx.content.nestingTooDeep"});
}

TEST(TableReaderReadsGridRowsAndCells, RowsTakeIdsBeforeTheirCellsAndCellsBeforeTheirBlocks) {
    const auto read = fixtures::read_body("<w:tbl><w:tr>" + cell("", "a") + cell("", "b") +
                                          "</w:tr></w:tbl>" + para(""));
    const auto& table = first_table(read);
    const auto& row = table.rows[0];
    // The chain of strict comparisons fixes the numbering as depth first: table, row, cell a, the
    // paragraph in a, then cell b. The last comparison is the one that would fail if the cells of
    // a row were numbered together before their contents.
    EXPECT_LT(table.id, row.id);
    EXPECT_LT(row.id, row.cells[0].id);
    EXPECT_LT(row.cells[0].id, model::block_id(row.cells[0].blocks[0]));
    EXPECT_LT(model::block_id(row.cells[0].blocks[0]), row.cells[1].id);
}

} // namespace
} // namespace fennory::docx
