#pragma once

// The JSON form of floating objects' anchoring: positions against a
// reference area ("align" with a name, "offset" in EMU, "percent" in
// thousandths of a percent), wrapping and the distances to the text (always
// all four, top, bottom, left, right). An anchor leaves out "wrapSide",
// "z", "locked" and "layoutInCell" while they hold their defaults.

#include "fennory/model/json/colors.hpp"
#include "fennory/model/records/graphics.hpp"

namespace fennory::model {

constexpr auto json_names(json::tag<HorizontalRelativeTo>) {
    return json::names("margin", "page", "column", "character", "leftMargin", "rightMargin",
                       "insideMargin", "outsideMargin");
}

constexpr auto json_names(json::tag<VerticalRelativeTo>) {
    return json::names("margin", "page", "paragraph", "line", "topMargin", "bottomMargin",
                       "insideMargin", "outsideMargin");
}

constexpr auto json_names(json::tag<HAlign>) {
    return json::names("left", "center", "right");
}

constexpr auto json_names(json::tag<VAlignPos>) {
    return json::names("top", "center", "bottom");
}

constexpr auto json_names(json::tag<TextWrap>) {
    return json::names("square", "tight", "through", "topAndBottom", "behind", "inFront");
}

constexpr auto json_names(json::tag<WrapSide>) {
    return json::names("both", "left", "right", "largest");
}

template <class Align>
constexpr auto json_tagged(json::tag<Placement<Align>>) {
    return json::tagged<Placement<Align>>("Placement", json::value_kind<Align>("align"),
                                          json::value_kind<&PlacementOffset::value>("offset"),
                                          json::value_kind<&PlacementPercent::value>("percent"));
}

constexpr auto json_record(json::tag<HPos>) {
    using json::member;
    return json::record<HPos>("HPos", member<&HPos::relativeTo>("relativeTo"),
                              member<&HPos::place>("place"));
}

constexpr auto json_record(json::tag<VPos>) {
    using json::member;
    return json::record<VPos>("VPos", member<&VPos::relativeTo>("relativeTo"),
                              member<&VPos::place>("place"));
}

constexpr auto json_record(json::tag<Insets>) {
    using json::member;
    return json::record<Insets>("Insets", member<&Insets::top>("top"),
                                member<&Insets::bottom>("bottom"), member<&Insets::left>("left"),
                                member<&Insets::right>("right"));
}

constexpr auto json_record(json::tag<Anchor>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    constexpr auto unless_default = json::Write::unless_default;
    return json::record<Anchor>(
        "Anchor", member<&Anchor::h>("h"), member<&Anchor::v>("v"),
        member<&Anchor::wrap>("wrap", d), member<&Anchor::wrapSide>("wrapSide", d, unless_default),
        member<&Anchor::distance>("distance", d), member<&Anchor::allowOverlap>("allowOverlap", d),
        member<&Anchor::z>("z", d, unless_default),
        member<&Anchor::locked>("locked", d, unless_default),
        member<&Anchor::layoutInCell>("layoutInCell", d, unless_default));
}

} // namespace fennory::model

// Read and written in many units, so compiled once (src/json/anchoring.cpp).
template <>
struct fennory::json::Reader<fennory::model::Anchor>
    : fennory::json::OutOfLineReader<fennory::model::Anchor> {};
template <>
struct fennory::json::Writer<fennory::model::Anchor>
    : fennory::json::OutOfLineWriter<fennory::model::Anchor> {};
extern template struct fennory::json::OutOfLineReader<fennory::model::Anchor>;
extern template struct fennory::json::OutOfLineWriter<fennory::model::Anchor>;
