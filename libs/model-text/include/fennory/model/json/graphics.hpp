#pragma once

// The JSON form of shape fills and outlines: a fill is {"kind":"none"} or
// {"kind":"solid","value":colour}; an outline needs its fill and width and
// leaves out a solid dash.

#include "fennory/model/json/colors.hpp"
#include "fennory/model/records/graphics.hpp"

namespace fennory::model {

constexpr auto json_names(json::tag<DashStyle>) {
    return json::names("solid", "dot", "squareDot", "dash", "dashDot", "longDash", "longDashDot");
}

constexpr auto json_tagged(json::tag<ShapeFill>) {
    return json::tagged<ShapeFill>("ShapeFill", json::unit_kind<NoFill>("none"),
                                   json::value_kind<&SolidFill::color>("solid"));
}

constexpr auto json_record(json::tag<ShapeLine>) {
    using json::member;
    return json::record<ShapeLine>(
        "ShapeLine", member<&ShapeLine::fill>("fill"), member<&ShapeLine::width>("width"),
        member<&ShapeLine::dash>("dash", json::Presence::defaulted, json::Write::unless_default));
}

} // namespace fennory::model
