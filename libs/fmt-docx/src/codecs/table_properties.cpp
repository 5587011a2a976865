#include "codecs/table_properties.hpp"

#include "codecs/attributes.hpp"
#include "codecs/values.hpp"

#include <algorithm>
#include <cmath>
#include <fennory/text.hpp>

namespace fennory::docx {

using ooxml::XmlElement;

namespace {

std::int32_t twips_or_zero(const XmlElement& element, std::string_view name) {
    return twips_attribute(element, name).value_or(0);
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
        if (const auto on = on_off_attribute(element, name))
            bits = *on ? (bits | bit) : (bits & ~bit);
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
    const std::string hex = upper_hex(bits, 4);
    auto flag = [](bool on) { return on ? std::string_view("1") : std::string_view("0"); };
    ooxml::xml_write_empty(writer, "w:tblLook",
                           {{"w:val", hex},
                            {"w:firstRow", flag(look.firstRow)},
                            {"w:lastRow", flag(look.lastRow)},
                            {"w:firstColumn", flag(look.firstCol)},
                            {"w:lastColumn", flag(look.lastCol)},
                            {"w:noHBand", flag(!look.bandedRows)},
                            {"w:noVBand", flag(!look.bandedCols)}});
}

model::TableProperties read_table_properties(const ooxml::XmlElement& properties,
                                             std::string_view label, ImportWarnings& warnings) {
    model::TableProperties props;
    bool overlap = true;
    for (const auto& node : properties.children) {
        const auto* child = node.element();
        if (child == nullptr) continue;
        const std::string_view name = child->name;
        if (name == "tblStyle") {
            const auto val = ooxml::xml_val_attribute(*child);
            props.style = val ? std::optional<std::string>(std::string(*val)) : std::nullopt;
        } else if (name == "tblW") {
            props.width = read_table_width(*child);
        } else if (name == "jc") {
            const auto val = ooxml::xml_val_attribute(*child);
            if (val == "left" || val == "start") {
                props.alignment = model::TableAlignment::left;
            } else if (val == "center") {
                props.alignment = model::TableAlignment::center;
            } else if (val == "right" || val == "end") {
                props.alignment = model::TableAlignment::right;
            } else {
                props.alignment.reset();
                add_import_warning(warnings, codes::table_alignment_dropped, {{"ctx", label}});
            }
        } else if (name == "tblInd") {
            const auto width = read_table_width(*child);
            const auto* twips = width ? std::get_if<model::TwipsWidth>(&*width) : nullptr;
            props.indent =
                twips != nullptr ? std::optional<std::int32_t>(twips->value) : std::nullopt;
        } else if (name == "tblpPr") {
            props.floating = read_table_position(*child);
        } else if (name == "tblOverlap") {
            overlap = ooxml::xml_val_attribute(*child) != "never";
        } else if (name == "tblLook") {
            props.look = read_table_look(*child);
        } else if (name == "tblLayout") {
            props.layout = ooxml::xml_attribute(*child, "type") == "fixed"
                               ? model::TableLayout::fixed
                               : model::TableLayout::autofit;
        } else if (name == "tblBorders") {
            props.borders = read_table_borders(*child, label, warnings);
        } else if (name == "tblCellMar") {
            props.cellMargins = read_cell_margins(*child);
        } else if (name == "tblPrChange" || name == "tblStyleRowBandSize" ||
                   name == "tblStyleColBandSize") {
            // Tracked changes and banding sizes: of no use to the model.
        } else {
            const std::string qualified = ooxml::xml_qualified_name(*child);
            add_import_warning(warnings, codes::table_property_dropped,
                               {{"ctx", label}, {"name", qualified}});
        }
    }
    if (props.floating) props.floating->overlap = overlap;
    return props;
}

void write_table_properties(ooxml::XmlWriter& writer, const model::TableProperties& props,
                            const core::Theme& theme, std::optional<std::uint8_t> row_band_size,
                            std::optional<std::uint8_t> col_band_size) {
    ooxml::xml_write_start(writer, "w:tblPr");
    if (props.style) ooxml::xml_write_empty(writer, "w:tblStyle", {{"w:val", *props.style}});
    if (props.floating) write_table_position(writer, *props.floating);
    if (row_band_size)
        write_number(writer, "w:tblStyleRowBandSize", std::optional<unsigned>{*row_band_size});
    if (col_band_size)
        write_number(writer, "w:tblStyleColBandSize", std::optional<unsigned>{*col_band_size});
    if (props.width) write_table_width(writer, "w:tblW", *props.width);
    if (props.alignment) {
        constexpr std::string_view names[] = {"left", "center", "right"};
        ooxml::xml_write_empty(writer, "w:jc",
                               {{"w:val", names[static_cast<std::size_t>(*props.alignment)]}});
    }
    if (props.indent) write_table_width(writer, "w:tblInd", model::TwipsWidth{*props.indent});
    if (props.borders) write_table_borders(writer, "w:tblBorders", *props.borders, theme.colors);
    if (props.layout)
        ooxml::xml_write_empty(
            writer, "w:tblLayout",
            {{"w:type", *props.layout == model::TableLayout::fixed ? "fixed" : "autofit"}});
    if (props.cellMargins) write_cell_margins(writer, "w:tblCellMar", *props.cellMargins);
    if (props.look) write_table_look(writer, *props.look);
    ooxml::xml_write_end(writer, "w:tblPr");
}

model::RowProperties read_row_properties(const XmlElement& properties, ImportWarnings& warnings) {
    model::RowProperties row;
    for (const auto& node : properties.children) {
        const auto* child = node.element();
        if (child == nullptr) continue;
        const std::string_view name = child->name;
        if (name == "tblHeader") {
            row.header = read_on_off_val(*child);
        } else if (name == "cantSplit") {
            row.cantSplit = read_on_off_val(*child);
        } else if (name == "gridBefore" || name == "gridAfter") {
            const auto val = ooxml::xml_val_attribute(*child);
            const auto columns = val ? ooxml::parse_decimal_u32(*val) : std::nullopt;
            (name == "gridBefore" ? row.gridBefore : row.gridAfter) = static_cast<std::uint16_t>(
                std::min<std::uint32_t>(columns.value_or(0), max_grid_span));
        } else if (name == "trHeight") {
            const auto val = ooxml::xml_val_attribute(*child);
            const std::int32_t value = val ? parse_twips_measure(*val).value_or(0) : 0;
            const auto rule = ooxml::xml_attribute(*child, "hRule");
            if (rule == "auto")
                row.height.reset();
            else
                row.height = model::RowHeight{.value = value,
                                              .rule = rule == "exact" ? model::HeightRule::exact
                                                                      : model::HeightRule::atLeast};
        } else if (name == "cnfStyle" || name == "trPrChange") {
            // Conditional-format hints and tracked changes: of no use to the model.
        } else {
            const std::string qualified = ooxml::xml_qualified_name(*child);
            add_import_warning(warnings, codes::table_row_property_dropped, {{"name", qualified}});
        }
    }
    return row;
}

void write_row_properties(ooxml::XmlWriter& writer, const model::RowProperties& props) {
    if (model::row_properties_is_empty(props)) return;
    ooxml::xml_write_start(writer, "w:trPr");
    if (props.gridBefore > 0)
        ooxml::xml_write_empty(writer, "w:gridBefore",
                               {{"w:val", NumberText(props.gridBefore).view()}});
    if (props.gridAfter > 0)
        ooxml::xml_write_empty(writer, "w:gridAfter",
                               {{"w:val", NumberText(props.gridAfter).view()}});
    if (props.cantSplit) ooxml::xml_write_empty(writer, "w:cantSplit");
    if (props.height) {
        ooxml::xml_write_empty(
            writer, "w:trHeight",
            {{"w:val", NumberText(props.height->value).view()},
             {"w:hRule", props.height->rule == model::HeightRule::exact ? "exact" : "atLeast"}});
    }
    if (props.header) ooxml::xml_write_empty(writer, "w:tblHeader");
    ooxml::xml_write_end(writer, "w:trPr");
}

model::CellProperties read_cell_properties(const ooxml::XmlElement& properties,
                                           std::string_view label, ImportWarnings& warnings) {
    model::CellProperties props;
    for (const auto& node : properties.children) {
        const auto* child = node.element();
        if (child == nullptr) continue;
        const std::string_view name = child->name;
        if (name == "tcW") {
            props.width = read_table_width(*child);
        } else if (name == "shd") {
            auto color = read_color_attrs(*child, shading_color_attrs);
            if (color && std::holds_alternative<model::AutoColor>(*color)) color.reset();
            props.shading = std::move(color);
        } else if (name == "tcBorders") {
            props.borders = read_table_borders(*child, label, warnings);
        } else if (name == "tcMar") {
            props.margins = read_cell_margins(*child);
        } else if (name == "vAlign") {
            const auto val = ooxml::xml_val_attribute(*child);
            if (val == "top")
                props.verticalAlign = model::CellVerticalAlign::top;
            else if (val == "center" || val == "both")
                props.verticalAlign = model::CellVerticalAlign::center;
            else if (val == "bottom")
                props.verticalAlign = model::CellVerticalAlign::bottom;
            else
                props.verticalAlign.reset();
        } else if (name == "vMerge" || name == "hMerge" || name == "gridSpan" ||
                   name == "cnfStyle" || name == "hideMark" || name == "tcPrChange") {
            // Merges and spans are the cell's own; the rest is of no use to the model.
        } else {
            const std::string qualified = ooxml::xml_qualified_name(*child);
            add_import_warning(warnings, codes::table_cell_property_dropped,
                               {{"ctx", label}, {"name", qualified}});
        }
    }
    return props;
}

void write_cell_properties(ooxml::XmlWriter& writer, const model::CellProperties& props,
                           std::uint16_t grid_span, std::optional<model::VerticalMerge> merge,
                           const core::Theme& theme) {
    if (!merge && grid_span <= 1 && model::cell_properties_is_empty(props)) return;
    ooxml::xml_write_start(writer, "w:tcPr");
    if (props.width) write_table_width(writer, "w:tcW", *props.width);
    if (grid_span > 1) write_number(writer, "w:gridSpan", std::optional<unsigned>{grid_span});
    if (merge == model::VerticalMerge::restart) {
        ooxml::xml_write_empty(writer, "w:vMerge", {{"w:val", "restart"}});
    } else if (merge == model::VerticalMerge::continue_) {
        ooxml::xml_write_empty(writer, "w:vMerge");
    }
    if (props.borders) write_table_borders(writer, "w:tcBorders", *props.borders, theme.colors);
    if (props.shading) write_shading(writer, *props.shading, theme.colors);
    if (props.margins) write_cell_margins(writer, "w:tcMar", *props.margins);
    if (props.verticalAlign) {
        constexpr std::string_view names[] = {"top", "center", "bottom"};
        ooxml::xml_write_empty(writer, "w:vAlign",
                               {{"w:val", names[static_cast<std::size_t>(*props.verticalAlign)]}});
    }
    ooxml::xml_write_end(writer, "w:tcPr");
}

} // namespace fennory::docx
