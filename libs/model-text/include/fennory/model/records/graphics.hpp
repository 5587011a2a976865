#pragma once

// What pictures and drawings share: fills and outlines, picture formatting
// and the anchoring of floating objects. Sizes and positions are EMU;
// percentages are thousandths of a percent (100,000 = 100 %).

#include "fennory/model/records/properties.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace fennory::model {

struct NoFill {
    bool operator==(const NoFill&) const = default;
};
struct SolidFill {
    Color color = AutoColor{};
    bool operator==(const SolidFill&) const = default;
};
using ShapeFill = std::variant<NoFill, SolidFill>;

enum class DashStyle : std::uint8_t { solid, dot, squareDot, dash, dashDot, longDash, longDashDot };

// The style of a DrawingML preset dash name (exact match); "dash" for any
// other text.
DashStyle dash_style_from_preset_name(std::string_view name);

// A default-made line is the drawing default: no fill, 9525 EMU, solid.
struct ShapeLine {
    ShapeFill fill = NoFill{};
    std::int64_t width = 9525;
    DashStyle dash = DashStyle::solid;

    bool operator==(const ShapeLine&) const = default;
};

// Amount cut from each edge, thousandths of a percent of the image size.
struct Crop {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    bool operator==(const Crop&) const = default;
};

struct Bevel {
    std::string preset{};
    std::int64_t width = 0;
    std::int64_t height = 0;

    bool operator==(const Bevel&) const = default;
};

enum class RecolorMode : std::uint8_t { none, grayscale, sepia, washout, blackWhite };

struct PictureFormat {
    Crop crop;
    std::optional<ShapeLine> border{};
    // Preset shape the picture is clipped to; absent is a rectangle.
    std::optional<std::string> geometry{};
    bool shadow = false;
    std::int32_t brightness = 0;
    std::int32_t contrast = 0;
    RecolorMode recolor = RecolorMode::none;
    std::optional<std::int64_t> softEdge{};
    std::optional<Bevel> bevel{};

    bool operator==(const PictureFormat&) const = default;
};

bool picture_format_is_default(const PictureFormat& format);

enum class HorizontalRelativeTo : std::uint8_t {
    margin,
    page,
    column,
    character,
    leftMargin,
    rightMargin,
    insideMargin,
    outsideMargin,
};
enum class VerticalRelativeTo : std::uint8_t {
    margin,
    page,
    paragraph,
    line,
    topMargin,
    bottomMargin,
    insideMargin,
    outsideMargin,
};
enum class HAlign : std::uint8_t { left, center, right };
enum class VAlignPos : std::uint8_t { top, center, bottom };

// EMU from the reference edge.
struct PlacementOffset {
    std::int64_t value = 0;
    bool operator==(const PlacementOffset&) const = default;
};
// Thousandths of a percent of the reference size.
struct PlacementPercent {
    std::int32_t value = 0;
    bool operator==(const PlacementPercent&) const = default;
};
template <class Align>
using Placement = std::variant<Align, PlacementOffset, PlacementPercent>;

struct HPos {
    HorizontalRelativeTo relativeTo = HorizontalRelativeTo::margin;
    Placement<HAlign> place = HAlign::left;

    bool operator==(const HPos&) const = default;
};

struct VPos {
    VerticalRelativeTo relativeTo = VerticalRelativeTo::margin;
    Placement<VAlignPos> place = VAlignPos::top;

    bool operator==(const VPos&) const = default;
};

enum class TextWrap : std::uint8_t { square, tight, through, topAndBottom, behind, inFront };
enum class WrapSide : std::uint8_t { both, left, right, largest };

struct Insets {
    std::int64_t top = 0;
    std::int64_t bottom = 0;
    std::int64_t left = 0;
    std::int64_t right = 0;

    bool operator==(const Insets&) const = default;
};

// Placement of a floating picture or drawing.
struct Anchor {
    HPos h;
    VPos v;
    TextWrap wrap = TextWrap::square;
    WrapSide wrapSide = WrapSide::both;
    Insets distance;
    bool allowOverlap = false;
    // Larger is in front.
    std::uint32_t z = 0;
    bool locked = false;
    bool layoutInCell = true;

    bool operator==(const Anchor&) const = default;
};

} // namespace fennory::model
