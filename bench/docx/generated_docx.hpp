/*
 * Builds a complete DOCX package in memory and measures the process's peak resident memory around
 * its use. document_xml writes the body through one XmlWriter, with tables and pictures at fixed
 * paragraph numbers, and generated_docx(int) adds the image parts and relationships those pictures
 * refer to by id. The output depends on the paragraph count alone, so runs are comparable. For a
 * memory figure, fetch the document first, then call reset_resident_peak, do the work, and read
 * resident_peak_since_reset.
 */
#pragma once

// The generated document the DOCX benchmarks read and save: 20,000
// paragraphs (about 11 MB of document XML) with tables and pictures, or as
// many as asked.

#include <cstdint>
#include <fennory/ooxml.hpp>
#include <fstream>
#include <malloc.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <vector>

namespace fennory::bench {

inline constexpr std::string_view rel_base =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Writes one complete run. The properties come before the text, as the WordprocessingML schema
// requires.
inline void write_run(ooxml::XmlWriter& writer, std::string_view text, bool bold) {
    ooxml::xml_write_start(writer, "w:r", {{"w:rsidRPr", "00C4D5E6"}});
    ooxml::xml_write_start(writer, "w:rPr");
    if (bold) ooxml::xml_write_empty(writer, "w:b");
    ooxml::xml_write_empty(writer, "w:rFonts", {{"w:ascii", "Calibri"}, {"w:hAnsi", "Calibri"}});
    // w:sz counts half-points, so 22 is 11 pt.
    ooxml::xml_write_empty(writer, "w:sz", {{"w:val", "22"}});
    ooxml::xml_write_end(writer, "w:rPr");
    // Without xml:space="preserve" a consumer may drop the trailing space that separates this run
    // from the next, as in "lazy dog 7. ".
    ooxml::xml_write_text_element(writer, "w:t", {{"xml:space", "preserve"}}, text);
    ooxml::xml_write_end(writer, "w:r");
}

inline void write_paragraph(ooxml::XmlWriter& writer, int i) {
    const std::string id = std::to_string(i);
    ooxml::xml_write_start(writer, "w:p",
                           {{"w:rsidR", "00A1B2C3"}, {"w:rsidRDefault", "00A1B2C3"}});
    ooxml::xml_write_start(writer, "w:pPr");
    ooxml::xml_write_empty(writer, "w:pStyle", {{"w:val", i % 50 == 0 ? "Heading1" : "Normal"}});
    // Before and after are twentieths of a point, so 6 pt and 12 pt. With the "auto" rule the line
    // value is in 240ths of a line: 276 / 240 = 1.15 lines.
    ooxml::xml_write_empty(
        writer, "w:spacing",
        {{"w:before", "120"}, {"w:after", "240"}, {"w:line", "276"}, {"w:lineRule", "auto"}});
    ooxml::xml_write_end(writer, "w:pPr");
    write_run(writer, "The quick brown fox jumps over the lazy dog " + id + ". ", false);
    write_run(writer, "Some bold words, ", true);
    // The ampersand and angle brackets need escaping, and the accented letters and dash take
    // several UTF-8 bytes, so the text isn't all plain ASCII.
    write_run(writer, "Grüße & <Zeichen> — façade naïve, and more text to fill the line " + id,
              false);
    // Paragraphs 100, 300, 500 and so on carry a picture. Integer division numbers them 0, 1, 2,
    // and the remainder by 4 cycles through the images: paragraph 700 uses rIdImage3 and paragraph
    // 900 rIdImage0 again. The 4 must match the number of images generated_docx adds.
    if (i % 200 == 100) {
        const std::string rid = "rIdImage" + std::to_string(i / 200 % 4);
        ooxml::xml_write_start(writer, "w:r");
        ooxml::xml_write_start(writer, "w:drawing");
        ooxml::xml_write_start(writer, "wp:inline",
                               {{"distT", "0"}, {"distB", "0"}, {"distL", "0"}, {"distR", "0"}});
        // Sizes are in EMU, 914,400 to the inch, so the picture is 2 by 1.5 inches. The a:ext
        // below repeats the same size.
        ooxml::xml_write_empty(writer, "wp:extent", {{"cx", "1828800"}, {"cy", "1371600"}});
        // The paragraph number serves as the drawing id, which keeps it unique because a paragraph
        // holds at most one picture.
        ooxml::xml_write_empty(writer, "wp:docPr", {{"id", id}, {"name", "Picture " + id}});
        ooxml::xml_write_start(writer, "a:graphic");
        ooxml::xml_write_start(
            writer, "a:graphicData",
            {{"uri", "http://schemas.openxmlformats.org/drawingml/2006/picture"}});
        ooxml::xml_write_start(writer, "pic:pic");
        ooxml::xml_write_start(writer, "pic:nvPicPr");
        ooxml::xml_write_empty(writer, "pic:cNvPr", {{"id", "0"}, {"name", "image.png"}});
        ooxml::xml_write_empty(writer, "pic:cNvPicPr");
        ooxml::xml_write_end(writer, "pic:nvPicPr");
        ooxml::xml_write_start(writer, "pic:blipFill");
        ooxml::xml_write_empty(writer, "a:blip", {{"r:embed", rid}});
        ooxml::xml_write_start(writer, "a:stretch");
        ooxml::xml_write_empty(writer, "a:fillRect");
        ooxml::xml_write_end(writer, "a:stretch");
        ooxml::xml_write_end(writer, "pic:blipFill");
        ooxml::xml_write_start(writer, "pic:spPr");
        ooxml::xml_write_start(writer, "a:xfrm");
        ooxml::xml_write_empty(writer, "a:off", {{"x", "0"}, {"y", "0"}});
        ooxml::xml_write_empty(writer, "a:ext", {{"cx", "1828800"}, {"cy", "1371600"}});
        ooxml::xml_write_end(writer, "a:xfrm");
        ooxml::xml_write_start(writer, "a:prstGeom", {{"prst", "rect"}});
        ooxml::xml_write_empty(writer, "a:avLst");
        ooxml::xml_write_end(writer, "a:prstGeom");
        ooxml::xml_write_end(writer, "pic:spPr");
        ooxml::xml_write_end(writer, "pic:pic");
        ooxml::xml_write_end(writer, "a:graphicData");
        ooxml::xml_write_end(writer, "a:graphic");
        ooxml::xml_write_end(writer, "wp:inline");
        ooxml::xml_write_end(writer, "w:drawing");
        ooxml::xml_write_end(writer, "w:r");
    }
    ooxml::xml_write_end(writer, "w:p");
}

inline void write_table(ooxml::XmlWriter& writer, int i) {
    ooxml::xml_write_start(writer, "w:tbl");
    ooxml::xml_write_start(writer, "w:tblPr");
    ooxml::xml_write_empty(writer, "w:tblStyle", {{"w:val", "TableGrid"}});
    ooxml::xml_write_empty(writer, "w:tblW", {{"w:w", "0"}, {"w:type", "auto"}});
    ooxml::xml_write_empty(writer, "w:tblLook", {{"w:val", "04A0"}});
    ooxml::xml_write_end(writer, "w:tblPr");
    ooxml::xml_write_start(writer, "w:tblGrid");
    // Three columns, matching the three cells per row below and their width of 3000 twentieths of
    // a point.
    for (int c = 0; c < 3; ++c)
        ooxml::xml_write_empty(writer, "w:gridCol", {{"w:w", "3000"}});
    ooxml::xml_write_end(writer, "w:tblGrid");
    for (int r = 0; r < 3; ++r) {
        ooxml::xml_write_start(writer, "w:tr");
        for (int c = 0; c < 3; ++c) {
            ooxml::xml_write_start(writer, "w:tc");
            ooxml::xml_write_start(writer, "w:tcPr");
            ooxml::xml_write_empty(writer, "w:tcW", {{"w:w", "3000"}, {"w:type", "dxa"}});
            ooxml::xml_write_end(writer, "w:tcPr");
            // A table cell has to contain a paragraph, so the text can't be put into w:tc
            // directly.
            ooxml::xml_write_start(writer, "w:p");
            write_run(writer,
                      "Cell " + std::to_string(r) + "," + std::to_string(c) + " of table " +
                          std::to_string(i),
                      false);
            ooxml::xml_write_end(writer, "w:p");
            ooxml::xml_write_end(writer, "w:tc");
        }
        ooxml::xml_write_end(writer, "w:tr");
    }
    ooxml::xml_write_end(writer, "w:tbl");
}

inline std::vector<std::uint8_t> document_xml(int paragraphs) {
    auto writer = ooxml::new_xml_writer();
    // The prefixes used by the paragraph, table and picture writers are declared once here on the
    // root, so a new prefix in any of them needs a declaration here too.
    ooxml::xml_write_start(
        writer, "w:document",
        {{"xmlns:w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
         {"xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
         {"xmlns:wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
         {"xmlns:a", "http://schemas.openxmlformats.org/drawingml/2006/main"},
         {"xmlns:pic", "http://schemas.openxmlformats.org/drawingml/2006/picture"}});
    ooxml::xml_write_start(writer, "w:body");
    for (int i = 0; i < paragraphs; ++i) {
        write_paragraph(writer, i);
        // Tables follow paragraphs 50, 150, 250 and so on, as siblings of the paragraphs; 20,000
        // paragraphs give 200 tables. Pictures fall on multiples of 100, so the two never share a
        // number.
        if (i % 100 == 50) write_table(writer, i);
    }
    // The body's own section properties must be its last child, hence after the loop. The page is
    // A4 in twentieths of a point.
    ooxml::xml_write_start(writer, "w:sectPr");
    ooxml::xml_write_empty(writer, "w:pgSz", {{"w:w", "11906"}, {"w:h", "16838"}});
    ooxml::xml_write_end(writer, "w:sectPr");
    ooxml::xml_write_end(writer, "w:body");
    ooxml::xml_write_end(writer, "w:document");
    return ooxml::xml_writer_into_bytes(std::move(writer));
}

inline std::vector<std::uint8_t> generated_docx(int paragraphs) {
    ooxml::Package package;
    const auto main = *ooxml::part_name_from_str("/word/document.xml");
    ooxml::put_part_str(
        package, main,
        "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
        document_xml(paragraphs));
    // This package-level relationship is how a reader finds the main document part. Its target is
    // relative to the package root.
    ooxml::add_relationship(ooxml::package_relationships_mut(package),
                            std::string(rel_base) + "officeDocument", "word/document.xml", false);
    ooxml::Relationships relationships;
    for (int i = 0; i < 4; ++i) {
        const std::string name = "media/image" + std::to_string(i) + ".png";
        // Each image is filled with its own index, so the four parts differ in content and can't
        // be taken for duplicates of each other.
        std::vector<std::uint8_t> image(200'000, static_cast<std::uint8_t>(i));
        ooxml::put_part_str(package, *ooxml::part_name_from_str("/word/" + name), "image/png",
                            std::move(image));
        relationships.push_back({.id = "rIdImage" + std::to_string(i),
                                 .type = std::string(rel_base) + "image",
                                 .target = name,
                                 .external = false});
    }
    ooxml::set_part_relationships(package, main, relationships);
    return *ooxml::write_package(package);
}

// The document is built on the first call and kept until the process ends, so later callers share
// the same bytes. Call it before a timed loop, or the first round pays for the generation.
inline const std::vector<std::uint8_t>& generated_docx() {
    static const std::vector<std::uint8_t> bytes = generated_docx(20'000);
    return bytes;
}

// Linux gives ru_maxrss in KiB, hence the factor 1024. It is the peak of the process's whole life.
inline std::size_t peak_resident_bytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

// Starts a new resident-memory peak (Linux), so that the one measured after
// the rounds is theirs and not that of generating the input.
inline void reset_resident_peak() {
    // Returns free heap pages to the system first, so that the new peak starts from memory still
    // in use and not from what generating the input left behind.
    malloc_trim(0);
    // Writing 5 to clear_refs sets VmHWM back to the current resident size.
    std::ofstream("/proc/self/clear_refs") << "5";
}

// VmHWM of /proc/self/status, in bytes; the getrusage peak when unreadable.
inline std::size_t resident_peak_since_reset() {
    // A line such as "VmHWM:   153600 kB" loses its six-character label; stoull then skips the
    // blanks and stops before the unit, giving 153600 * 1024 = 157,286,400 bytes.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stoull(line.substr(6)) * 1024;
    return peak_resident_bytes();
}

} // namespace fennory::bench
