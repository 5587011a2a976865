#pragma once

// The JSON form of drawings: shapes, text boxes, groups, pictures inside
// groups and canvases, with their text, chains and pictures. Only "id",
// "width", "height" and "preset" are required; every other member is left
// out while it holds its default ("kind" shape, rotation 0 or -0, the
// default outline, a text box body's default insets, top alignment, no
// autofit, wrapping on). Adjust values are an object of guide names, written
// in byte order of the names; a name given twice keeps its last value.
// Group members nest drawings, and the JSON reader's nesting limit bounds
// how deep.

#include "fennory/model/json/blocks.hpp"
#include "fennory/model/records/drawing.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace fennory::model {

constexpr auto json_names(json::tag<DrawingKind>) {
    return json::names("shape", "textBox", "group", "picture", "canvas");
}

constexpr auto json_names(json::tag<AutofitMode>) {
    return json::names("none", "resize");
}

namespace drawing_json {
inline constexpr auto d = json::Presence::defaulted;
inline constexpr auto unless_default = json::Write::unless_default;

using AdjustMap = std::map<std::string, std::int64_t, std::less<>>;

// "adjust": an object of guide name to signed 64-bit value.
struct AdjustValues {
    [[nodiscard]] static json::Status read(json::TextReader& in, AdjustMap& out);
    [[nodiscard]] static json::Status read(const json::Value& in, AdjustMap& out);
    static void write(std::string& out, const AdjustMap& values);
};
} // namespace drawing_json

constexpr auto json_record(json::tag<DrawingText>) {
    using drawing_json::d, drawing_json::unless_default, json::member;
    using T = DrawingText;
    return json::record<T>("DrawingText", member<&T::blocks>("blocks"),
                           member<&T::insets>("insets", d, unless_default),
                           member<&T::verticalAlign>("verticalAlign", d, unless_default),
                           member<&T::autofit>("autofit", d, unless_default),
                           member<&T::wrap>("wrap", d, unless_default));
}

constexpr auto json_record(json::tag<TextChain>) {
    using json::member;
    return json::record<TextChain>("TextChain", member<&TextChain::id>("id"),
                                   member<&TextChain::seq>("seq"));
}

constexpr auto json_record(json::tag<DrawingPicture>) {
    using json::member;
    return json::record<DrawingPicture>(
        "DrawingPicture", member<&DrawingPicture::media>("media"),
        member<&DrawingPicture::format>("format", drawing_json::d, drawing_json::unless_default));
}

constexpr auto json_record(json::tag<Drawing>) {
    using drawing_json::d, drawing_json::unless_default, json::member;
    using D = Drawing;
    return json::record<D>(
        "Drawing", member<&D::id, block_json::PageId>("id"),
        member<&D::kind>("kind", d, unless_default), member<&D::width>("width"),
        member<&D::height>("height"), member<&D::anchor>("anchor", d), member<&D::name>("name", d),
        member<&D::alt>("alt", d), member<&D::rotation>("rotation", d, unless_default),
        member<&D::flipH>("flipH", d, unless_default),
        member<&D::flipV>("flipV", d, unless_default), member<&D::preset>("preset"),
        member<&D::adjust, drawing_json::AdjustValues>("adjust", d, unless_default),
        member<&D::customGeometry>("customGeometry", d),
        member<&D::fill>("fill", d, unless_default), member<&D::line>("line", d, unless_default),
        member<&D::textColor>("textColor", d), member<&D::text>("text", d),
        member<&D::chain>("chain", d), member<&D::children>("children", d, unless_default),
        member<&D::x>("x", d, unless_default), member<&D::y>("y", d, unless_default),
        member<&D::picture>("picture", d), member<&D::link>("link", d),
        member<&D::decorative>("decorative", d, unless_default),
        member<&D::hidden>("hidden", d, unless_default));
}

} // namespace fennory::model

// Read and written in many units, so compiled once (src/json/drawing.cpp).
template <>
struct fennory::json::Reader<fennory::model::Drawing>
    : fennory::json::OutOfLineReader<fennory::model::Drawing> {};
template <>
struct fennory::json::Writer<fennory::model::Drawing>
    : fennory::json::OutOfLineWriter<fennory::model::Drawing> {};
extern template struct fennory::json::OutOfLineReader<fennory::model::Drawing>;
extern template struct fennory::json::OutOfLineWriter<fennory::model::Drawing>;
