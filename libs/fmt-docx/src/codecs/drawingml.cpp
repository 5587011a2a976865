/*
 * Converts between parsed DrawingML elements and the model's fills, lines, preset geometry and
 * picture formatting. The readers look children up by local name and replace missing or unreadable
 * values with defaults or unset optionals; read_picture_format builds on read_shape_line, which
 * builds on read_fill. The writers stream tags straight into the XmlWriter, so start and end calls
 * have to nest and the call order is the element order in the part. Several model values are
 * coarser than the markup, so reading and writing again can simplify a drawing. No mutable state
 * is kept between calls.
 */
#include "codecs/drawingml.hpp"

#include "codecs/values.hpp"

#include <algorithm>
#include <cstdio>
#include <fennory/text.hpp>
#include <vector>

namespace fennory::docx {

using model::DashStyle;
using ooxml::XmlElement;

namespace {

// serialize_xml_element uses the length of this text to cut the declaration off the writer's
// output. It has to be as long as what the writer emits, line break included, or the cut lands
// inside the first tag or leaves part of the declaration behind.
constexpr std::string_view xml_declaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

// Several names share one style, so the finer distinction is lost on saving: lgDashDotDot reads as
// longDashDot and is written as lgDashDot. The final return takes "dash" itself and every unknown
// name.
DashStyle dash_from_name(std::string_view name) {
    if (name == "solid") return DashStyle::solid;
    if (name == "sysDot" || name == "dot") return DashStyle::dot;
    if (name == "sysDash") return DashStyle::squareDot;
    if (name == "dashDot" || name == "sysDashDot" || name == "sysDashDotDot")
        return DashStyle::dashDot;
    if (name == "lgDash") return DashStyle::longDash;
    if (name == "lgDashDot" || name == "lgDashDotDot") return DashStyle::longDashDot;
    return DashStyle::dash;
}

// Indexed by the numeric value of DashStyle in write_shape_line. The order has to follow the
// enumerators, and a new enumerator needs an entry here, or the lookup picks a wrong name or runs
// past the end.
constexpr std::string_view dash_names[] = {"solid",   "sysDot", "sysDash",  "dash",
                                           "dashDot", "lgDash", "lgDashDot"};

// A missing attribute and an unparsable one both give nullopt, which leaves the default to the
// caller: 76200 for bevel sizes, 9525 for a picture border, no soft edge for a radius.
std::optional<std::int64_t> int_attribute(const XmlElement& element, std::string_view name) {
    const auto value = ooxml::xml_attribute(element, name);
    return value ? text::read_decimal_integer<std::int64_t>(*value) : std::nullopt;
}

// A namespace declaration, told by its name: xmlns or xmlns:*.
bool is_namespace_declaration(const ooxml::XmlAttribute& attribute) {
    return attribute.prefix() == "xmlns" ||
           (attribute.prefix().empty() && attribute.name == "xmlns");
}

} // namespace

std::int64_t read_int_attr(const XmlElement& element, std::string_view name) {
    return int_attribute(element, name).value_or(76200);
}

// Values count thousandths of a percent, so 25000 is 25%. No range is enforced here: the
// brightness and contrast reader clamps, while crop edges keep what was read, negative values
// included.
std::int32_t read_percent_attr(const XmlElement& element, std::string_view name) {
    const auto value = ooxml::xml_attribute(element, name);
    return value ? text::read_decimal_integer<std::int32_t>(*value).value_or(0) : 0;
}

std::optional<model::ShapeFill> read_fill(const XmlElement& element) {
    // The first recognised fill child in document order decides; others, such as the prstDash of a
    // line, are passed over. Callers have to tell the two empty results apart: nullopt means that
    // no fill was stated, NoFill that there is explicitly none.
    for (const ooxml::XmlNode& node : element.children) {
        const XmlElement* child = node.element();
        if (child == nullptr) continue;
        if (child->name == "noFill") return model::NoFill{};
        if (child->name == "solidFill") {
            if (auto color = core::read_drawingml_color(*child)) return model::SolidFill{*color};
            return model::NoFill{};
        }
        // Gradients and patterns are reduced to one solid colour. An srgbClr at any depth is
        // preferred to a schemeClr, even if the schemeClr comes first, so stops of accent1 and
        // then FF0000 give solid FF0000.
        if (child->name == "gradFill" || child->name == "pattFill") {
            const XmlElement* color = ooxml::xml_find_descendant(*child, "srgbClr");
            if (color == nullptr) color = ooxml::xml_find_descendant(*child, "schemeClr");
            if (color == nullptr) return model::NoFill{};
            // The colour reader takes the element that holds the colour;
            // a lone colour element inside a holder of one.
            XmlElement holder;
            // The holder's children refer to this local node without owning it, so the node has to
            // outlive the call to the colour reader. Neither may be kept beyond this block.
            const ooxml::XmlNode only(*color);
            holder.children = {&only, 1};
            if (auto rgb = core::read_drawingml_color(holder)) return model::SolidFill{*rgb};
            return model::NoFill{};
        }
    }
    return std::nullopt;
}

LineRead read_shape_line(const XmlElement& line) {
    LineRead read;
    read.width = int_attribute(line, "w");
    // Without a prstDash, or without its val, the line stays solid. A custDash is not looked at,
    // so a line with a custom pattern reads as solid too.
    if (const XmlElement* dash = ooxml::xml_find_child(line, "prstDash")) {
        if (const auto value = ooxml::xml_val_attribute(*dash)) read.dash = dash_from_name(*value);
    }
    read.fill = read_fill(line);
    return read;
}

// Crop and blip effects are collected before the spPr check, so a picture without spPr still keeps
// them. An element that is absent leaves its fields at the model's defaults.
model::PictureFormat read_picture_format(const XmlElement& picture) {
    model::PictureFormat format;
    if (const XmlElement* blip_fill = ooxml::xml_find_child(picture, "blipFill")) {
        if (const XmlElement* rect = ooxml::xml_find_child(*blip_fill, "srcRect")) {
            format.crop = {.left = read_percent_attr(*rect, "l"),
                           .top = read_percent_attr(*rect, "t"),
                           .right = read_percent_attr(*rect, "r"),
                           .bottom = read_percent_attr(*rect, "b")};
        }
        if (const XmlElement* blip = ooxml::xml_find_child(*blip_fill, "blip")) {
            // Effects apply in document order. A later recolour replaces an earlier one, while a
            // plain lum sets just brightness and contrast and so combines with grayscale, sepia or
            // black and white.
            for (const ooxml::XmlNode& node : blip->children) {
                const XmlElement* effect = node.element();
                if (effect == nullptr) continue;
                if (effect->name == "lum") {
                    const std::int32_t bright = read_percent_attr(*effect, "bright");
                    const std::int32_t contrast = read_percent_attr(*effect, "contrast");
                    // This exact pair is what write_blip_effects emits for washout. It is folded
                    // into the mode with both values at zero, so the effect is not held twice;
                    // 60000 with -70000 stays an ordinary brightness and contrast.
                    if (bright == 70000 && contrast == -70000) {
                        format.recolor = model::RecolorMode::washout;
                        format.brightness = 0;
                        format.contrast = 0;
                    } else {
                        format.brightness = std::clamp(bright, -100000, 100000);
                        format.contrast = std::clamp(contrast, -100000, 100000);
                    }
                } else if (effect->name == "grayscl") {
                    format.recolor = model::RecolorMode::grayscale;
                } else if (effect->name == "duotone") {
                    // The two colours of the duotone are not examined: any duotone counts as sepia
                    // and is saved with the fixed sepia colours. In the same way the threshold of
                    // biLevel is dropped and saved as 50000.
                    format.recolor = model::RecolorMode::sepia;
                } else if (effect->name == "biLevel") {
                    format.recolor = model::RecolorMode::blackWhite;
                }
            }
        }
    }
    const XmlElement* shape = ooxml::xml_find_child(picture, "spPr");
    if (shape == nullptr) return format;
    if (const XmlElement* geometry = ooxml::xml_find_child(*shape, "prstGeom")) {
        // A plain rectangle is represented by an unset geometry, whether prst says "rect" or is
        // missing.
        const std::string_view preset = ooxml::xml_attribute(*geometry, "prst").value_or("rect");
        if (preset != "rect") format.geometry = std::string(preset);
    }
    if (const XmlElement* line = ooxml::xml_find_child(*shape, "ln")) {
        const LineRead read = read_shape_line(*line);
        // A line with noFill or with no fill child gives no border, even if it states a width.
        // Gradient lines can pass, since read_fill has already reduced them to a solid colour. The
        // default width of 9525 EMU is 0.75 pt (9525 / 12700).
        if (read.fill && std::holds_alternative<model::SolidFill>(*read.fill))
            format.border = model::ShapeLine{
                .fill = *read.fill, .width = read.width.value_or(9525), .dash = read.dash};
    }
    if (const XmlElement* effects = ooxml::xml_find_child(*shape, "effectLst")) {
        format.shadow = ooxml::xml_find_child(*effects, "outerShdw") != nullptr;
        if (const XmlElement* soft = ooxml::xml_find_child(*effects, "softEdge")) {
            const auto radius = int_attribute(*soft, "rad");
            if (radius && *radius > 0) format.softEdge = *radius;
        }
    }
    if (const XmlElement* scene = ooxml::xml_find_child(*shape, "sp3d")) {
        // A bevelT without attributes still counts as a bevel: circle, 76200 by 76200 EMU. Other
        // content of sp3d is not read.
        if (const XmlElement* bevel = ooxml::xml_find_child(*scene, "bevelT")) {
            format.bevel = model::Bevel{
                .preset = std::string(ooxml::xml_attribute(*bevel, "prst").value_or("circle")),
                .width = read_int_attr(*bevel, "w"),
                .height = read_int_attr(*bevel, "h")};
        }
    }
    return format;
}

PresetGeometry read_preset_geometry(const XmlElement& shape_properties) {
    PresetGeometry geometry{.preset = "rect", .adjust = {}};
    const XmlElement* preset = ooxml::xml_find_child(shape_properties, "prstGeom");
    if (preset == nullptr) return geometry;
    geometry.preset = std::string(ooxml::xml_attribute(*preset, "prst").value_or("rect"));
    const XmlElement* list = ooxml::xml_find_child(*preset, "avLst");
    if (list == nullptr) return geometry;
    for (const ooxml::XmlNode& node : list->children) {
        const XmlElement* guide = node.element();
        if (guide == nullptr || guide->name != "gd") continue;
        const auto name = ooxml::xml_attribute(*guide, "name");
        const auto formula = ooxml::xml_attribute(*guide, "fmla");
        if (!name || !formula || !formula->starts_with("val ")) continue;
        if (const auto value = text::read_decimal_integer<std::int64_t>(formula->substr(4)))
            geometry.adjust.insert_or_assign(std::string(*name), *value);
    }
    return geometry;
}

// Serves whichever reference `name` selects, not just fontRef. Font references use words for idx,
// so "major" and "minor" both become 1, while "none", other text and a missing idx give 0. Nullopt
// means that the style or the reference itself is absent; a reference without a readable colour
// still returns its index.
std::optional<StyleRef> read_font_ref_color(const XmlElement* style, std::string_view name) {
    if (style == nullptr) return std::nullopt;
    const XmlElement* reference = ooxml::xml_find_child(*style, name);
    if (reference == nullptr) return std::nullopt;
    StyleRef ref;
    if (const auto idx = ooxml::xml_attribute(*reference, "idx")) {
        if (*idx == "major" || *idx == "minor") {
            ref.index = 1;
        } else {
            ref.index = text::read_decimal_integer<std::uint32_t>(*idx).value_or(0);
        }
    }
    ref.color = core::read_drawingml_color(*reference);
    return ref;
}

// Walks the tree depth first with an explicit stack. For an element x holding an empty y and then
// text, x is started and pushed, y is written as an empty tag without being pushed, the text
// follows, and the end tag of x comes once its child index reaches the child count.
void write_xml_element(ooxml::XmlWriter& writer, const XmlElement& element) {
    // Each open element with the position of its next child.
    struct Open {
        const XmlElement* element;
        std::size_t next;
        std::string name;
    };
    std::vector<Open> open;
    std::vector<ooxml::XmlAttributePair> attributes;
    // Names of xml:* attributes, which are the only prefixed ones kept.
    std::vector<std::string> xml_names;
    auto start = [&](const XmlElement& e) {
        std::string name = "a:" + std::string(e.name);
        attributes.clear();
        xml_names.clear();
        // The attribute pairs view the strings in xml_names. Reserving for the largest possible
        // count keeps the vector from reallocating, which would move short strings and leave
        // earlier views dangling.
        xml_names.reserve(e.attributes.size());
        for (const ooxml::XmlAttribute& attribute : e.attributes) {
            if (is_namespace_declaration(attribute)) continue;
            if (attribute.prefix().empty()) {
                attributes.emplace_back(attribute.name, attribute.value);
            } else if (attribute.prefix() == "xml") {
                // Any other prefix would need a declaration of its own.
                xml_names.push_back("xml:" + std::string(attribute.name));
                attributes.emplace_back(xml_names.back(), attribute.value);
            }
        }
        if (e.children.empty()) {
            ooxml::xml_write_empty(writer, name, attributes);
            return;
        }
        ooxml::xml_write_start(writer, name, attributes);
        // The name is moved only after the start tag has been written from it; the stack entry
        // keeps it for the end tag.
        open.push_back({&e, 0, std::move(name)});
    };
    start(element);
    while (!open.empty()) {
        Open& top = open.back();
        if (top.next == top.element->children.size()) {
            ooxml::xml_write_end(writer, top.name);
            open.pop_back();
            continue;
        }
        // The index advances before start() runs, because start() can push onto `open` and
        // reallocate it. After that `top` may dangle, so it must not be used again in this round.
        const ooxml::XmlNode& child = top.element->children[top.next++];
        if (const std::optional<std::string_view> text = child.text()) {
            ooxml::xml_write_text(writer, *text);
        } else {
            start(*child.element());
        }
    }
}

std::string serialize_xml_element(const XmlElement& element) {
    ooxml::XmlWriter writer = ooxml::new_xml_writer();
    write_xml_element(writer, element);
    const auto bytes = ooxml::xml_writer_into_bytes(std::move(writer));
    // Skips the declaration by length, without comparing its text, so the result can be embedded
    // in another document. Output that is not valid UTF-8 is dropped whole and an empty string
    // returned.
    std::string text(bytes.begin() + static_cast<std::ptrdiff_t>(xml_declaration.size()),
                     bytes.end());
    if (!text::is_valid_utf8(text)) return {};
    return text;
}

void write_shape_line(ooxml::XmlWriter& writer, const model::ShapeLine& line) {
    // Negative widths are written as 0. The NumberText temporary lives until the end of the full
    // call expression, long enough for the view into it.
    ooxml::xml_write_start(writer, "a:ln",
                           {{"w", NumberText(std::max<std::int64_t>(line.width, 0)).view()}});
    if (const auto* solid = std::get_if<model::SolidFill>(&line.fill)) {
        ooxml::xml_write_start(writer, "a:solidFill");
        core::write_drawingml_color(writer, solid->color);
        ooxml::xml_write_end(writer, "a:solidFill");
        // The dash follows the fill, as the schema orders them. A solid dash is left out because
        // read_shape_line assumes it, and a line without a solid fill loses its dash altogether.
        if (line.dash != DashStyle::solid)
            ooxml::xml_write_empty(writer, "a:prstDash",
                                   {{"val", dash_names[static_cast<std::size_t>(line.dash)]}});
    } else {
        ooxml::xml_write_empty(writer, "a:noFill");
    }
    ooxml::xml_write_end(writer, "a:ln");
}

// Index 0 makes the line, fill and effect references select nothing from the theme, so the black
// scrgbClr is just the colour child they carry. The text colour travels in fontRef, where
// read_font_ref_color can find it again.
void write_shape_style(ooxml::XmlWriter& writer, const model::Color& text_color) {
    ooxml::xml_write_start(writer, "wps:style");
    for (const std::string_view reference : {"a:lnRef", "a:fillRef", "a:effectRef"}) {
        ooxml::xml_write_start(writer, reference, {{"idx", "0"}});
        ooxml::xml_write_empty(writer, "a:scrgbClr", {{"r", "0"}, {"g", "0"}, {"b", "0"}});
        ooxml::xml_write_end(writer, reference);
    }
    ooxml::xml_write_start(writer, "a:fontRef", {{"idx", "minor"}});
    core::write_drawingml_color(writer, text_color);
    ooxml::xml_write_end(writer, "a:fontRef");
    ooxml::xml_write_end(writer, "wps:style");
}

void write_preset_geometry(ooxml::XmlWriter& writer, std::string_view preset,
                           const AdjustValues& adjust) {
    ooxml::xml_write_start(writer, "a:prstGeom", {{"prst", preset}});
    if (adjust.empty()) {
        ooxml::xml_write_empty(writer, "a:avLst");
    } else {
        ooxml::xml_write_start(writer, "a:avLst");
        // The map yields the guides sorted by name, so the output does not depend on their source
        // order. The formula has the "val n" form that read_preset_geometry accepts.
        for (const auto& [name, value] : adjust) {
            const std::string formula = "val " + std::to_string(value);
            ooxml::xml_write_empty(writer, "a:gd", {{"name", name}, {"fmla", formula}});
        }
        ooxml::xml_write_end(writer, "a:avLst");
    }
    ooxml::xml_write_end(writer, "a:prstGeom");
}

void write_source_rect(ooxml::XmlWriter& writer, const model::Crop& crop) {
    if (crop == model::Crop{}) return;
    // These are named objects because `attributes` keeps views into them until the element is
    // written. Zero edges are omitted, since read_percent_attr turns a missing edge back into 0: a
    // crop of left 25000 alone writes just l="25000".
    const NumberText l(crop.left), t(crop.top), r(crop.right), b(crop.bottom);
    std::vector<ooxml::XmlAttributePair> attributes;
    if (crop.left != 0) attributes.emplace_back("l", l.view());
    if (crop.top != 0) attributes.emplace_back("t", t.view());
    if (crop.right != 0) attributes.emplace_back("r", r.view());
    if (crop.bottom != 0) attributes.emplace_back("b", b.view());
    ooxml::xml_write_empty(writer, "a:srcRect", attributes);
}

void write_blip_effects(ooxml::XmlWriter& writer, const model::PictureFormat& format) {
    switch (format.recolor) {
    case model::RecolorMode::none:
        break;
    case model::RecolorMode::grayscale:
        ooxml::xml_write_empty(writer, "a:grayscl");
        break;
    case model::RecolorMode::sepia:
        ooxml::xml_write_start(writer, "a:duotone");
        ooxml::xml_write_empty(writer, "a:prstClr", {{"val", "black"}});
        ooxml::xml_write_empty(writer, "a:srgbClr", {{"val", "D9C3A5"}});
        ooxml::xml_write_end(writer, "a:duotone");
        break;
    case model::RecolorMode::washout:
        ooxml::xml_write_empty(writer, "a:lum", {{"bright", "70000"}, {"contrast", "-70000"}});
        // Returns instead of breaking, because washout already is an a:lum. Falling through could
        // add a second one from brightness and contrast, and the reader would then take both into
        // account.
        return;
    case model::RecolorMode::blackWhite:
        ooxml::xml_write_empty(writer, "a:biLevel", {{"thresh", "50000"}});
        break;
    }
    if (format.brightness != 0 || format.contrast != 0)
        ooxml::xml_write_empty(writer, "a:lum",
                               {{"bright", NumberText(format.brightness).view()},
                                {"contrast", NumberText(format.contrast).view()}});
}

// The schema fixes the order effectLst, scene3d, sp3d, and outerShdw before softEdge within the
// list. The model holds the shadow as a flag, so a shadow read from a file is saved with the fixed
// blur, distance, direction and opacity below.
void write_picture_effects(ooxml::XmlWriter& writer, const model::PictureFormat& format) {
    if (format.shadow || format.softEdge) {
        ooxml::xml_write_start(writer, "a:effectLst");
        if (format.shadow) {
            ooxml::xml_write_start(writer, "a:outerShdw",
                                   {{"blurRad", "50800"},
                                    {"dist", "38100"},
                                    {"dir", "2700000"},
                                    {"algn", "tl"},
                                    {"rotWithShape", "0"}});
            ooxml::xml_write_start(writer, "a:prstClr", {{"val", "black"}});
            ooxml::xml_write_empty(writer, "a:alpha", {{"val", "40000"}});
            ooxml::xml_write_end(writer, "a:prstClr");
            ooxml::xml_write_end(writer, "a:outerShdw");
        }
        if (format.softEdge)
            ooxml::xml_write_empty(writer, "a:softEdge",
                                   {{"rad", NumberText(*format.softEdge).view()}});
        ooxml::xml_write_end(writer, "a:effectLst");
    }
    if (format.bevel) {
        // The camera and light rig are constants that accompany the bevel; read_picture_format
        // does not read them back.
        ooxml::xml_write_start(writer, "a:scene3d");
        ooxml::xml_write_start(writer, "a:camera", {{"prst", "orthographicFront"}});
        ooxml::xml_write_empty(writer, "a:rot", {{"lat", "0"}, {"lon", "0"}, {"rev", "0"}});
        ooxml::xml_write_end(writer, "a:camera");
        ooxml::xml_write_start(writer, "a:lightRig", {{"rig", "threePt"}, {"dir", "t"}});
        ooxml::xml_write_empty(writer, "a:rot", {{"lat", "0"}, {"lon", "0"}, {"rev", "0"}});
        ooxml::xml_write_end(writer, "a:lightRig");
        ooxml::xml_write_end(writer, "a:scene3d");
        ooxml::xml_write_start(writer, "a:sp3d");
        ooxml::xml_write_empty(writer, "a:bevelT",
                               {{"w", NumberText(format.bevel->width).view()},
                                {"h", NumberText(format.bevel->height).view()},
                                {"prst", format.bevel->preset}});
        ooxml::xml_write_end(writer, "a:sp3d");
    }
}

// There are 12700 EMU to a point: 19050 gives "1.50" and then "1.5pt", and 12700 gives "1.00",
// "1." and then "1pt". Zeros are trimmed only after a decimal point was found, so whole digits
// cannot be cut.
std::string emu_to_pt_text(std::int64_t emu) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(emu) / 12700.0);
    std::string text(buffer);
    if (text.find('.') != std::string::npos) {
        while (text.ends_with('0'))
            text.pop_back();
        if (text.ends_with('.')) text.pop_back();
    }
    // Tiny negative values round to a negative zero: -50 EMU prints as "-0.00" and is trimmed to
    // "-0".
    if (text == "-0") text = "0";
    return text + "pt";
}

// Theme colours are resolved against the given theme here, so the text is a fixed value that does
// not follow later theme changes.
std::string color_hex_text(const model::Color& color, const core::Theme& theme) {
    return "#" + core::rgb_hex(core::color_to_rgb(color, theme.colors, model::Rgb{}));
}

} // namespace fennory::docx
