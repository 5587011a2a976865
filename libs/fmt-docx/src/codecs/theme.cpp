/*
 * Reads DrawingML theme XML into colours, fonts and names, and writes a whole theme part from such
 * values. Reading starts from the built-in theme and lays over it what the XML gives, so each
 * helper leaves a slot alone when it finds nothing usable. It matches element names without a
 * prefix, while writing spells out `a:`. The writer emits one document from top to bottom, so
 * start and end tags must stay paired and the sections in schema order: colours, fonts, formats.
 * The theme passed in decides names, colours and typefaces, and the format section is fixed.
 */
#include "codecs/theme.hpp"

#include "codecs/namespaces.hpp"

namespace fennory::docx {

using ooxml::XmlElement;

namespace {

// Indexed by the same slot number as the scheme's `colors`, so the order must follow the slots of
// core, and there must be a name for each slot below core::theme_color_slot_count. The system
// colour case in write_theme also relies on dk1 and lt1 being 0 and 1.
constexpr std::string_view slot_names[] = {"a:dk1",     "a:lt1",     "a:dk2",     "a:lt2",
                                           "a:accent1", "a:accent2", "a:accent3", "a:accent4",
                                           "a:accent5", "a:accent6", "a:hlink",   "a:folHlink"};

// The first child with a usable attribute decides. A system colour counts through `lastClr`, the
// RGB value it last had, because its `val` is a name and no number. Other colour kinds, or a
// colour without its attribute, are stepped over.
std::optional<core::Rgb> scheme_color(const XmlElement& slot) {
    for (const ooxml::XmlNode& node : slot.children) {
        const XmlElement* color = node.element();
        if (color == nullptr) continue;
        std::optional<std::string_view> text;
        if (color->name == "sysClr") text = ooxml::xml_attribute(*color, "lastClr");
        if (color->name == "srgbClr") text = ooxml::xml_attribute(*color, "val");
        if (!text) continue;
        if (auto rgb = core::parse_hex_color(*text)) return *rgb;
        // A value that is present but is no hex colour ends the search: later siblings are not
        // tried, and the caller keeps what the slot held.
        return std::nullopt;
    }
    return std::nullopt;
}

// Serves headings and body text alike, with the caller choosing the three slots. A missing
// `typeface` leaves its slot as it was, but an empty one is stored, since an empty face is a valid
// value in a theme.
void read_fonts(const XmlElement& font, core::FontScheme& scheme, core::ThemeFontSlot latin,
                core::ThemeFontSlot east_asian, core::ThemeFontSlot complex) {
    const std::pair<std::string_view, core::ThemeFontSlot> scripts[] = {
        {"latin", latin}, {"ea", east_asian}, {"cs", complex}};
    for (const auto& [name, slot] : scripts) {
        const XmlElement* script = ooxml::xml_find_child(font, name);
        const auto typeface = script ? ooxml::xml_attribute(*script, "typeface") : std::nullopt;
        if (typeface) scheme.typefaces[static_cast<std::size_t>(slot)] = std::string(*typeface);
    }
}

} // namespace

core::ColorScheme read_color_scheme(const XmlElement& element) {
    core::ColorScheme scheme = core::default_theme_colors();
    // Set before the attribute is looked up, so a scheme without a name is called "Office"
    // whatever name the defaults bring along.
    scheme.name = "Office";
    if (const auto name = ooxml::xml_attribute(element, "name")) scheme.name = std::string(*name);
    for (const ooxml::XmlNode& node : element.children) {
        const XmlElement* child = node.element();
        if (child == nullptr) continue;
        // The element name picks the slot, so the children may come in another order. If a slot is
        // given twice, the last readable colour stays.
        const auto slot = core::scheme_slot_from_name(child->name);
        if (!slot) continue;
        if (const auto rgb = scheme_color(*child))
            scheme.colors[static_cast<std::size_t>(*slot)] = *rgb;
    }
    return scheme;
}

std::expected<core::Theme, DocxError> read_theme_part(std::span<const std::uint8_t> bytes,
                                                      std::string_view part) {
    auto root = ooxml::parse_xml_part(bytes, part);
    if (!root) return std::unexpected(docx_error_from_package(std::move(root.error())));
    core::Theme theme = core::default_theme();
    if (const auto name = ooxml::xml_attribute(*root, "name")) theme.name = std::string(*name);
    const XmlElement* elements = ooxml::xml_find_child(*root, "themeElements");
    // The name is already taken over here, so a part without a:themeElements yields its own name
    // with built-in colours and fonts.
    if (elements == nullptr) return theme;
    if (const XmlElement* colors = ooxml::xml_find_child(*elements, "clrScheme"))
        theme.colors = read_color_scheme(*colors);
    if (const XmlElement* fonts = ooxml::xml_find_child(*elements, "fontScheme")) {
        if (const auto name = ooxml::xml_attribute(*fonts, "name"))
            theme.fonts.name = std::string(*name);
        using core::ThemeFontSlot;
        if (const XmlElement* major = ooxml::xml_find_child(*fonts, "majorFont"))
            read_fonts(*major, theme.fonts, ThemeFontSlot::majorLatin,
                       ThemeFontSlot::majorEastAsian, ThemeFontSlot::majorComplexScript);
        if (const XmlElement* minor = ooxml::xml_find_child(*fonts, "minorFont"))
            read_fonts(*minor, theme.fonts, ThemeFontSlot::minorLatin,
                       ThemeFontSlot::minorEastAsian, ThemeFontSlot::minorComplexScript);
    }
    return theme;
}

std::vector<std::uint8_t> write_theme(const core::Theme& theme, bool system_colors, bool panose) {
    using ooxml::xml_write_empty;
    using ooxml::xml_write_end;
    using ooxml::xml_write_start;
    ooxml::XmlWriter writer = ooxml::new_xml_writer();
    xml_write_start(writer, "a:theme", {{"xmlns:a", ns::a}, {"name", theme.name}});
    xml_write_start(writer, "a:themeElements");

    xml_write_start(writer, "a:clrScheme", {{"name", theme.colors.name}});
    for (std::size_t slot = 0; slot < core::theme_color_slot_count; ++slot) {
        const std::string hex = core::rgb_hex(theme.colors.colors[slot]);
        xml_write_start(writer, slot_names[slot]);
        // `lastClr` carries the theme's own value, the attribute scheme_color takes from a system
        // colour. Slot 0 becomes "windowText", slot 1 "window"; from slot 2 on colours are plain
        // RGB even with `system_colors` set.
        if (system_colors && slot <= 1) {
            xml_write_empty(writer, "a:sysClr",
                            {{"val", slot == 0 ? "windowText" : "window"}, {"lastClr", hex}});
        } else {
            xml_write_empty(writer, "a:srgbClr", {{"val", hex}});
        }
        xml_write_end(writer, slot_names[slot]);
    }
    xml_write_end(writer, "a:clrScheme");

    xml_write_start(writer, "a:fontScheme", {{"name", theme.fonts.name}});
    using core::ThemeFontSlot;
    const std::array<std::string_view, 3> majors = {
        theme.fonts.typeface(ThemeFontSlot::majorLatin),
        theme.fonts.typeface(ThemeFontSlot::majorEastAsian),
        theme.fonts.typeface(ThemeFontSlot::majorComplexScript)};
    const std::array<std::string_view, 3> minors = {
        theme.fonts.typeface(ThemeFontSlot::minorLatin),
        theme.fonts.typeface(ThemeFontSlot::minorEastAsian),
        theme.fonts.typeface(ThemeFontSlot::minorComplexScript)};
    for (const auto& [name, faces] : {std::pair{std::string_view("a:majorFont"), majors},
                                      std::pair{std::string_view("a:minorFont"), minors}}) {
        xml_write_start(writer, name);
        std::string_view classification;
        // The exact Latin face decides, not the group it stands in, so a theme with Calibri for
        // its headings gets the classification there too. For other faces it stays empty, and the
        // attribute is then left out instead of being written blank.
        if (panose && faces[0] == "Calibri Light") classification = "020F0302020204030204";
        if (panose && faces[0] == "Calibri") classification = "020F0502020204030204";
        if (classification.empty()) {
            xml_write_empty(writer, "a:latin", {{"typeface", faces[0]}});
        } else {
            xml_write_empty(writer, "a:latin",
                            {{"typeface", faces[0]}, {"panose", classification}});
        }
        // Written even when the typeface is empty: the schema wants latin, ea and cs in both font
        // groups, in this order.
        xml_write_empty(writer, "a:ea", {{"typeface", faces[1]}});
        xml_write_empty(writer, "a:cs", {{"typeface", faces[2]}});
        xml_write_end(writer, name);
    }
    xml_write_end(writer, "a:fontScheme");

    // "phClr" is the placeholder that takes the colour given where a shape refers to the style, so
    // these fills and lines bring no colour of their own.
    auto solid_placeholder = [&] {
        xml_write_start(writer, "a:solidFill");
        xml_write_empty(writer, "a:schemeClr", {{"val", "phClr"}});
        xml_write_end(writer, "a:solidFill");
    };
    // The schema requires a format scheme with at least three entries in its fill, line, effect
    // and background lists. That is why the loops below run three times; with fewer entries the
    // part would not be valid.
    xml_write_start(writer, "a:fmtScheme", {{"name", "Office"}});
    xml_write_start(writer, "a:fillStyleLst");
    for (int i = 0; i < 3; ++i)
        solid_placeholder();
    xml_write_end(writer, "a:fillStyleLst");
    xml_write_start(writer, "a:lnStyleLst");
    // Line widths count in EMU, 12700 to the point, so these are lines of 0.5, 1 and 1.5 points.
    for (const std::string_view width : {"6350", "12700", "19050"}) {
        xml_write_start(writer, "a:ln",
                        {{"w", width}, {"cap", "flat"}, {"cmpd", "sng"}, {"algn", "ctr"}});
        solid_placeholder();
        xml_write_empty(writer, "a:prstDash", {{"val", "solid"}});
        xml_write_empty(writer, "a:miter", {{"lim", "800000"}});
        xml_write_end(writer, "a:ln");
    }
    xml_write_end(writer, "a:lnStyleLst");
    xml_write_start(writer, "a:effectStyleLst");
    for (int i = 0; i < 3; ++i) {
        xml_write_start(writer, "a:effectStyle");
        // An empty list means no effect, yet it must be there, as an effect style may not be
        // without an effect child.
        xml_write_empty(writer, "a:effectLst");
        xml_write_end(writer, "a:effectStyle");
    }
    xml_write_end(writer, "a:effectStyleLst");
    xml_write_start(writer, "a:bgFillStyleLst");
    for (int i = 0; i < 3; ++i)
        solid_placeholder();
    xml_write_end(writer, "a:bgFillStyleLst");
    xml_write_end(writer, "a:fmtScheme");

    xml_write_end(writer, "a:themeElements");
    xml_write_empty(writer, "a:objectDefaults");
    xml_write_empty(writer, "a:extraClrSchemeLst");
    xml_write_end(writer, "a:theme");
    return ooxml::xml_writer_into_bytes(std::move(writer));
}

std::vector<std::uint8_t> write_theme_part(bool system_colors) {
    core::Theme theme = core::default_theme();
    theme.name = "Office Theme";
    return write_theme(theme, system_colors, true);
}

} // namespace fennory::docx
