// A table of contents as a content control holding a TOC field and its
// current result, each entry linked to the hidden bookmark of its heading.

#include "codecs/values.hpp"
#include "writer/story_writer.hpp"

#include <algorithm>

namespace fennory::docx {
namespace {

// A complex field is a run of characters in fixed order: begin, instruction, separate, result,
// end. Each character goes into a run of its own here. Callers must keep the order and close each
// field they open.
void write_field_char(PartWriter& writer, std::string_view type) {
    ooxml::xml_write_start(writer.xml, "w:r");
    ooxml::xml_write_empty(writer.xml, "w:fldChar", {{"w:fldCharType", type}});
    ooxml::xml_write_end(writer.xml, "w:r");
}

// Leaves the field open in its result part, so whatever the caller writes next is the result until
// it writes "end" itself.
void write_field_begin(PartWriter& writer, std::string_view instruction) {
    write_field_char(writer, "begin");
    ooxml::xml_write_start(writer.xml, "w:r");
    // The instructions built here start and end with a space, and without xml:space a reader may
    // strip those.
    ooxml::xml_write_text_element(writer.xml, "w:instrText", {{"xml:space", "preserve"}},
                                  instruction);
    ooxml::xml_write_end(writer.xml, "w:r");
    write_field_char(writer, "separate");
}

void write_text_run(PartWriter& writer, std::string text) {
    write_run(writer, model::Run{.text = std::move(text)});
}

// Picks one of three forms. A caption gives a table of figures, noHeadings drops the level range,
// and otherwise levels 1 to 3 start as TOC \o "1-3" with the switches after it.
std::string toc_instruction(const model::Toc& toc) {
    if (toc.caption) {
        // A table of figures keeps its link and web switches like any other.
        std::string text = " TOC";
        if (!toc.switches.noLinks) text += " \\h";
        if (!toc.switches.noHideWeb) text += " \\z";
        // The caption form takes no styles, outline or omitPages switches, and write_toc_block
        // likewise shows page numbers for it whatever omitPages says.
        return text + " \\c " + quote_field_argument(*toc.caption) + " ";
    }
    if (toc.switches.noHeadings) return " TOC" + toc_switches_text(toc.switches) + " ";
    return " TOC \\o \"" + std::to_string(toc.fromLevel) + "-" + std::to_string(toc.toLevel) +
           "\"" + toc_switches_text(toc.switches) + " ";
}

} // namespace

// Each piece brings its own leading space, so pieces join in any combination. The flags are
// negative: a switch appears when its flag is false.
std::string toc_switches_text(const model::TocSwitches& switches) {
    std::string text = model::toc_styles_switch(switches.styles);
    if (!switches.noLinks) text += " \\h";
    if (!switches.noHideWeb) text += " \\z";
    if (!switches.noOutlineLevels) text += " \\u";
    // The range 1 to 9 covers all heading levels and is written as a bare \n, while 2 to 4 becomes
    // \n "2-4".
    if (switches.omitPages) {
        const auto [from, to] = *switches.omitPages;
        if (from == 1 && to == 9) {
            text += " \\n";
        } else {
            text += " \\n \"" + std::to_string(from) + "-" + std::to_string(to) + "\"";
        }
    }
    return text;
}

// The TOC field spans paragraphs: it begins in the first entry's paragraph and ends in the last
// one's, so the title stays outside the field.
void write_toc_block(PartWriter& writer, const model::Toc& toc) {
    ooxml::xml_write_start(writer.xml, "w:sdt");
    ooxml::xml_write_start(writer.xml, "w:sdtPr");
    ooxml::xml_write_start(writer.xml, "w:docPartObj");
    ooxml::xml_write_empty(writer.xml, "w:docPartGallery", {{"w:val", "Table of Contents"}});
    ooxml::xml_write_empty(writer.xml, "w:docPartUnique");
    ooxml::xml_write_end(writer.xml, "w:docPartObj");
    ooxml::xml_write_end(writer.xml, "w:sdtPr");
    ooxml::xml_write_start(writer.xml, "w:sdtContent");
    if (toc.title) {
        ooxml::xml_write_start(writer.xml, "w:p");
        ooxml::xml_write_start(writer.xml, "w:pPr");
        ooxml::xml_write_empty(writer.xml, "w:pStyle", {{"w:val", "TOCHeading"}});
        ooxml::xml_write_end(writer.xml, "w:pPr");
        write_text_run(writer, *toc.title);
        ooxml::xml_write_end(writer.xml, "w:p");
    }
    const std::string instruction = toc_instruction(toc);
    // The loop below opens and closes the field on its first and last entry. Without entries it
    // never runs, so an empty field gets its own paragraph here.
    if (toc.entries.empty()) {
        ooxml::xml_write_start(writer.xml, "w:p");
        write_field_begin(writer, instruction);
        write_field_char(writer, "end");
        ooxml::xml_write_end(writer.xml, "w:p");
    }
    const std::string tab_position = std::to_string(std::max(writer.text_width, 0));
    for (std::size_t i = 0; i < toc.entries.size(); ++i) {
        const model::TocEntry& entry = toc.entries[i];
        ooxml::xml_write_start(writer.xml, "w:p");
        ooxml::xml_write_start(writer.xml, "w:pPr");
        // Levels outside 1 to 9 are clamped, so 0 gives TOC1 and 12 gives TOC9. A table of figures
        // uses one style for all its entries.
        const std::string style = toc.caption
                                      ? std::string("TableofFigures")
                                      : "TOC" + std::to_string(std::clamp<int>(entry.level, 1, 9));
        ooxml::xml_write_empty(writer.xml, "w:pStyle", {{"w:val", style}});
        ooxml::xml_write_start(writer.xml, "w:tabs");
        ooxml::xml_write_empty(writer.xml, "w:tab",
                               {{"w:val", "right"}, {"w:leader", "dot"}, {"w:pos", tab_position}});
        ooxml::xml_write_end(writer.xml, "w:tabs");
        ooxml::xml_write_end(writer.xml, "w:pPr");
        // Opened before the hyperlink starts, and closed after the last one ends, so that the
        // field never straddles a link element.
        if (i == 0) write_field_begin(writer, instruction);
        // An entry whose target has no bookmark is still written, but as plain text without link
        // or PAGEREF.
        const auto found = writer.shared->toc_bookmarks.find(entry.target);
        const TocBookmark* bookmark =
            found == writer.shared->toc_bookmarks.end() ? nullptr : &found->second;
        const bool linked = bookmark != nullptr && !toc.switches.noLinks;
        if (linked)
            ooxml::xml_write_start(writer.xml, "w:hyperlink",
                                   {{"w:anchor", bookmark->name}, {"w:history", "1"}});
        const bool page_shown =
            toc.caption || model::toc_shows_page_number(toc.switches, entry.level);
        if (page_shown) {
            write_text_run(writer, entry.text + "\t");
            std::string page = entry.page ? std::to_string(*entry.page) : std::string();
            // The PAGEREF field nests inside the TOC result and needs its own "end" before the
            // outer one. The stored page is its current result, empty when unknown. It depends on
            // the bookmark alone, so noLinks does not remove it.
            if (bookmark != nullptr) {
                write_field_begin(writer, " PAGEREF " + bookmark->name + " \\h ");
                write_text_run(writer, std::move(page));
                write_field_char(writer, "end");
            } else {
                write_text_run(writer, std::move(page));
            }
        } else {
            write_text_run(writer, entry.text);
        }
        if (linked) ooxml::xml_write_end(writer.xml, "w:hyperlink");
        if (i + 1 == toc.entries.size()) write_field_char(writer, "end");
        ooxml::xml_write_end(writer.xml, "w:p");
    }
    ooxml::xml_write_end(writer.xml, "w:sdtContent");
    ooxml::xml_write_end(writer.xml, "w:sdt");
}

} // namespace fennory::docx
