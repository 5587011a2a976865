/*
 * Reads a w:sectPr element into a model::Section plus a list of header and footer references, and
 * writes the two back as one w:sectPr. Reading lays the element over a default page, so a page
 * measure that is missing or bad keeps its default, and much of what the model cannot hold ends up
 * in the caller's warnings list; nothing makes the read fail. The writer emits children in the
 * order the WordprocessingML schema asks for and omits several settings that the reader assumes by
 * itself. Relationship ids pass through as plain text in both directions.
 */
#include "codecs/sections.hpp"

#include "codecs/numbering.hpp"
#include "codecs/values.hpp"

#include <algorithm>

namespace fennory::docx {

using model::Section;
using ooxml::XmlElement;

namespace {

// write_section_properties cuts this many bytes, 57 with the final CR and LF, off the front of the
// writer's output. The length must match the declaration that new_xml_writer puts there, or the
// cut would eat into w:sectPr or leave a piece of the declaration behind.
constexpr std::string_view xml_declaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

// Leaves the target as it is when the value is missing or bad.
void read_twips(const XmlElement& element, std::string_view name, std::int32_t& target) {
    if (const auto twips = twips_attribute(element, name)) target = *twips;
}

// One (width, space) per w:col child, 0 where a value is missing or bad.
std::vector<model::ColumnWidth> read_column(std::span<const ooxml::XmlNode> children) {
    std::vector<model::ColumnWidth> columns;
    for (const auto& node : children) {
        const auto* child = node.element();
        if (child == nullptr || child->name != "col") continue;
        // A bad value still adds an entry, because read_columns compares the number of entries
        // with the column count.
        columns.push_back({.width = twips_attribute(*child, "w").value_or(0),
                           .space = twips_attribute(*child, "space").value_or(0)});
    }
    return columns;
}

// Settles the column count first, then decides whether the widths can be kept. Afterwards
// columns.widths is either empty or exactly as long as columns.count.
model::Columns read_columns(const XmlElement& element) {
    std::vector<model::ColumnWidth> widths = read_column(element.children);
    const std::size_t n = widths.size();
    model::Columns columns;
    // Without a readable w:equalWidth the children decide: no w:col means equal columns, one or
    // more means individual widths.
    columns.equal = on_off_attribute(element, "equalWidth").value_or(n == 0);
    const auto num_text = ooxml::xml_attribute(element, "num");
    const auto num = num_text ? ooxml::parse_decimal_u32(*num_text) : std::nullopt;
    std::size_t count = 1;
    // w:num wins over the number of w:col children and is held to 1 to 45, so 0 gives 1 and 60
    // gives 45. Without a readable w:num, unequal columns are counted by their children and equal
    // ones stay at 1.
    if (num) {
        count = std::clamp<std::uint32_t>(*num, 1, 45);
    } else if (!columns.equal && n != 0) {
        count = std::min<std::size_t>(n, 45);
    }
    columns.count = static_cast<std::uint8_t>(count);
    columns.spacing = twips_attribute(element, "space");
    // With w:num 3 and two w:col children, count is 3 and n is 2: the widths cannot be matched to
    // columns, so they are dropped and three equal columns remain. Fifty unequal children without
    // w:num end the same way, with count at 45.
    if (columns.equal || count != n) {
        columns.equal = true;
    } else {
        columns.widths = std::move(widths);
    }
    columns.separator = on_off_attribute(element, "sep").value_or(false);
    return columns;
}

// Returns nothing when the children add up to plain continuous numbering, so an element that sets
// nothing leaves the section's optional empty.
std::optional<model::NoteNumbering> read_note_numbering(const XmlElement& element,
                                                        ImportWarnings& warnings) {
    model::NoteNumbering numbering;
    const std::string parent = ooxml::xml_qualified_name(element);
    auto dropped = [&](const XmlElement& child, std::string_view suffix = {}) {
        std::string name = parent + "/" + ooxml::xml_qualified_name(child);
        if (!suffix.empty()) name.append(" ").append(suffix);
        add_import_warning(warnings, codes::section_property_dropped, {{"name", name}});
    };
    for (const ooxml::XmlNode& node : element.children) {
        const XmlElement* child = node.element();
        if (child == nullptr) continue;
        const std::string_view name = child->name;
        const auto value = ooxml::xml_val_attribute(*child);
        if (name == "pos") {
            // The model has no field for the position. These three values and a missing one pass
            // silently; another value is reported.
            if (value && *value != "docEnd" && *value != "sectEnd" && *value != "pageBottom")
                dropped(*child);
        } else if (name == "numFmt") {
            // Without a value the child is skipped and an earlier format stays; an unknown name
            // clears the format and is reported.
            if (!value) continue;
            numbering.format = parse_number_format(*value);
            if (!numbering.format) dropped(*child, *value);
        } else if (name == "numStart") {
            numbering.start = value ? ooxml::parse_decimal_u32(*value) : std::nullopt;
        } else if (name == "numRestart") {
            numbering.restart = value == "eachSect"   ? model::NoteRestart::eachSection
                                : value == "eachPage" ? model::NoteRestart::eachPage
                                                      : model::NoteRestart::continuous;
        } else {
            dropped(*child);
        }
    }
    return note_numbering_if_set(numbering);
}

// Appends at most one reference. A missing w:type counts as default, an unknown one is reported
// and dropped, and a reference without an id is dropped silently. Two references for the same slot
// are both kept.
void read_reference(const XmlElement& element, bool footer, ImportWarnings& warnings,
                    std::vector<HeaderFooterRef>& references) {
    const auto type = ooxml::xml_attribute(element, "type");
    HeaderFooterSlot slot = HeaderFooterSlot::default_;
    if (!type || *type == "default") {
        slot = HeaderFooterSlot::default_;
    } else if (*type == "first") {
        slot = HeaderFooterSlot::first;
    } else if (*type == "even") {
        slot = HeaderFooterSlot::even;
    } else {
        add_import_warning(warnings, codes::section_unknown_header_type);
        return;
    }
    const auto id = ooxml::xml_attribute(element, "id");
    if (!id) return;
    references.push_back({.footer = footer, .slot = slot, .relationshipId = std::string(*id)});
}

} // namespace

// Sizes are in twips, 1440 to the inch: 210 mm / 25.4 * 1440 is about 11906, and 297 mm gives
// about 16838.
model::PageSetup default_page_setup() {
    model::PageSetup page;
    page.width = 11906;
    page.height = 16838;
    page.margins = {
        .top = 1440, .right = 1440, .bottom = 1440, .left = 1440, .header = 708, .footer = 708};
    return page;
}

// Shared by the reader and the writer so that both agree on what counts as set. The optionals are
// tested, not their numbers, so a start of 0 counts as set.
std::optional<model::NoteNumbering> note_numbering_if_set(const model::NoteNumbering& numbering) {
    if (!numbering.format && !numbering.start &&
        numbering.restart == model::NoteRestart::continuous)
        return std::nullopt;
    return numbering;
}

// Takes the children in document order, so a later child overrides what an earlier one of the same
// name set, while header and footer references accumulate.
SectionRead read_section_properties(const XmlElement& element, std::uint32_t id,
                                    ImportWarnings& warnings) {
    SectionRead read{.section = model::new_section(id, default_page_setup()), .references = {}};
    Section& section = read.section;
    for (const ooxml::XmlNode& node : element.children) {
        const XmlElement* child = node.element();
        if (child == nullptr) continue;
        const std::string_view name = child->name;
        if (name == "pgSz") {
            read_twips(*child, "w", section.page.width);
            read_twips(*child, "h", section.page.height);
            // Orientation comes from w:orient alone. Width and height are stored as given and not
            // swapped, so 16838 by 11906 without w:orient reads as portrait.
            section.page.orientation = ooxml::xml_attribute(*child, "orient") == "landscape"
                                           ? model::Orientation::landscape
                                           : model::Orientation::portrait;
        } else if (name == "pgMar") {
            model::Margins& margins = section.page.margins;
            read_twips(*child, "top", margins.top);
            read_twips(*child, "right", margins.right);
            read_twips(*child, "bottom", margins.bottom);
            read_twips(*child, "left", margins.left);
            read_twips(*child, "header", margins.header);
            read_twips(*child, "footer", margins.footer);
            // Starting from 0 keeps a missing, bad or zero gutter silent.
            std::int32_t gutter = 0;
            read_twips(*child, "gutter", gutter);
            if (gutter != 0) add_import_warning(warnings, codes::section_gutter);
        } else if (name == "type") {
            const auto value = ooxml::xml_val_attribute(*child);
            // Set before the comparisons so that a missing or unknown value means nextPage.
            section.kind = model::SectionKind::nextPage;
            if (value == "continuous") section.kind = model::SectionKind::continuous;
            if (value == "evenPage") section.kind = model::SectionKind::evenPage;
            if (value == "oddPage") section.kind = model::SectionKind::oddPage;
            if (value == "nextColumn") {
                section.kind = model::SectionKind::continuous;
                add_import_warning(warnings, codes::section_column_break);
            }
        } else if (name == "cols") {
            section.columns = read_columns(*child);
        } else if (name == "titlePg") {
            section.titlePage = read_on_off_val(*child);
        } else if (name == "pgNumType") {
            const auto start = ooxml::xml_attribute(*child, "start");
            section.pageNumberStart = start ? ooxml::parse_decimal_u32(*start) : std::nullopt;
            const auto format = ooxml::xml_attribute(*child, "fmt");
            section.pageNumberFormat = format ? parse_number_format(*format) : std::nullopt;
            // An absent and an unknown w:fmt both leave the format empty, but only the unknown one
            // is worth a warning.
            if (format && !section.pageNumberFormat)
                add_import_warning(warnings, codes::section_page_number_format,
                                   {{"format", *format}});
            if (ooxml::xml_attribute(*child, "chapStyle"))
                add_import_warning(warnings, codes::section_chapter_numbers);
        } else if (name == "footnotePr") {
            section.footnoteNumbering = read_note_numbering(*child, warnings);
        } else if (name == "endnotePr") {
            section.endnoteNumbering = read_note_numbering(*child, warnings);
        } else if (name == "headerReference" || name == "footerReference") {
            read_reference(*child, name == "footerReference", warnings, read.references);
        } else if (name == "bidi" || name == "rtlGutter") {
            if (read_flag(*child) != false)
                add_import_warning(warnings, codes::section_property_dropped,
                                   {{"name", ooxml::xml_qualified_name(*child)}});
        } else if (name == "textDirection") {
            const auto value = ooxml::xml_val_attribute(*child);
            // Both names stand for the ordinary left-to-right, top-to-bottom flow. A missing value
            // equals neither and is reported.
            if (value != "tb" && value != "lrTb")
                add_import_warning(warnings, codes::section_property_dropped,
                                   {{"name", ooxml::xml_qualified_name(*child)}});
        } else if (name == "docGrid" || name == "formProt" || name == "noEndnote" ||
                   name == "sectPrChange" || name == "printerSettings") {
            // Layout hints and tracking the model has no place for.
        } else {
            add_import_warning(warnings, codes::section_property_dropped,
                               {{"name", ooxml::xml_qualified_name(*child)}});
        }
    }
    return read;
}

void write_note_numbering(ooxml::XmlWriter& writer, std::string_view name,
                          const std::optional<model::NoteNumbering>& numbering) {
    // The second test catches numbering that is present but sets nothing, which would otherwise
    // leave an empty element.
    if (!numbering || !note_numbering_if_set(*numbering)) return;
    ooxml::xml_write_start(writer, name);
    if (numbering->format)
        ooxml::xml_write_empty(writer, "w:numFmt",
                               {{"w:val", number_format_name(*numbering->format)}});
    write_number(writer, "w:numStart", numbering->start);
    if (numbering->restart != model::NoteRestart::continuous)
        ooxml::xml_write_empty(
            writer, "w:numRestart",
            {{"w:val",
              numbering->restart == model::NoteRestart::eachSection ? "eachSect" : "eachPage"}});
    ooxml::xml_write_end(writer, name);
}

// The steps below follow the child sequence of the schema: references, notes, type, page size,
// margins, page numbers, columns, title page. A new child has to go in at its schema position, not
// simply at the end.
std::string write_section_properties(const Section& section,
                                     const std::vector<HeaderFooterRef>& references) {
    ooxml::XmlWriter writer = ooxml::new_xml_writer();
    ooxml::xml_write_start(writer, "w:sectPr");
    constexpr std::string_view slots[] = {"default", "first", "even"};
    for (const bool footer : {false, true}) {
        for (const HeaderFooterRef& reference : references) {
            if (reference.footer != footer) continue;
            ooxml::xml_write_empty(writer, footer ? "w:footerReference" : "w:headerReference",
                                   {{"w:type", slots[static_cast<std::size_t>(reference.slot)]},
                                    {"r:id", reference.relationshipId}});
        }
    }
    write_note_numbering(writer, "w:footnotePr", section.footnoteNumbering);
    write_note_numbering(writer, "w:endnotePr", section.endnoteNumbering);
    // Indexed by the value of SectionKind, so the order must match that enum. The empty entry
    // fills the place of nextPage, which is not written because the reader assumes it.
    constexpr std::string_view kinds[] = {"", "continuous", "evenPage", "oddPage"};
    if (section.kind != model::SectionKind::nextPage)
        ooxml::xml_write_empty(writer, "w:type",
                               {{"w:val", kinds[static_cast<std::size_t>(section.kind)]}});
    const model::PageSetup& page = section.page;
    const NumberText width(page.width), height(page.height);
    if (page.orientation == model::Orientation::landscape) {
        ooxml::xml_write_empty(
            writer, "w:pgSz",
            {{"w:w", width.view()}, {"w:h", height.view()}, {"w:orient", "landscape"}});
    } else {
        ooxml::xml_write_empty(writer, "w:pgSz", {{"w:w", width.view()}, {"w:h", height.view()}});
    }
    const model::Margins& m = page.margins;
    ooxml::xml_write_empty(writer, "w:pgMar",
                           {{"w:top", NumberText(m.top).view()},
                            {"w:right", NumberText(m.right).view()},
                            {"w:bottom", NumberText(m.bottom).view()},
                            {"w:left", NumberText(m.left).view()},
                            {"w:header", NumberText(m.header).view()},
                            {"w:footer", NumberText(m.footer).view()},
                            {"w:gutter", "0"}});
    if (section.pageNumberFormat || section.pageNumberStart) {
        // Declared outside the if below because view() refers to text held by this object, which
        // has to live until the attributes are written.
        std::optional<NumberText> start;
        std::vector<ooxml::XmlAttributePair> attributes;
        if (section.pageNumberFormat)
            attributes.emplace_back("w:fmt", number_format_name(*section.pageNumberFormat));
        if (section.pageNumberStart)
            attributes.emplace_back("w:start", start.emplace(*section.pageNumberStart).view());
        ooxml::xml_write_empty(writer, "w:pgNumType", attributes);
    }
    const model::Columns& columns = section.columns;
    if (!model::is_default_columns(columns)) {
        std::optional<NumberText> space;
        const NumberText count(unsigned{columns.count});
        std::vector<ooxml::XmlAttributePair> attributes;
        if (columns.spacing)
            attributes.emplace_back("w:space", space.emplace(*columns.spacing).view());
        if (columns.count >= 2) attributes.emplace_back("w:num", count.view());
        if (columns.separator) attributes.emplace_back("w:sep", "1");
        // Widths go out only when there is one for each of two or more columns. A model with 3
        // columns and 2 widths is written with w:num 3 and no w:equalWidth, and reads back as
        // three equal columns.
        const bool unequal =
            !columns.equal && columns.count > 1 && columns.count == columns.widths.size();
        if (unequal) {
            attributes.emplace_back("w:equalWidth", "0");
            ooxml::xml_write_start(writer, "w:cols", attributes);
            for (std::size_t i = 0; i < columns.widths.size(); ++i) {
                const NumberText w(columns.widths[i].width), s(columns.widths[i].space);
                // The last column has no neighbour after it, so its space is left out; read_column
                // gives it back as 0.
                if (i + 1 < columns.widths.size()) {
                    ooxml::xml_write_empty(writer, "w:col",
                                           {{"w:w", w.view()}, {"w:space", s.view()}});
                } else {
                    ooxml::xml_write_empty(writer, "w:col", {{"w:w", w.view()}});
                }
            }
            ooxml::xml_write_end(writer, "w:cols");
        } else {
            ooxml::xml_write_empty(writer, "w:cols", attributes);
        }
    }
    if (section.titlePage) ooxml::xml_write_empty(writer, "w:titlePg");
    ooxml::xml_write_end(writer, "w:sectPr");
    const auto bytes = ooxml::xml_writer_into_bytes(std::move(writer));
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(xml_declaration.size()),
                       bytes.end());
}

} // namespace fennory::docx
