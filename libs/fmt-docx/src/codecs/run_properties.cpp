/*
 * Converts character formatting between WordprocessingML and the model, in both directions.
 * Reading is one flat loop over the children that also steps into the chosen branch of an
 * alternate content element. Highlight and shading compete for a single member of the model, so
 * they are held in locals and settled after the loop. Writing is split in two: one function makes
 * the w:rPr element with an optional style, the other emits only the children. Font sizes are held
 * in hundredths of a point and stored in the file as half points.
 */
#include "codecs/run_properties.hpp"

#include "codecs/attributes.hpp"
#include "codecs/values.hpp"

#include <algorithm>
#include <fennory/text.hpp>
#include <limits>

namespace fennory::docx {

using model::RunProperties;
using model::UnderlineStyle;
using ooxml::XmlElement;

namespace {

// The model has one font, so the first usable source wins: the ASCII font before the hAnsi one,
// and within each a theme font before a name. A theme slot that cannot be read falls through to
// the next source. With no usable source the font stays as it was, so an earlier element's choice
// survives.
void read_fonts(const XmlElement& element, RunProperties& props) {
    if (const auto slot = read_theme_font_attr(element, "asciiTheme")) {
        props.font = model::ThemeFont{*slot};
    } else if (const auto ascii = ooxml::xml_attribute(element, "ascii");
               ascii && !ascii->empty()) {
        props.font = model::NamedFont{std::string(*ascii)};
    } else if (const auto h_slot = read_theme_font_attr(element, "hAnsiTheme")) {
        props.font = model::ThemeFont{*h_slot};
    } else if (const auto h_ansi = ooxml::xml_attribute(element, "hAnsi");
               h_ansi && !h_ansi->empty()) {
        props.font = model::NamedFont{std::string(*h_ansi)};
    }
}

// A bare number counts half points, while a measure with a unit goes through twips, ten to a half
// point: 3pt is 60 twips and gives 6. The bare number has to be tried first, because the second
// parse counts in twips. The division drops a remainder.
std::optional<std::int32_t> read_position(const XmlElement& element) {
    const auto value = ooxml::xml_val_attribute(element);
    if (!value) return std::nullopt;
    const auto trimmed = text::trim_white_space(*value);
    if (const auto half_points = text::read_decimal_integer<std::int32_t>(trimmed))
        return half_points;
    if (const auto twips = parse_twips_measure(*value)) return *twips / 10;
    return std::nullopt;
}

// Accepts the number with or without percent signs, so 150 and 150% are the same. The result is
// held between 1 and 600: a 0 becomes 1 and a 700 becomes 600.
std::optional<std::uint16_t> read_scale(const XmlElement& element) {
    const auto value = ooxml::xml_val_attribute(element);
    if (!value) return std::nullopt;
    auto trimmed = text::trim_white_space(*value);
    while (trimmed.ends_with('%'))
        trimmed.remove_suffix(1);
    const auto percent = text::read_decimal_integer<std::uint16_t>(trimmed);
    if (!percent) return std::nullopt;
    return std::clamp<std::uint16_t>(*percent, 1, 600);
}

// Heavy, long and doubled variants fall back to their basic pattern without a warning. An unknown
// style becomes a single line with a warning, so that underlined text stays underlined.
UnderlineStyle read_underline(const XmlElement& element, std::string_view ctx,
                              ImportWarnings& warnings) {
    const auto value = ooxml::xml_val_attribute(element);
    if (!value) return UnderlineStyle::single;
    const std::string_view v = *value;
    if (v == "none") return UnderlineStyle::none;
    if (v == "single" || v == "thick") return UnderlineStyle::single;
    if (v == "double") return UnderlineStyle::double_;
    if (v == "dotted" || v == "dottedHeavy") return UnderlineStyle::dotted;
    if (v == "dash" || v == "dashedHeavy" || v == "dotDash" || v == "dashLong" ||
        v == "dotDotDash" || v == "dashDotHeavy" || v == "dashLongHeavy" || v == "dashDotDotHeavy")
        return UnderlineStyle::dashed;
    if (v == "wave" || v == "wavyHeavy" || v == "wavyDouble") return UnderlineStyle::wavy;
    if (v == "words") return UnderlineStyle::words;
    add_import_warning(warnings, codes::run_underline_as_single, {{"ctx", ctx}, {"style", v}});
    return UnderlineStyle::single;
}

std::optional<model::Color> read_highlight(const XmlElement& element, std::string_view ctx,
                                           ImportWarnings& warnings) {
    const auto value = ooxml::xml_val_attribute(element);
    if (!value) return std::nullopt;
    // An explicit "none" is a value of its own, not an absence: it keeps run shading from being
    // used as the highlight and is written back as "none".
    if (*value == "none") return model::AutoColor{};
    if (const auto rgb = highlight_color_rgb(*value)) return *rgb;
    // An unknown name counts as no highlight, which lets a shading on the same run take its place.
    add_import_warning(warnings, codes::run_unknown_highlight, {{"ctx", ctx}, {"name", *value}});
    return std::nullopt;
}

// Run shading shown as the nearest highlight colour, since the model has no
// run shading of its own.
std::optional<model::Color> read_shading_highlight(const XmlElement& element, std::string_view ctx,
                                                   ImportWarnings& warnings) {
    const auto fill = read_color_attrs(element, shading_color_attrs);
    if (!fill || std::holds_alternative<model::AutoColor>(*fill)) return std::nullopt;
    // The document's own scheme is not passed to the reader, so a theme colour is resolved against
    // the default theme.
    const model::Rgb rgb = core::color_to_rgb(*fill, core::default_theme_colors(), model::Rgb{});
    const HighlightColor& nearest = nearest_highlight(rgb);
    // A fill that equals a highlight colour loses nothing and gives no warning.
    if (nearest.rgb != rgb) {
        add_import_warning(warnings, codes::run_shading_as_highlight,
                           {{"ctx", ctx},
                            {"color", core::rgb_hex(rgb)},
                            {"highlight", core::rgb_hex(nearest.rgb)}});
    }
    return nearest.rgb;
}

} // namespace

RunProperties read_run_properties(const XmlElement& element, std::string_view ctx,
                                  ImportWarnings& warnings) {
    RunProperties props;
    // Kept apart from props until the end, since w:highlight and w:shd may come in either order.
    std::optional<model::Color> highlight;
    bool highlight_read = false;
    std::optional<model::Color> shading_highlight;
    // The properties of an mc:AlternateContent's branch are read as the
    // element's own (a font for emoji behind a Choice the reader does not
    // know has its Fallback); a branch nested in a branch is not entered.
    const XmlElement* branch = nullptr;
    std::size_t in_branch = 0;
    // Two cursors drive the loop. While a branch is open, in_branch walks its children; after
    // that, index goes on behind the alternate content. The children b, AlternateContent holding
    // rFonts, and i are thus visited as b, AlternateContent, rFonts, i.
    for (std::size_t index = 0;;) {
        const XmlElement* child = nullptr;
        if (branch != nullptr && in_branch < branch->children.size()) {
            // The cursor moves before the null test below, so skipping a node that is no element
            // cannot stall the loop. The same goes for the outer cursor.
            child = branch->children[in_branch++].element();
        } else if (index < element.children.size()) {
            // Leaving the branch makes the next alternate content on the outer level count as one
            // to enter again.
            branch = nullptr;
            child = element.children[index++].element();
        } else {
            break;
        }
        if (child == nullptr) continue;
        const std::string_view name = child->name;
        // Inside an open branch this test fails, and a nested alternate content runs down to the
        // last case, where it is reported as dropped. When no branch is found, the pointer stays
        // null and the loop simply goes on.
        if (name == "AlternateContent" && branch == nullptr) {
            branch = alternate_content_branch(*child);
            in_branch = 0;
        } else if (name == "b") {
            props.bold = read_on_off_val(*child);
        } else if (name == "i") {
            props.italic = read_on_off_val(*child);
        } else if (name == "caps") {
            props.allCaps = read_on_off_val(*child);
        } else if (name == "smallCaps") {
            props.smallCaps = read_on_off_val(*child);
        } else if (name == "strike") {
            props.strike = read_on_off_val(*child);
        } else if (name == "dstrike") {
            props.doubleStrike = read_on_off_val(*child);
        } else if (name == "outline") {
            props.outline = read_on_off_val(*child);
        } else if (name == "rtl") {
            props.rtl = read_on_off_val(*child);
        } else if (name == "shadow") {
            props.shadow = read_flag(*child);
        } else if (name == "emboss") {
            props.emboss = read_flag(*child);
        } else if (name == "imprint") {
            props.imprint = read_flag(*child);
        } else if (name == "vanish") {
            props.hidden = read_flag(*child);
        } else if (name == "rFonts") {
            read_fonts(*child, props);
        } else if (name == "color") {
            props.color = read_color_attrs(*child, run_color_attrs);
        } else if (name == "sz" || name == "szCs") {
            const auto value = ooxml::xml_val_attribute(*child);
            const auto half_points = value ? ooxml::parse_decimal_u32(*value) : std::nullopt;
            // Both sizes share this code through the reference. A half point is 50 units of the
            // model, so 24 becomes 1200, which is 12 points.
            auto& size = name == "sz" ? props.size : props.complexScriptSize;
            size.reset();
            // Multiplied in 64 bits, as a large value would wrap in 32; the result stops at the
            // largest 32-bit number.
            if (half_points)
                size = static_cast<std::uint32_t>(std::min<std::uint64_t>(
                    std::uint64_t{*half_points} * 50, std::numeric_limits<std::uint32_t>::max()));
        } else if (name == "kern") {
            const auto value = ooxml::xml_val_attribute(*child);
            // Stays in the file's own unit, unlike the sizes above, and the writer puts it out
            // without conversion.
            props.kerning = value ? ooxml::parse_decimal_u32(*value) : std::nullopt;
        } else if (name == "spacing") {
            const auto value = ooxml::xml_val_attribute(*child);
            props.charSpacing = value ? parse_twips_measure(*value) : std::nullopt;
        } else if (name == "position") {
            props.position = read_position(*child);
        } else if (name == "w") {
            props.scale = read_scale(*child);
        } else if (name == "vertAlign") {
            const auto value = ooxml::xml_val_attribute(*child);
            // Cleared first, so a missing or unknown value unsets the member even after an earlier
            // element had set it.
            props.verticalAlign.reset();
            if (value == "baseline") props.verticalAlign = model::RunVerticalAlign::baseline;
            if (value == "superscript") props.verticalAlign = model::RunVerticalAlign::superscript;
            if (value == "subscript") props.verticalAlign = model::RunVerticalAlign::subscript;
        } else if (name == "u") {
            props.underline = read_underline(*child, ctx, warnings);
        } else if (name == "highlight") {
            highlight = read_highlight(*child, ctx, warnings);
            highlight_read = highlight.has_value();
        } else if (name == "shd") {
            shading_highlight = read_shading_highlight(*child, ctx, warnings);
        } else if (name == "cs") {
            if (read_on_off_val(*child))
                add_import_warning(warnings, codes::run_complex_script, {{"ctx", ctx}});
        } else if (name == "bCs" || name == "iCs" || name == "lang" || name == "noProof" ||
                   name == "webHidden" || name == "snapToGrid" || name == "specVanish" ||
                   name == "oMath" || name == "rPrChange") {
            // Kept nowhere, and no loss a user would notice.
        } else {
            add_import_warning(warnings, codes::run_property_dropped,
                               {{"ctx", ctx}, {"name", ooxml::xml_qualified_name(*child)}});
        }
    }
    // A highlight that was read wins over shading, whichever came first, and so does an explicit
    // "none".
    props.highlight = highlight_read ? highlight : shading_highlight;
    // The two sizes set alike are one size, as a size chosen for a run writes them.
    if (props.complexScriptSize == props.size) props.complexScriptSize.reset();
    return props;
}

// The same font goes to the ASCII and hAnsi slots, so read_fonts finds it again in the first place
// it looks.
void write_fonts(ooxml::XmlWriter& writer, const model::FontFace& font, bool hint) {
    std::vector<ooxml::XmlAttributePair> attributes;
    if (const auto* named = std::get_if<model::NamedFont>(&font)) {
        attributes = {{"w:ascii", named->name}, {"w:hAnsi", named->name}};
    } else {
        // Relies on a font being either named or from the theme. A third kind in the variant would
        // make std::get throw here.
        const auto name = theme_font_name(std::get<model::ThemeFont>(font).slot);
        attributes = {{"w:asciiTheme", name}, {"w:hAnsiTheme", name}};
    }
    if (hint) attributes.emplace_back("w:hint", "default");
    ooxml::xml_write_empty(writer, "w:rFonts", attributes);
}

// A style forces the element out even when no property is set. It has to come first, as the schema
// puts w:rStyle before the other children.
void write_run_properties(ooxml::XmlWriter& writer, const RunProperties& props,
                          const core::ColorScheme& scheme, std::optional<std::string_view> style) {
    if (!style && model::run_properties_is_empty(props)) return;
    ooxml::xml_write_start(writer, "w:rPr");
    if (style) ooxml::xml_write_empty(writer, "w:rStyle", {{"w:val", *style}});
    write_run_property_children(writer, props, scheme);
    ooxml::xml_write_end(writer, "w:rPr");
}

// Writes no enclosing element, so the caller has to have one open. The calls follow the child
// sequence of the schema for w:rPr, and a new property has to be put at its place in it.
void write_run_property_children(ooxml::XmlWriter& writer, const RunProperties& props,
                                 const core::ColorScheme& scheme) {
    if (props.font) write_fonts(writer, *props.font, false);
    write_flag(writer, "w:b", props.bold);
    // The reader ignores w:bCs and w:iCs, so they are derived from bold and italic here. This way
    // complex script text gets the same weight and slant.
    write_flag(writer, "w:bCs", props.bold);
    write_flag(writer, "w:i", props.italic);
    write_flag(writer, "w:iCs", props.italic);
    write_flag(writer, "w:caps", props.allCaps);
    write_flag(writer, "w:smallCaps", props.smallCaps);
    write_flag(writer, "w:strike", props.strike);
    write_flag(writer, "w:dstrike", props.doubleStrike);
    write_flag(writer, "w:outline", props.outline);
    write_flag(writer, "w:shadow", props.shadow);
    write_flag(writer, "w:emboss", props.emboss);
    write_flag(writer, "w:imprint", props.imprint);
    write_flag(writer, "w:vanish", props.hidden);
    if (props.color) {
        std::vector<ooxml::XmlAttributePair> attributes;
        const ColorAttrs colors = write_color_attrs(*props.color, scheme, run_color_attrs);
        prefix_color_attr_names(colors, attributes);
        ooxml::xml_write_empty(writer, "w:color", attributes);
    }
    write_number(writer, "w:spacing", props.charSpacing);
    write_number(writer, "w:w", props.scale);
    write_number(writer, "w:kern", props.kerning);
    write_number(writer, "w:position", props.position);
    // Rounds to the nearest half point, upwards from the middle: 1224 gives 24 and 1225 gives 25.
    // The sum is formed in 64 bits so that the largest size does not wrap when 25 is added.
    const auto half_points = [](std::optional<std::uint32_t> size) {
        return size ? std::optional{(std::uint64_t{*size} + 25) / 50} : std::nullopt;
    };
    write_number(writer, "w:sz", half_points(props.size));
    // A size set alone sets both, as a size chosen for a run does.
    write_number(
        writer, "w:szCs",
        half_points(props.complexScriptSize.has_value() ? props.complexScriptSize : props.size));
    if (props.highlight) {
        // The file takes only named highlight colours, so any other colour goes out under the name
        // of the nearest one, resolved against the document's scheme. The automatic colour stands
        // for an explicit "none".
        std::string_view name = "none";
        if (!std::holds_alternative<model::AutoColor>(*props.highlight))
            name =
                nearest_highlight(core::color_to_rgb(*props.highlight, scheme, model::Rgb{})).name;
        ooxml::xml_write_empty(writer, "w:highlight", {{"w:val", name}});
    }
    if (props.underline) {
        // Indexed by the numeric value of the style, so the order has to follow the enumerators.
        constexpr std::string_view names[] = {"none", "single", "double", "dotted",
                                              "dash", "wave",   "words"};
        ooxml::xml_write_empty(writer, "w:u",
                               {{"w:val", names[static_cast<std::size_t>(*props.underline)]}});
    }
    if (props.verticalAlign) {
        // This table follows its enum in the same way. An explicit baseline is written too, which
        // is different from leaving the member unset.
        constexpr std::string_view names[] = {"baseline", "superscript", "subscript"};
        ooxml::xml_write_empty(writer, "w:vertAlign",
                               {{"w:val", names[static_cast<std::size_t>(*props.verticalAlign)]}});
    }
    write_flag(writer, "w:rtl", props.rtl);
}

} // namespace fennory::docx
