#pragma once

// The JSON form of shape fills and outlines: a fill is {"kind":"none"} or
// {"kind":"solid","value":colour}; an outline needs its fill and width and
// leaves out a solid dash. Picture formatting leaves out every member that
// holds its default (a crop of four zeros included, which is then written
// whole when any edge is set); its percentages are thousandths
// (100000 = 100 %).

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

constexpr auto json_names(json::tag<RecolorMode>) {
    return json::names("none", "grayscale", "sepia", "washout", "blackWhite");
}

constexpr auto json_record(json::tag<Crop>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    return json::record<Crop>("Crop", member<&Crop::left>("left", d), member<&Crop::top>("top", d),
                              member<&Crop::right>("right", d), member<&Crop::bottom>("bottom", d));
}

constexpr auto json_record(json::tag<Bevel>) {
    using json::member;
    return json::record<Bevel>("Bevel", member<&Bevel::preset>("preset"),
                               member<&Bevel::width>("width"), member<&Bevel::height>("height"));
}

constexpr auto json_record(json::tag<PictureFormat>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    constexpr auto unless_default = json::Write::unless_default;
    using P = PictureFormat;
    return json::record<P>("PictureFormat", member<&P::crop>("crop", d, unless_default),
                           member<&P::border>("border", d), member<&P::geometry>("geometry", d),
                           member<&P::shadow>("shadow", d, unless_default),
                           member<&P::brightness>("brightness", d, unless_default),
                           member<&P::contrast>("contrast", d, unless_default),
                           member<&P::recolor>("recolor", d, unless_default),
                           member<&P::softEdge>("softEdge", d), member<&P::bevel>("bevel", d));
}

} // namespace fennory::model
