// Tables: the grid, rows, cells, merges and nested tables.

#include "writer/writer_fixtures.hpp"

namespace fennory::docx {
namespace {

using fixtures::paragraph;

// Checks the exact XML written for tables by saving small in-memory documents and comparing body
// text. cell and table build the model, table_xml saves it through the shared fixtures and cuts
// the result down to the table, and tc and dxa build the repeating pieces of the expected string.
// Because whole strings are compared, the order of elements counts as much as their values. Tests
// adjust the built model in place before saving, so merges, row properties and nested blocks need
// no builder parameters.
model::TableCell cell(std::uint64_t id, std::optional<model::TableWidth> width = {},
                      std::uint16_t span = 1) {
    model::TableCell c{
        .id = id, .props = {}, .gridSpan = span, .vMerge = {}, .blocks = {paragraph(id + 100)}};
    c.props.width = width;
    return c;
}

model::Table table(std::vector<std::vector<model::TableCell>> rows,
                   std::vector<std::int32_t> grid = {}) {
    model::Table t{.id = 1, .props = {}, .rows = {}};
    t.props.colWidths = std::move(grid);
    // Row ids start at 50, between the small cell ids used here and the paragraph ids, which cell
    // places 100 above its own.
    std::uint64_t id = 50;
    for (auto& cells : rows)
        t.rows.push_back({.id = id++, .props = {}, .cells = std::move(cells)});
    return t;
}

// The XML of the table alone, without the closing paragraph of the body.
std::string table_xml(model::Table t) {
    std::string xml = fixtures::body_xml({std::move(t)});
    // The 6 is the length of the self-closed w:p. One inside a cell survives the cut, because the
    // cell's end tag follows it.
    if (xml.ends_with("<w:p/>")) xml.resize(xml.size() - 6);
    return xml;
}

// A paragraph from the model comes out as an open and close pair, while one the writer adds itself
// is self-closed, so expected strings tell the two apart.
constexpr std::string_view p = "<w:p></w:p>";

std::string tc(std::string_view properties) {
    return "<w:tc>" + std::string(properties) + std::string(p) + "</w:tc>";
}

std::string dxa(int width) {
    return "<w:tcPr><w:tcW w:w=\"" + std::to_string(width) + "\" w:type=\"dxa\"/></w:tcPr>";
}

// With no grid given, column widths come from the cells: -5 becomes a grid column of 0 but stays
// -5 in the cell's own w:tcW.
TEST(TableWriterWritesGridRowsAndCells, GridWidths) {
    // The default page leaves a text width of 9026 twips.
    EXPECT_EQ(table_xml(table({{cell(1, model::TwipsWidth{2000}), cell(2, model::TwipsWidth{-5}),
                                cell(3, model::TwipsWidth{3000})}})),
              "<w:tbl><w:tblPr></w:tblPr><w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"0\"/>"
              "<w:gridCol w:w=\"3000\"/></w:tblGrid><w:tr>"
              "<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr><w:p></w:p></w:tc>"
              "<w:tc><w:tcPr><w:tcW w:w=\"-5\" w:type=\"dxa\"/></w:tcPr><w:p></w:p></w:tc>"
              "<w:tc><w:tcPr><w:tcW w:w=\"3000\" "
              "w:type=\"dxa\"/></w:tcPr><w:p></w:p></w:tc></w:tr></w:tbl>");
    // Columns without widths share the text width, 9026 / 2 = 4513 each, and the cell spanning
    // both gets their sum, 9026.
    EXPECT_EQ(
        table_xml(table({{cell(1), cell(2)}, {cell(3, {}, 2)}})),
        "<w:tbl><w:tblPr></w:tblPr><w:tblGrid><w:gridCol w:w=\"4513\"/><w:gridCol w:w=\"4513\"/>"
        "</w:tblGrid><w:tr>" +
            tc(dxa(4513)) + tc(dxa(4513)) + "</w:tr><w:tr>" +
            tc("<w:tcPr><w:tcW w:w=\"9026\" w:type=\"dxa\"/><w:gridSpan w:val=\"2\"/></w:tcPr>") +
            "</w:tr></w:tbl>");
}

TEST(TableWriterWritesGridRowsAndCells, Cases) {
    model::Table merged = table({{cell(1)}, {cell(2)}}, {500});
    merged.rows[0].cells[0].vMerge = model::VerticalMerge::restart;
    // A continued merge is written as a bare w:vMerge; the restart cell carries a w:val.
    merged.rows[1].cells[0].vMerge = model::VerticalMerge::continue_;
    model::Table rows = table({{cell(1)}, {}, {cell(2)}}, {500});
    // Height is set before cantSplit here, yet w:cantSplit is expected first: the output order
    // does not follow the order of assignment.
    rows.rows[0].props.height = model::RowHeight{.value = 400, .rule = model::HeightRule::atLeast};
    rows.rows[0].props.cantSplit = true;
    rows.rows[2].props.header = true;
    // A span of 3 over a one-column grid keeps its w:gridSpan, loses w:tcW, and adds no columns to
    // the grid.
    model::Table past = table({{cell(1, {}, 3)}}, {500});
    model::Table nested = table({{cell(1)}}, {500});
    // Replaces the cell's only paragraph, so the cell's last block is a table and the writer has
    // to add the paragraph after it.
    nested.rows[0].cells[0].blocks = {table({{cell(2)}}, {300})};
    const struct Case {
        std::string_view name;
        model::Table table;
        std::string xml;
    } cases[] = {
        {"no row with a cell writes nothing", table({{}, {}}), ""},
        {"vertical merges", merged,
         "<w:tbl><w:tblPr></w:tblPr><w:tblGrid><w:gridCol w:w=\"500\"/></w:tblGrid><w:tr>" +
             tc("<w:tcPr><w:tcW w:w=\"500\" w:type=\"dxa\"/><w:vMerge "
                "w:val=\"restart\"/></w:tcPr>") +
             "</w:tr><w:tr>" +
             tc("<w:tcPr><w:tcW w:w=\"500\" w:type=\"dxa\"/><w:vMerge/></w:tcPr>") +
             "</w:tr></w:tbl>"},
        {"row properties and an empty row left out", rows,
         "<w:tbl><w:tblPr></w:tblPr><w:tblGrid><w:gridCol w:w=\"500\"/></w:tblGrid><w:tr><w:trPr>"
         "<w:cantSplit/><w:trHeight w:val=\"400\" w:hRule=\"atLeast\"/></w:trPr>" +
             tc(dxa(500)) + "</w:tr><w:tr><w:trPr><w:tblHeader/></w:trPr>" + tc(dxa(500)) +
             "</w:tr></w:tbl>"},
        {"a span past the grid gets no width", past,
         "<w:tbl><w:tblPr></w:tblPr><w:tblGrid><w:gridCol w:w=\"500\"/></w:tblGrid><w:tr>" +
             tc("<w:tcPr><w:gridSpan w:val=\"3\"/></w:tcPr>") + "</w:tr></w:tbl>"},
        {"a cell ending in a table gets a closing paragraph", nested,
         "<w:tbl><w:tblPr></w:tblPr><w:tblGrid><w:gridCol w:w=\"500\"/></w:tblGrid><w:tr><w:tc>" +
             dxa(500) +
             "<w:tbl><w:tblPr></w:tblPr><w:tblGrid><w:gridCol w:w=\"300\"/></w:tblGrid><w:tr>" +
             tc(dxa(300)) + "</w:tr></w:tbl><w:p/></w:tc></w:tr></w:tbl>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table_xml(c.table), c.xml) << c.name;
}

TEST(TableWriterWritesGridRowsAndCells, EmptyCellGetsAParagraph) {
    model::Table t = table({{cell(1)}}, {500});
    // cell always supplies one paragraph, so it is removed here to reach the empty case.
    t.rows[0].cells[0].blocks.clear();
    EXPECT_EQ(table_xml(t),
              "<w:tbl><w:tblPr></w:tblPr><w:tblGrid><w:gridCol w:w=\"500\"/></w:tblGrid>"
              "<w:tr><w:tc>" +
                  dxa(500) + "<w:p/></w:tc></w:tr></w:tbl>");
}

} // namespace
} // namespace fennory::docx
