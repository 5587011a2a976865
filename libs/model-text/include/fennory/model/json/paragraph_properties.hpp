/*
 * Describes paragraph formatting to the JSON code, then routes ParagraphProperties through a
 * reader and writer instantiated in a single unit. ParagraphProperties is the outermost table; its
 * indent, spacing, list reference, borders and tabs have tables of their own. Because the merge
 * walks it too, a field absent from that table is neither read, written nor merged. A member
 * marked only as defaulted is left out of the output when it is an empty optional, while a plain
 * value is still written.
 */
#pragma once

// The JSON form of paragraph formatting and its parts: indents, spacing
// with its line spacing, the list reference, tab stops and borders. Every
// member of the optional records may be left out (also from the array
// form); "tabs" defaults to empty and refuses null. Paragraph borders run
// top, bottom, left, right, between, in the array form too. The paragraph
// merge walks the paragraph table.

#include "fennory/model/json/run_properties.hpp"

namespace fennory::model {

constexpr auto json_names(json::tag<ParagraphAlignment>) {
    return json::names("left", "center", "right", "justify");
}

constexpr auto json_names(json::tag<TabKind>) {
    return json::names("left", "center", "right", "decimal", "bar", "clear");
}

constexpr auto json_names(json::tag<TabLeader>) {
    return json::names("none", "dot", "hyphen", "underscore");
}

// "double" is a C++ keyword, so its enumerator cannot share the spelling; the text comes from this
// list alone.
constexpr auto json_names(json::tag<BorderStyle>) {
    return json::names("single", "double", "dashed", "dotted", "thick", "none");
}

constexpr auto json_record(json::tag<Indent>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    return json::record<Indent>(
        "Indent", member<&Indent::left>("left", d), member<&Indent::right>("right", d),
        member<&Indent::firstLine>("firstLine", d), member<&Indent::hanging>("hanging", d));
}

constexpr auto json_tagged(json::tag<LineSpacing>) {
    // The member pointer names both the alternative and the field stored under "value":
    // {"kind":"exact","value":240} fills LineExact::height, while "atLeast" with the same number
    // fills LineAtLeast::height.
    return json::tagged<LineSpacing>("LineSpacing",
                                     json::value_kind<&LineMultiple::factor>("multiple"),
                                     json::value_kind<&LineExact::height>("exact"),
                                     json::value_kind<&LineAtLeast::height>("atLeast"));
}

constexpr auto json_record(json::tag<Spacing>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    return json::record<Spacing>("Spacing", member<&Spacing::before>("before", d),
                                 member<&Spacing::after>("after", d),
                                 member<&Spacing::line>("line", d));
}

constexpr auto json_record(json::tag<NumberingRef>) {
    using json::member;
    // Neither member has a default, so a reference with "numId" but no "level" is refused rather
    // than read as the first level.
    return json::record<NumberingRef>("NumberingRef", member<&NumberingRef::numId>("numId"),
                                      member<&NumberingRef::level>("level"));
}

constexpr auto json_record(json::tag<TabStop>) {
    using json::member;
    return json::record<TabStop>(
        "TabStop", member<&TabStop::pos>("pos"), member<&TabStop::kind>("kind"),
        member<&TabStop::leader>("leader", json::Presence::defaulted, json::Write::unless_default));
}

// "space" may be left out of the array form too, so it is defaulted.
constexpr auto json_record(json::tag<BorderSide>) {
    using json::member;
    // A member added before "space" would take its place in stored four-element arrays. New ones
    // belong at the end and defaulted, so that shorter arrays still read.
    return json::record<BorderSide>("BorderSide", member<&BorderSide::style>("style"),
                                    member<&BorderSide::width>("width"),
                                    member<&BorderSide::color>("color"),
                                    member<&BorderSide::space>("space", json::Presence::defaulted));
}

constexpr auto json_record(json::tag<ParagraphBorders>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    using B = ParagraphBorders;
    // The second place is bottom here, but left in TableBorders and right in the page's Margins,
    // so an array moved from one to another lands on the wrong sides.
    return json::record<B>("ParagraphBorders", member<&B::top>("top", d),
                           member<&B::bottom>("bottom", d), member<&B::left>("left", d),
                           member<&B::right>("right", d), member<&B::between>("between", d));
}

constexpr auto json_record(json::tag<ParagraphProperties>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    using P = ParagraphProperties;
    // "tabs" alone asks for unless_default: it is a list and not an optional, so without this a
    // paragraph with no tab stops would write an empty array. In the array form two elements set
    // style and alignment, and "tabs" is the sixteenth.
    return json::record<P>(
        "ParagraphProperties", member<&P::style>("style", d), member<&P::alignment>("alignment", d),
        member<&P::indent>("indent", d), member<&P::spacing>("spacing", d),
        member<&P::numbering>("numbering", d), member<&P::keepNext>("keepNext", d),
        member<&P::keepLines>("keepLines", d), member<&P::widowControl>("widowControl", d),
        member<&P::suppressLineNumbers>("suppressLineNumbers", d),
        member<&P::suppressAutoHyphens>("suppressAutoHyphens", d),
        member<&P::pageBreakBefore>("pageBreakBefore", d),
        member<&P::contextualSpacing>("contextualSpacing", d),
        member<&P::outlineLevel>("outlineLevel", d), member<&P::borders>("borders", d),
        member<&P::shading>("shading", d), member<&P::tabs>("tabs", d, json::Write::unless_default),
        member<&P::runDefaults>("runDefaults", d), member<&P::sectionEnd>("sectionEnd", d));
}

} // namespace fennory::model

// Read and written in many units, so compiled once (src/json/properties.cpp).
template <>
struct fennory::json::Reader<fennory::model::ParagraphProperties>
    : fennory::json::OutOfLineReader<fennory::model::ParagraphProperties> {};
// A unit has to see this specialisation before it first uses the Writer for ParagraphProperties;
// otherwise it would instantiate the general template, and the program would hold two definitions
// of one type.
template <>
struct fennory::json::Writer<fennory::model::ParagraphProperties>
    : fennory::json::OutOfLineWriter<fennory::model::ParagraphProperties> {};
// Stops including units from instantiating the members themselves. The matching explicit
// instantiation has to exist in one source file, or linking fails.
extern template struct fennory::json::OutOfLineReader<fennory::model::ParagraphProperties>;
extern template struct fennory::json::OutOfLineWriter<fennory::model::ParagraphProperties>;
