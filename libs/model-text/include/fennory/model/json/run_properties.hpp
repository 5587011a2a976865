#pragma once

// The JSON form of character formatting: every member optional, written
// only when set (a false flag is set and written), null read as absent, and
// the array form in declaration order of any length up to the members'.
// The overlay of run properties walks this same table.

#include "fennory/model/json/colors.hpp"
#include "fennory/model/json/optional_box.hpp"
#include "fennory/model/records/properties.hpp"

namespace fennory::model {

constexpr auto json_names(json::tag<UnderlineStyle>) {
    return json::names("none", "single", "double", "dotted", "dashed", "wavy", "words");
}

constexpr auto json_names(json::tag<RunVerticalAlign>) {
    return json::names("baseline", "superscript", "subscript");
}

constexpr auto json_record(json::tag<RunProperties>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    using R = RunProperties;
    return json::record<R>(
        "RunProperties", member<&R::font>("font", d), member<&R::size>("size", d),
        member<&R::bold>("bold", d), member<&R::italic>("italic", d),
        member<&R::underline>("underline", d), member<&R::strike>("strike", d),
        member<&R::color>("color", d), member<&R::highlight>("highlight", d),
        member<&R::verticalAlign>("verticalAlign", d), member<&R::smallCaps>("smallCaps", d),
        member<&R::allCaps>("allCaps", d), member<&R::doubleStrike>("doubleStrike", d),
        member<&R::charSpacing>("charSpacing", d), member<&R::scale>("scale", d),
        member<&R::kerning>("kerning", d), member<&R::position>("position", d),
        member<&R::outline>("outline", d), member<&R::shadow>("shadow", d),
        member<&R::emboss>("emboss", d), member<&R::imprint>("imprint", d),
        member<&R::hidden>("hidden", d), member<&R::rtl>("rtl", d),
        member<&R::complexScriptSize>("complexScriptSize", d));
}

} // namespace fennory::model

// Read and written in many units, so compiled once (src/json/properties.cpp).
template <>
struct fennory::json::Reader<fennory::model::RunProperties>
    : fennory::json::OutOfLineReader<fennory::model::RunProperties> {};
template <>
struct fennory::json::Writer<fennory::model::RunProperties>
    : fennory::json::OutOfLineWriter<fennory::model::RunProperties> {};
extern template struct fennory::json::OutOfLineReader<fennory::model::RunProperties>;
extern template struct fennory::json::OutOfLineWriter<fennory::model::RunProperties>;
