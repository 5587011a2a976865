/*
 * Converts between the styles part of a DOCX package and model::StyleSheet. read_styles_part
 * parses the part, fills the document defaults and latent settings and hands the styles one by one
 * to read_style, which builds a style, strips formatting its kind cannot carry and appends it to
 * the sheet. XML that cannot be parsed ends the read with an error; other losses are recorded as
 * warnings or passed over, and reading goes on. Styles without an id wait until those with one are
 * in, because the sheet is searched for ids already taken. write_styles_part goes the other way
 * and keeps the sheet's order.
 */
#include "codecs/styles.hpp"

#include "codecs/namespaces.hpp"
#include "codecs/paragraph_properties.hpp"
#include "codecs/run_properties.hpp"
#include "codecs/table_properties.hpp"
#include "codecs/values.hpp"

#include <algorithm>

namespace fennory::docx {

using model::Style;
using model::StyleKind;
using ooxml::XmlElement;

namespace {

// Absent is false; present is on unless its w:val reads as off.
bool flag_element(const XmlElement& style, std::string_view name) {
    const XmlElement* child = ooxml::xml_find_child(style, name);
    return child != nullptr && read_on_off_val(*child);
}

// Nothing when the child is missing and also when it has no w:val. The text is copied, so the
// result does not depend on the XML tree.
std::optional<std::string> child_val(const XmlElement& style, std::string_view name) {
    const XmlElement* child = ooxml::xml_find_child(style, name);
    const auto value = child ? ooxml::xml_val_attribute(*child) : std::nullopt;
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

// Caps the number at 255 before narrowing it: 300 becomes 255, where a bare cast would wrap it to
// 44. A missing or unreadable number gives nothing.
std::optional<std::uint8_t> band_size(const XmlElement& table_properties, std::string_view name) {
    const XmlElement* child = ooxml::xml_find_child(table_properties, name);
    const auto value = child ? ooxml::xml_val_attribute(*child) : std::nullopt;
    const auto number = value ? ooxml::parse_decimal_u32(*value) : std::nullopt;
    if (!number) return std::nullopt;
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(*number, 255));
}

// Text nodes do not count, so an element holding nothing but whitespace is treated as empty and
// callers raise no warning for it.
bool has_child_element(const XmlElement& element) {
    return std::ranges::any_of(
        element.children, [](const ooxml::XmlNode& node) { return node.element() != nullptr; });
}

// The kind text as a debugging form: None, or Some("...") with quotes and
// backslashes escaped.
std::string optional_text(std::optional<std::string_view> text) {
    if (!text) return "None";
    std::string out = "Some(\"";
    // For the text a"b the result is Some("a\"b").
    for (const char c : *text) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out + "\")";
}

// Turns one w:tblStylePr into an entry of table.conditional. The region name in w:type is what
// identifies the entry, so a missing or unknown name drops the whole element with a single warning
// and its children are not looked at.
void read_conditional(const XmlElement& element, std::string_view ctx, ImportWarnings& warnings,
                      model::TableStyle& table) {
    const auto type = ooxml::xml_attribute(element, "type");
    const auto region = type ? model::table_region_from_name(*type) : std::nullopt;
    if (!region) {
        add_import_warning(warnings, codes::styles_conditional_dropped,
                           {{"ctx", ctx}, {"kind", optional_text(type)}});
        return;
    }
    model::ConditionalFormat format;
    format.kind = *region;
    for (const ooxml::XmlNode& node : element.children) {
        const XmlElement* child = node.element();
        if (child == nullptr) continue;
        const std::string_view name = child->name;
        if (name == "pPr") {
            format.paragraph = read_paragraph_properties(*child, ctx, warnings);
            // Conditional formatting carries neither a paragraph style nor mark formatting. Both
            // are cleared without a warning here, while read_style reports them for the style's
            // own w:pPr.
            format.paragraph.style.reset();
            format.paragraph.runDefaults.reset();
        } else if (name == "rPr") {
            format.run = read_run_properties(*child, ctx, warnings);
        } else if (name == "tcPr") {
            format.cell = read_cell_properties(*child, ctx, warnings);
        } else if (name == "tblPr" || name == "trPr") {
            if (has_child_element(*child))
                add_import_warning(warnings, codes::styles_conditional_child_dropped,
                                   {{"ctx", ctx}, {"name", ooxml::xml_qualified_name(*child)}});
        } else {
            add_import_warning(warnings, codes::styles_child_dropped,
                               {{"ctx", ctx}, {"name", ooxml::xml_qualified_name(*child)}});
        }
    }
    // Keeps at most one entry per region, and the last one in the document wins. Reading firstRow,
    // lastRow, firstRow leaves lastRow and then the second firstRow. The erase has to come before
    // the push_back, or it would remove the new entry as well.
    std::erase_if(table.conditional, [&](const model::ConditionalFormat& earlier) {
        return earlier.kind == format.kind;
    });
    table.conditional.push_back(std::move(format));
}

// Children that read_style's loop may pass over without a warning. Most of them are fetched by
// name before the loop; aliases, locked, the three personal names and rsid are not read at all and
// vanish silently. A child that is newly supported outside the loop needs its name here too, or it
// would be reported as dropped.
bool is_style_attribute_child(std::string_view name) {
    constexpr std::string_view names[] = {
        "name",     "aliases",         "basedOn",       "next",           "link",    "autoRedefine",
        "hidden",   "uiPriority",      "semiHidden",    "unhideWhenUsed", "qFormat", "locked",
        "personal", "personalCompose", "personalReply", "rsid",
    };
    return std::ranges::find(names, name) != std::end(names);
}

// Builds one style and appends it to the sheet. The id is passed in rather than read from the
// element, because read_styles_part uses the name for a style without an id. A style of unknown
// type or with an id already taken is reported and not added.
void read_style(const XmlElement& element, std::string_view id, std::string_view part,
                ImportWarnings& warnings, model::StyleSheet& sheet) {
    const std::string_view type = ooxml::xml_attribute(element, "type").value_or("paragraph");
    StyleKind kind = StyleKind::paragraph;
    if (type == "table") {
        kind = StyleKind::table;
    } else if (type == "paragraph") {
        const XmlElement* link = ooxml::xml_find_child(element, "link");
        // The file has no type of its own for linked styles: a paragraph style whose w:link has a
        // value becomes linked. A character style with a link stays a character style.
        kind = link && ooxml::xml_val_attribute(*link) ? StyleKind::linked : StyleKind::paragraph;
    } else if (type == "character") {
        kind = StyleKind::character;
    } else if (type == "numbering") {
        kind = StyleKind::numbering;
    } else {
        add_import_warning(warnings, codes::styles_kind_dropped,
                           {{"part", part}, {"kind", type}, {"id", id}});
        return;
    }
    const std::string ctx = std::string(part) + " (style " + std::string(id) + ")";
    // The id doubles as the name when w:name is missing or has no value.
    Style style = model::new_style(std::string(id),
                                   child_val(element, "name").value_or(std::string(id)), kind);
    style.basedOn = child_val(element, "basedOn");
    style.next = child_val(element, "next");
    style.link = child_val(element, "link");
    style.isDefault = on_off_attribute(element, "default").value_or(false);
    style.custom = on_off_attribute(element, "customStyle").value_or(false);
    style.quickFormat = flag_element(element, "qFormat");
    style.hidden = flag_element(element, "hidden");
    style.semiHidden = flag_element(element, "semiHidden");
    style.unhideWhenUsed = flag_element(element, "unhideWhenUsed");
    style.autoRedefine = flag_element(element, "autoRedefine");
    if (const auto priority = child_val(element, "uiPriority"))
        style.priority = ooxml::parse_decimal_u32(*priority);

    // Collected whatever the kind of the style. After the loop it is either attached to a table
    // style or, if it holds anything, reported once as misplaced.
    model::TableStyle table;
    bool row_formatting_reported = false;
    for (const ooxml::XmlNode& node : element.children) {
        const XmlElement* child = node.element();
        if (child == nullptr) continue;
        const std::string_view name = child->name;
        if (name == "pPr") {
            style.paragraph = read_paragraph_properties(*child, ctx, warnings);
            // A style names its parent through w:basedOn, so a paragraph style reference inside
            // its w:pPr is removed and reported. Formatting of the paragraph mark gets the same
            // treatment just below.
            if (style.paragraph.style) {
                style.paragraph.style.reset();
                add_import_warning(warnings, codes::styles_p_style_in_style, {{"ctx", ctx}});
            }
            if (style.paragraph.runDefaults) {
                style.paragraph.runDefaults.reset();
                add_import_warning(warnings, codes::styles_mark_formatting, {{"ctx", ctx}});
            }
        } else if (name == "rPr") {
            style.run = read_run_properties(*child, ctx, warnings);
        } else if (name == "tblPr") {
            if (kind != StyleKind::table) continue;
            table.table = read_table_properties(*child, ctx, warnings);
            table.rowBandSize = band_size(*child, "tblStyleRowBandSize");
            table.colBandSize = band_size(*child, "tblStyleColBandSize");
        } else if (name == "trPr") {
            // The model has no row formatting for styles. The flag limits this to one warning per
            // style, even when w:trPr is repeated.
            if (has_child_element(*child) && !row_formatting_reported) {
                add_import_warning(warnings, codes::styles_table_row_formatting, {{"ctx", ctx}});
                row_formatting_reported = true;
            }
        } else if (name == "tcPr") {
            table.cell = read_cell_properties(*child, ctx, warnings);
        } else if (name == "tblStylePr") {
            read_conditional(*child, ctx, warnings, table);
        } else if (!is_style_attribute_child(name)) {
            add_import_warning(warnings, codes::styles_child_dropped,
                               {{"ctx", ctx}, {"name", ooxml::xml_qualified_name(*child)}});
        }
    }
    // Formatting a kind of style cannot carry is dropped, as a save drops
    // it: a character style holds run formatting only, a numbering style
    // only its list.
    const auto drop = [&](std::string_view element) {
        add_import_warning(warnings, codes::styles_child_dropped,
                           {{"ctx", ctx}, {"name", element}});
    };
    // Compared with a default value, so a w:pPr that was present but set nothing is not reported
    // as a loss.
    if (kind == StyleKind::character && style.paragraph != model::ParagraphProperties{}) {
        style.paragraph = {};
        drop("w:pPr");
    } else if (kind == StyleKind::numbering) {
        // Builds what a numbering style may keep, then compares. A w:pPr with just a numbering
        // reference equals the list and passes silently; with an indent as well it differs, and
        // the warning is raised while the numbering is still kept.
        model::ParagraphProperties list;
        list.numbering = style.paragraph.numbering;
        if (style.paragraph != list) drop("w:pPr");
        style.paragraph = std::move(list);
        if (style.run != model::RunProperties{}) drop("w:rPr");
        style.run = {};
    }
    // The table is moved away only in the first branch; the second one tests it while it is still
    // intact.
    if (kind == StyleKind::table && !model::table_style_is_empty(table)) {
        style.table = std::move(table);
    } else if (!model::table_style_is_empty(table)) {
        add_import_warning(warnings, codes::styles_table_formatting_on_non_table, {{"ctx", ctx}});
    }
    // The first style with an id wins. This check comes last, so a duplicate may already have
    // added warnings about its own content.
    if (model::find_style(sheet, style.id) != nullptr) {
        add_import_warning(warnings, codes::styles_duplicate_id,
                           {{"part", part}, {"id", style.id}});
        return;
    }
    sheet.styles.push_back(std::move(style));
}

} // namespace

// An exception is matched to a style by its name, so one without a name is useless and gives
// nothing. The other attributes stay optional: absent means that the defaults on w:latentStyles
// apply, which differs from an explicit off.
std::optional<model::LatentException> read_latent_exception(const XmlElement& element) {
    const auto name = ooxml::xml_attribute(element, "name");
    if (!name) return std::nullopt;
    model::LatentException exception;
    exception.name = std::string(*name);
    exception.locked = on_off_attribute(element, "locked");
    exception.uiPriority = unsigned_attribute(element, "uiPriority");
    exception.semiHidden = on_off_attribute(element, "semiHidden");
    exception.unhideWhenUsed = on_off_attribute(element, "unhideWhenUsed");
    exception.qFormat = on_off_attribute(element, "qFormat");
    return exception;
}

std::vector<model::LatentException> collect_latent_exceptions(const XmlElement& latent) {
    std::vector<model::LatentException> exceptions;
    for (const ooxml::XmlNode& node : latent.children) {
        const XmlElement* child = node.element();
        if (child == nullptr || child->name != "lsdException") continue;
        if (auto exception = read_latent_exception(*child))
            exceptions.push_back(std::move(*exception));
    }
    return exceptions;
}

// An error is returned only when the XML cannot be parsed. The pointers kept in without_id refer
// into the tree held by root, which therefore has to stay alive and unchanged until the second
// loop is done.
std::expected<model::StyleSheet, DocxError> read_styles_part(std::span<const std::uint8_t> bytes,
                                                             std::string_view part,
                                                             ImportWarnings& warnings) {
    auto root = ooxml::parse_xml_part(bytes, part);
    if (!root) return std::unexpected(docx_error_from_package(std::move(root.error())));
    model::StyleSheet sheet;
    // Read once every style with an id is in, so that a name taken as an id
    // never displaces a style that has it.
    std::vector<const XmlElement*> without_id;
    for (const ooxml::XmlNode& node : root->children) {
        const XmlElement* child = node.element();
        if (child == nullptr) continue;
        const std::string_view name = child->name;
        if (name == "docDefaults") {
            const std::string ctx = std::string(part) + " (document defaults)";
            // Cleared first so that a repeated w:docDefaults replaces the earlier one as a whole
            // instead of mixing with it.
            sheet.defaults = {};
            if (const XmlElement* run = ooxml::xml_find_child(*child, "rPrDefault")) {
                if (const XmlElement* props = ooxml::xml_find_child(*run, "rPr"))
                    sheet.defaults.run = read_run_properties(*props, ctx, warnings);
            }
            if (const XmlElement* paragraph = ooxml::xml_find_child(*child, "pPrDefault")) {
                if (const XmlElement* props = ooxml::xml_find_child(*paragraph, "pPr"))
                    sheet.defaults.paragraph = read_paragraph_properties(*props, ctx, warnings);
            }
        } else if (name == "latentStyles") {
            model::LatentStyles latent;
            latent.defLockedState = on_off_attribute(*child, "defLockedState");
            latent.defUiPriority = unsigned_attribute(*child, "defUIPriority");
            latent.defSemiHidden = on_off_attribute(*child, "defSemiHidden");
            latent.defUnhideWhenUsed = on_off_attribute(*child, "defUnhideWhenUsed");
            latent.defQFormat = on_off_attribute(*child, "defQFormat");
            latent.count = unsigned_attribute(*child, "count");
            latent.exceptions = collect_latent_exceptions(*child);
            sheet.latent = std::move(latent);
        } else if (name == "style") {
            if (const auto id = ooxml::xml_attribute(*child, "styleId"))
                read_style(*child, *id, part, warnings, sheet);
            else
                without_id.push_back(child);
        } else {
            add_import_warning(warnings, codes::styles_element_dropped,
                               {{"part", part}, {"name", ooxml::xml_qualified_name(*child)}});
        }
    }
    // Word and LibreOffice find such a style by its name, as w:pStyle names it.
    for (const XmlElement* element : without_id) {
        // The name serves as the id if it is not empty and still free. With a style of id Title in
        // the sheet, a style that has the name Title but no id is reported and left out. Of two
        // such styles with the same name, the first gets in and then blocks the second.
        const auto name = child_val(*element, "name");
        if (name && !name->empty() && model::find_style(sheet, *name) == nullptr)
            read_style(*element, *name, part, warnings, sheet);
        else
            add_import_warning(warnings, codes::styles_without_id,
                               {{"part", part}, {"name", name.value_or("")}});
    }
    return sheet;
}

namespace {

// Off is spelled out as 0 because the latent settings are three-state: leaving the attribute out
// would read back as unset.
std::string_view flag_text(bool on) {
    return on ? "1" : "0";
}

void write_latent(ooxml::XmlWriter& writer, const model::LatentStyles& latent) {
    std::vector<ooxml::XmlAttributePair> attributes;
    // Declared at this level because view() refers to text held by these objects, and the
    // attributes are not written until further down.
    std::optional<NumberText> priority, count;
    if (latent.defLockedState)
        attributes.emplace_back("w:defLockedState", flag_text(*latent.defLockedState));
    if (latent.defUiPriority)
        attributes.emplace_back("w:defUIPriority", priority.emplace(*latent.defUiPriority).view());
    if (latent.defSemiHidden)
        attributes.emplace_back("w:defSemiHidden", flag_text(*latent.defSemiHidden));
    if (latent.defUnhideWhenUsed)
        attributes.emplace_back("w:defUnhideWhenUsed", flag_text(*latent.defUnhideWhenUsed));
    if (latent.defQFormat) attributes.emplace_back("w:defQFormat", flag_text(*latent.defQFormat));
    if (latent.count) attributes.emplace_back("w:count", count.emplace(*latent.count).view());
    if (latent.exceptions.empty()) {
        ooxml::xml_write_empty(writer, "w:latentStyles", attributes);
        return;
    }
    ooxml::xml_write_start(writer, "w:latentStyles", attributes);
    for (const model::LatentException& exception : latent.exceptions) {
        std::optional<NumberText> ui;
        // The vector is reused. Without the clear, an exception would also carry the attributes of
        // w:latentStyles or of the exception before it.
        attributes.clear();
        attributes.emplace_back("w:name", exception.name);
        if (exception.locked) attributes.emplace_back("w:locked", flag_text(*exception.locked));
        if (exception.uiPriority)
            attributes.emplace_back("w:uiPriority", ui.emplace(*exception.uiPriority).view());
        if (exception.semiHidden)
            attributes.emplace_back("w:semiHidden", flag_text(*exception.semiHidden));
        if (exception.unhideWhenUsed)
            attributes.emplace_back("w:unhideWhenUsed", flag_text(*exception.unhideWhenUsed));
        if (exception.qFormat) attributes.emplace_back("w:qFormat", flag_text(*exception.qFormat));
        ooxml::xml_write_empty(writer, "w:lsdException", attributes);
    }
    ooxml::xml_write_end(writer, "w:latentStyles");
}

// Takes the properties by value, so the clearing happens on a copy and the sheet being written
// stays unchanged. These are the same two fields that the reader strips.
model::ParagraphProperties without_style_and_mark(model::ParagraphProperties props) {
    props.style.reset();
    props.runDefaults.reset();
    return props;
}

void write_style(ooxml::XmlWriter& writer, const Style& style, const core::Theme& theme) {
    // Indexed by the value of StyleKind, so the order must match that enum. Paragraph appears
    // twice because a linked style is written as a paragraph style; read_style recognises it again
    // by its w:link.
    constexpr std::string_view types[] = {"paragraph", "character", "paragraph", "table",
                                          "numbering"};
    std::vector<ooxml::XmlAttributePair> attributes{
        {"w:type", types[static_cast<std::size_t>(style.kind)]}};
    if (style.isDefault) attributes.emplace_back("w:default", "1");
    if (style.custom) attributes.emplace_back("w:customStyle", "1");
    attributes.emplace_back("w:styleId", style.id);
    ooxml::xml_write_start(writer, "w:style", attributes);
    // From here to w:qFormat the children follow the sequence the schema sets for w:style, with
    // w:pPr, w:rPr and the table parts after them. Reordering the calls would give a part that
    // does not conform.
    ooxml::xml_write_empty(writer, "w:name", {{"w:val", style.name}});
    if (style.basedOn) ooxml::xml_write_empty(writer, "w:basedOn", {{"w:val", *style.basedOn}});
    if (style.next) ooxml::xml_write_empty(writer, "w:next", {{"w:val", *style.next}});
    if (style.link) ooxml::xml_write_empty(writer, "w:link", {{"w:val", *style.link}});
    if (style.autoRedefine) ooxml::xml_write_empty(writer, "w:autoRedefine");
    if (style.hidden) ooxml::xml_write_empty(writer, "w:hidden");
    write_number(writer, "w:uiPriority", style.priority);
    if (style.semiHidden) ooxml::xml_write_empty(writer, "w:semiHidden");
    if (style.unhideWhenUsed) ooxml::xml_write_empty(writer, "w:unhideWhenUsed");
    if (style.quickFormat) ooxml::xml_write_empty(writer, "w:qFormat");
    // Mirrors what read_style lets through: a numbering style writes its list alone and a
    // character style its run formatting alone. Other fields set on such a style in the model are
    // not written.
    switch (style.kind) {
    case StyleKind::numbering:
        if (style.paragraph.numbering) {
            model::ParagraphProperties list;
            list.numbering = style.paragraph.numbering;
            write_paragraph_properties(writer, list, theme.colors);
        }
        break;
    case StyleKind::character:
        write_run_properties(writer, style.run, theme.colors);
        break;
    case StyleKind::paragraph:
    case StyleKind::linked:
    case StyleKind::table:
        write_paragraph_properties(writer, without_style_and_mark(style.paragraph), theme.colors);
        write_run_properties(writer, style.run, theme.colors);
        break;
    }
    if (style.kind == StyleKind::table && style.table) {
        const model::TableStyle& table = *style.table;
        // Works on a copy with the style reference, column widths and look removed. Clearing them
        // before the emptiness test keeps a table that has nothing else from producing a w:tblPr.
        // A band size alone is enough to write one.
        model::TableProperties props = table.table;
        props.style.reset();
        props.colWidths.clear();
        props.look.reset();
        if (!model::table_properties_is_empty(props) || table.rowBandSize || table.colBandSize)
            write_table_properties(writer, props, theme, table.rowBandSize, table.colBandSize);
        write_cell_properties(writer, table.cell, 1, std::nullopt, theme);
        // Written in list order, and a region is written even when its formatting is empty.
        for (const model::ConditionalFormat& format : table.conditional) {
            ooxml::xml_write_start(writer, "w:tblStylePr",
                                   {{"w:type", model::table_region_name(format.kind)}});
            write_paragraph_properties(writer, without_style_and_mark(format.paragraph),
                                       theme.colors);
            write_run_properties(writer, format.run, theme.colors);
            write_cell_properties(writer, format.cell, 1, std::nullopt, theme);
            ooxml::xml_write_end(writer, "w:tblStylePr");
        }
    }
    ooxml::xml_write_end(writer, "w:style");
}

} // namespace

std::vector<std::uint8_t> write_styles_part(const model::StyleSheet& sheet,
                                            const core::Theme& theme) {
    ooxml::XmlWriter writer = ooxml::new_xml_writer();
    ooxml::xml_write_start(writer, "w:styles", {{"xmlns:w", ns::w}});
    ooxml::xml_write_start(writer, "w:docDefaults");
    ooxml::xml_write_start(writer, "w:rPrDefault");
    // write_run_properties writes nothing for empty properties, so the empty w:rPr is written by
    // hand to give w:rPrDefault its child.
    if (model::run_properties_is_empty(sheet.defaults.run)) {
        ooxml::xml_write_empty(writer, "w:rPr");
    } else {
        write_run_properties(writer, sheet.defaults.run, theme.colors);
    }
    ooxml::xml_write_end(writer, "w:rPrDefault");
    ooxml::xml_write_start(writer, "w:pPrDefault");
    model::ParagraphProperties paragraph = sheet.defaults.paragraph;
    // Defaults cannot point at a style, so the reference is cleared on the copy before the
    // emptiness test. Unlike in write_style, runDefaults is left in place.
    paragraph.style.reset();
    if (model::paragraph_properties_is_empty(paragraph)) {
        ooxml::xml_write_empty(writer, "w:pPr");
    } else {
        write_paragraph_properties(writer, paragraph, theme.colors);
    }
    ooxml::xml_write_end(writer, "w:pPrDefault");
    ooxml::xml_write_end(writer, "w:docDefaults");
    // Latent settings go between the defaults and the styles, as the schema orders them.
    if (sheet.latent) write_latent(writer, *sheet.latent);
    for (const Style& style : sheet.styles)
        write_style(writer, style, theme);
    ooxml::xml_write_end(writer, "w:styles");
    return ooxml::xml_writer_into_bytes(std::move(writer));
}

} // namespace fennory::docx
