#include "codecs/table_properties.hpp"

#include "codecs/attributes.hpp"
#include "codecs/flags.hpp"
#include "fennory/docx/reader.hpp"

#include <algorithm>
#include <cmath>
#include <fennory/text.hpp>

namespace fennory::docx {

using ooxml::XmlElement;

namespace {

std::int32_t twips_or_zero(const XmlElement& element, std::string_view name) {
    const auto value = ooxml::xml_attribute(element, name);
    return value ? parse_twips_measure(*value).value_or(0) : 0;
}

std::optional<model::TableAnchor> read_anchor(const XmlElement& element, std::string_view name) {
    const auto value = ooxml::xml_attribute(element, name);
    if (value == "text") return model::TableAnchor::text;
    if (value == "margin") return model::TableAnchor::margin;
    if (value == "page") return model::TableAnchor::page;
    return std::nullopt;
}

std::optional<model::PositionSpec> read_spec(const XmlElement& element, std::string_view name) {
    using model::PositionSpec;
    const auto value = ooxml::xml_attribute(element, name);
    if (value == "inline") return PositionSpec::inline_;
    if (value == "left" || value == "top") return PositionSpec::start;
    if (value == "center") return PositionSpec::center;
    if (value == "right" || value == "bottom") return PositionSpec::end;
    if (value == "inside") return PositionSpec::inside;
    if (value == "outside") return PositionSpec::outside;
    return std::nullopt;
}

std::optional<std::uint32_t> parse_hex_u32(std::string_view text) {
    text = text::trim_white_space(text);
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        const int digit = text::hex_digit_value(c);
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<std::uint64_t>(digit);
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

constexpr std::uint32_t look_first_row = 0x0020;
constexpr std::uint32_t look_last_row = 0x0040;
constexpr std::uint32_t look_first_column = 0x0080;
constexpr std::uint32_t look_last_column = 0x0100;
constexpr std::uint32_t look_no_h_band = 0x0200;
constexpr std::uint32_t look_no_v_band = 0x0400;

} // namespace

std::optional<model::TableWidth> read_table_width(const XmlElement& element) {
    const std::string_view w = ooxml::xml_attribute(element, "w").value_or("0");
    const std::string_view type = ooxml::xml_attribute(element, "type").value_or("dxa");
    if (type == "dxa") {
        if (const auto twips = parse_twips_measure(w)) return model::TwipsWidth{*twips};
        return std::nullopt;
    }
    if (type == "pct") {
        auto trimmed = text::trim_white_space(w);
        double scale = 1.0;
        if (trimmed.ends_with('%')) {
            trimmed = text::trim_white_space(trimmed.substr(0, trimmed.size() - 1));
            scale = 50.0;
        }
        const auto number = text::read_decimal(trimmed);
        if (!number) return std::nullopt;
        const double fiftieths = std::clamp(std::round(*number * scale), 0.0, 65535.0);
        return model::PctWidth{static_cast<std::uint16_t>(fiftieths)};
    }
    if (type == "auto") return model::AutoWidth{};
    return std::nullopt;
}

void write_table_width(ooxml::XmlWriter& writer, std::string_view name,
                       const model::TableWidth& width) {
    if (const auto* twips = std::get_if<model::TwipsWidth>(&width)) {
        ooxml::xml_write_empty(writer, name,
                               {{"w:w", NumberText(twips->value).view()}, {"w:type", "dxa"}});
    } else if (const auto* pct = std::get_if<model::PctWidth>(&width)) {
        ooxml::xml_write_empty(writer, name,
                               {{"w:w", NumberText(pct->value).view()}, {"w:type", "pct"}});
    } else {
        ooxml::xml_write_empty(writer, name, {{"w:w", "0"}, {"w:type", "auto"}});
    }
}

std::optional<model::TableBorders>
read_table_borders(const XmlElement& element, std::string_view ctx, ImportWarnings& warnings) {
    return read_border_sides<model::TableBorders>(
        element, ctx, warnings, codes::border_dropped,
        [](model::TableBorders& b, std::string_view name) -> std::optional<model::BorderSide>* {
            if (name == "top") return &b.top;
            if (name == "left" || name == "start") return &b.left;
            if (name == "bottom") return &b.bottom;
            if (name == "right" || name == "end") return &b.right;
            if (name == "insideH") return &b.insideH;
            if (name == "insideV") return &b.insideV;
            return nullptr;
        });
}

void write_table_borders(ooxml::XmlWriter& writer, std::string_view name,
                         const model::TableBorders& borders, const core::ColorScheme& scheme) {
    const BorderSlot sides[] = {
        {"w:top", &borders.top},         {"w:left", &borders.left},
        {"w:bottom", &borders.bottom},   {"w:right", &borders.right},
        {"w:insideH", &borders.insideH}, {"w:insideV", &borders.insideV},
    };
    write_borders(writer, name, sides, scheme);
}

std::optional<model::CellMargins> read_cell_margins(const XmlElement& element) {
    model::CellMargins margins;
    for (const ooxml::XmlNode& node : element.children) {
        const XmlElement* side = node.element();
        if (side == nullptr) continue;
        const std::string_view name = side->name;
        std::optional<std::int32_t>* target = nullptr;
        if (name == "top") target = &margins.top;
        if (name == "left" || name == "start") target = &margins.left;
        if (name == "bottom") target = &margins.bottom;
        if (name == "right" || name == "end") target = &margins.right;
        if (target == nullptr) continue;
        const auto width = read_table_width(*side);
        const auto* twips = width ? std::get_if<model::TwipsWidth>(&*width) : nullptr;
        *target = twips ? std::optional{twips->value} : std::nullopt;
    }
    if (!margins.top && !margins.left && !margins.bottom && !margins.right) return std::nullopt;
    return margins;
}

void write_cell_margins(ooxml::XmlWriter& writer, std::string_view name,
                        const model::CellMargins& margins) {
    if (!margins.top && !margins.left && !margins.bottom && !margins.right) return;
    ooxml::xml_write_start(writer, name);
    const std::pair<std::string_view, const std::optional<std::int32_t>*> sides[] = {
        {"w:top", &margins.top},
        {"w:left", &margins.left},
        {"w:bottom", &margins.bottom},
        {"w:right", &margins.right},
    };
    for (const auto& [side, value] : sides)
        if (*value) write_table_width(writer, side, model::TwipsWidth{**value});
    ooxml::xml_write_end(writer, name);
}

model::TablePosition read_table_position(const XmlElement& element) {
    return model::TablePosition{
        .leftFromText = twips_or_zero(element, "leftFromText"),
        .rightFromText = twips_or_zero(element, "rightFromText"),
        .topFromText = twips_or_zero(element, "topFromText"),
        .bottomFromText = twips_or_zero(element, "bottomFromText"),
        .horzAnchor = read_anchor(element, "horzAnchor"),
        .vertAnchor = read_anchor(element, "vertAnchor"),
        .x = twips_or_zero(element, "tblpX"),
        .xSpec = read_spec(element, "tblpXSpec"),
        .y = twips_or_zero(element, "tblpY"),
        .ySpec = read_spec(element, "tblpYSpec"),
        .overlap = true,
    };
}

void write_table_position(ooxml::XmlWriter& writer, const model::TablePosition& position) {
    constexpr std::string_view anchors[] = {"text", "margin", "page"};
    constexpr std::string_view x_specs[] = {"inline", "left",   "center",
                                            "right",  "inside", "outside"};
    constexpr std::string_view y_specs[] = {"inline", "top",    "center",
                                            "bottom", "inside", "outside"};
    const NumberText left(position.leftFromText), right(position.rightFromText),
        top(position.topFromText), bottom(position.bottomFromText), x(position.x), y(position.y);
    std::vector<ooxml::XmlAttributePair> attributes;
    if (position.leftFromText != 0) attributes.emplace_back("w:leftFromText", left.view());
    if (position.rightFromText != 0) attributes.emplace_back("w:rightFromText", right.view());
    if (position.topFromText != 0) attributes.emplace_back("w:topFromText", top.view());
    if (position.bottomFromText != 0) attributes.emplace_back("w:bottomFromText", bottom.view());
    if (position.vertAnchor)
        attributes.emplace_back("w:vertAnchor",
                                anchors[static_cast<std::size_t>(*position.vertAnchor)]);
    if (position.horzAnchor)
        attributes.emplace_back("w:horzAnchor",
                                anchors[static_cast<std::size_t>(*position.horzAnchor)]);
    if (position.xSpec)
        attributes.emplace_back("w:tblpXSpec", x_specs[static_cast<std::size_t>(*position.xSpec)]);
    if (position.x != 0) attributes.emplace_back("w:tblpX", x.view());
    if (position.ySpec)
        attributes.emplace_back("w:tblpYSpec", y_specs[static_cast<std::size_t>(*position.ySpec)]);
    if (position.y != 0) attributes.emplace_back("w:tblpY", y.view());
    ooxml::xml_write_empty(writer, "w:tblpPr", attributes);
    if (!position.overlap) ooxml::xml_write_empty(writer, "w:tblOverlap", {{"w:val", "never"}});
}

model::TableLook read_table_look(const XmlElement& element) {
    const auto val = ooxml::xml_val_attribute(element);
    std::uint32_t bits = val ? parse_hex_u32(*val).value_or(0) : 0;
    const std::pair<std::string_view, std::uint32_t> overrides[] = {
        {"firstRow", look_first_row},       {"lastRow", look_last_row},
        {"firstColumn", look_first_column}, {"lastColumn", look_last_column},
        {"noHBand", look_no_h_band},        {"noVBand", look_no_v_band},
    };
    for (const auto& [name, bit] : overrides) {
        const auto text = ooxml::xml_attribute(element, name);
        const auto on = text ? ooxml::parse_on_off(*text) : std::nullopt;
        if (on) bits = *on ? (bits | bit) : (bits & ~bit);
    }
    return model::TableLook{
        .firstRow = (bits & look_first_row) != 0,
        .lastRow = (bits & look_last_row) != 0,
        .firstCol = (bits & look_first_column) != 0,
        .lastCol = (bits & look_last_column) != 0,
        .bandedRows = (bits & look_no_h_band) == 0,
        .bandedCols = (bits & look_no_v_band) == 0,
    };
}

void write_table_look(ooxml::XmlWriter& writer, const model::TableLook& look) {
    const std::uint32_t bits =
        (look.firstRow ? look_first_row : 0) | (look.lastRow ? look_last_row : 0) |
        (look.firstCol ? look_first_column : 0) | (look.lastCol ? look_last_column : 0) |
        (look.bandedRows ? 0 : look_no_h_band) | (look.bandedCols ? 0 : look_no_v_band);
    constexpr char digits[] = "0123456789ABCDEF";
    const char hex[4] = {digits[(bits >> 12) & 0xF], digits[(bits >> 8) & 0xF],
                         digits[(bits >> 4) & 0xF], digits[bits & 0xF]};
    auto flag = [](bool on) { return on ? std::string_view("1") : std::string_view("0"); };
    ooxml::xml_write_empty(writer, "w:tblLook",
                           {{"w:val", std::string_view(hex, 4)},
                            {"w:firstRow", flag(look.firstRow)},
                            {"w:lastRow", flag(look.lastRow)},
                            {"w:firstColumn", flag(look.firstCol)},
                            {"w:lastColumn", flag(look.lastCol)},
                            {"w:noHBand", flag(!look.bandedRows)},
                            {"w:noVBand", flag(!look.bandedCols)}});
}

} // namespace fennory::docx
