// Parts written from every codec's cases, judged by xmllint.

#include "codec_fixtures.hpp"
#include "codecs/attributes.hpp"
#include "codecs/drawingml.hpp"
#include "codecs/namespaces.hpp"
#include "codecs/numbering.hpp"
#include "codecs/paragraph_properties.hpp"
#include "codecs/run_properties.hpp"
#include "codecs/sections.hpp"
#include "codecs/table_properties.hpp"
#include "codecs/theme.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fennory::docx {

// A const at namespace scope has internal linkage by default, so extern is what ties this name to
// the definition in another source file. It has to stay outside the unnamed namespace below for
// the same reason.
extern const std::string_view foreign_geometry;

namespace fixtures {

// Runs xmllint over a temporary copy of the bytes and returns whatever it printed, so an empty
// string means no complaint. The exit status is not looked at. The tests check for the tool first,
// because a shell's message about a missing command would read as a complaint.
std::string xmllint_messages(const std::vector<std::uint8_t>& bytes) {
    // The process id keeps test processes that run at the same time from writing to one another's
    // file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("fennory-codecs-" + std::to_string(::getpid()) + ".xml");
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before xmllint opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    std::string output;
    // popen reads standard output while xmllint reports errors on standard error, hence the
    // redirect. Without --noout the parsed document itself would be printed and no result could be
    // empty.
    if (FILE* pipe = ::popen(("xmllint --noout " + path.string() + " 2>&1").c_str(), "r")) {
        std::array<char, 512> buffer{};
        // A message longer than 511 characters arrives in pieces, which appending joins again.
        while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr)
            output += buffer.data();
        ::pclose(pipe);
    }
    std::filesystem::remove(path);
    return output;
}

} // namespace fixtures

namespace {

bool have_xmllint() {
    return std::system("xmllint --version > /dev/null 2>&1") == 0;
}

// The control for the tests below: the prefix a is never declared but the XML is otherwise well
// formed. If this gave no message, an empty result elsewhere would prove nothing.
TEST(XmllintJudge, CatchesUndeclaredPrefixes) {
    if (!have_xmllint()) GTEST_SKIP() << "no xmllint";
    const std::string bad = "<r><a:x/></r>";
    EXPECT_NE(fixtures::xmllint_messages({bad.begin(), bad.end()}), "");
}

// Puts the output of many property writers under one root and has it parsed once. No schema is
// involved, so elements may stand where Word would not allow them; what counts is well-formed XML
// and declared prefixes.
TEST(XmllintJudge, AcceptsAPartOfEveryPropertyCodec) {
    if (!have_xmllint()) GTEST_SKIP() << "no xmllint";
    const auto scheme = core::default_theme_colors();
    ooxml::XmlWriter writer = ooxml::new_xml_writer();
    // A fragment that uses a prefix declared neither here nor on its own elements makes the test
    // fail.
    ooxml::xml_write_start(
        writer, "w:document",
        {{"xmlns:w", ns::w},
         {"xmlns:r", ns::r},
         {"xmlns:a", ns::a},
         {"xmlns:wps", "http://schemas.microsoft.com/office/word/2010/wordprocessingShape"}});
    // The font name holds quotes, angle brackets and an ampersand, which would break the attribute
    // if they were written unescaped.
    const model::RunProperties run{.font = model::NamedFont{"A \"quoted\" <font> & co"},
                                   .size = 2400,
                                   .bold = false,
                                   .underline = model::UnderlineStyle::double_,
                                   .color = model::ThemeColor{model::ThemeColorSlot::accent1, 0.4},
                                   .highlight = model::AutoColor{},
                                   .hidden = true};
    write_run_properties(writer, run, scheme, "Emphasis");
    const model::Section section = [] {
        model::Section s = model::new_section(1, default_page_setup());
        s.columns = model::columns_from_count(2);
        s.footnoteNumbering = model::NoteNumbering{.start = 2};
        return s;
    }();
    // The section properties are made as text first, because the paragraph writer below takes them
    // as its last argument.
    const std::string sect = write_section_properties(
        section, {{.footer = false, .slot = HeaderFooterSlot::first, .relationshipId = "rId3"}});
    write_paragraph_properties(
        writer,
        {.style = "Heading1",
         .indent = model::Indent{.left = 10, .hanging = 5},
         .spacing = model::Spacing{.line = model::LineMultiple{1.15}},
         .borders = model::ParagraphBorders{.top = model::BorderSide{.width = 10}},
         .shading = model::Rgb{1, 2, 3},
         .tabs = {model::TabStop{.pos = 720, .leader = model::TabLeader::dot}},
         .runDefaults = run},
        scheme, sect);
    write_table_width(writer, "w:tblW", model::PctWidth{5000});
    write_table_borders(writer, "w:tblBorders",
                        {.insideH = model::BorderSide{.style = model::BorderStyle::dotted}},
                        scheme);
    write_cell_margins(writer, "w:tblCellMar", {.left = 108});
    write_table_position(writer, {.horzAnchor = model::TableAnchor::page, .overlap = false});
    write_table_look(writer, {.firstRow = true});
    write_xml_element(writer, fixtures::parse_fragment(foreign_geometry));
    write_shape_line(
        writer, {.fill = model::SolidFill{model::ThemeColor{}}, .dash = model::DashStyle::dot});
    write_shape_style(writer, model::Rgb{1, 2, 3});
    write_preset_geometry(writer, "star5", {{"adj", 5}});
    write_picture_effects(writer, {.shadow = true, .softEdge = 5, .bevel = model::Bevel{}});
    write_blip_effects(writer, {.brightness = 1, .recolor = model::RecolorMode::sepia});
    // The root has to be closed before the writer is turned into bytes, or xmllint would report an
    // unfinished document.
    ooxml::xml_write_end(writer, "w:document");
    EXPECT_EQ(fixtures::xmllint_messages(ooxml::xml_writer_into_bytes(std::move(writer))), "");
}

TEST(XmllintJudge, AcceptsWholeParts) {
    if (!have_xmllint()) GTEST_SKIP() << "no xmllint";
    EXPECT_EQ(fixtures::xmllint_messages(write_theme_part(true)), "");
    model::Numbering numbering;
    model::Level bullet = model::filler_level(0);
    bullet.kind = model::NumberFormat::bullet;
    // The bytes are not ASCII, so the part must also carry UTF-8 text that xmllint can decode.
    bullet.text = "\xE2\x80\xA2";
    bullet.font = model::NamedFont{"Symbol"};
    bullet.run = model::RunProperties{.italic = true};
    numbering.abstracts.push_back({.id = 0, .levels = {bullet, model::filler_level(1)}});
    model::NumberingDef def;
    def.id = 1;
    def.abstractId = 0;
    // Replaces level 1 of abstract 0, which the definition names by abstractId, with both a start
    // value and a full level definition.
    def.overrides = {{.level = 1, .start = 3, .definition = model::filler_level(1)}};
    numbering.defs.push_back(def);
    // Runs once the abstracts and definitions are both in place, and before the part is written
    // from them.
    model::resolve_numbering_instances(numbering);
    const auto part = write_numbering_part(numbering, core::default_theme());
    ASSERT_TRUE(part);
    EXPECT_EQ(fixtures::xmllint_messages(*part), "");
}

} // namespace
} // namespace fennory::docx
