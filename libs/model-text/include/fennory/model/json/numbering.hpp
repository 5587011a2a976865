/*
 * Describes list numbering to the JSON code as constexpr tables: text lists for enums, member
 * lists for records. The tag parameter is unnamed and only picks the overload; the type inside it
 * belongs to fennory::model, so argument-dependent lookup searches this namespace. Return types
 * are deduced from the bodies, so a table has to be defined before code that evaluates it. Reading
 * and writing share one table, so renaming a key changes both at once and stored JSON with the old
 * key no longer matches.
 */
#pragma once

// The JSON form of list numbering. A level writes "kind", "text" and
// "start" always, "legal" only when true, "suffix" and "alignment" only
// when they are not "tab" and "left" (and reads them back as those
// defaults); an instance writes "id" and "levels" always; "defs" of the
// numbering is always written, "abstracts" only when there are some.

#include "fennory/model/json/paragraph_properties.hpp"
#include "fennory/model/numbering/list_presets.hpp"
#include "fennory/model/records/numbering.hpp"

namespace fennory::model {

// No enumerator is named here, so texts pair with enumerators by position: "decimal" at index 1
// belongs to the second one. A new enumerator has to go in at the same place in both lists, or the
// texts after it shift.
constexpr auto json_names(json::tag<NumberFormat>) {
    return json::names("bullet", "decimal", "lowerLetter", "upperLetter", "lowerRoman",
                       "upperRoman", "ordinal", "decimalZero", "none");
}

constexpr auto json_names(json::tag<LevelSuffix>) {
    return json::names("tab", "space", "nothing");
}

constexpr auto json_names(json::tag<LevelAlignment>) {
    return json::names("left", "center", "right");
}

// "decimal" and "upperRoman" are NumberFormat texts too, but at other positions (0 and 2 here, 1
// and 5 there); the type being read decides which list applies.
constexpr auto json_names(json::tag<ListPreset>) {
    return json::names("decimal", "decimalParen", "upperRoman", "upperLetter", "lowerLetterParen",
                       "lowerLetter", "lowerRoman", "bulletDisc", "bulletCircle", "bulletSquare",
                       "bulletArrow", "bulletCheck", "bulletDiamond", "bulletDash", "outlineParen",
                       "outlineDecimal", "outlineBullets", "articleSection", "headingDecimal",
                       "headingOutline", "headingChapter");
}

constexpr auto json_record(json::tag<Level>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    constexpr auto unless_default = json::Write::unless_default;
    // A left-out "legal", "suffix" or "alignment" comes back as the default held by Level itself,
    // so changing that default changes the meaning of JSON already stored.
    return json::record<Level>("Level", member<&Level::kind>("kind"), member<&Level::text>("text"),
                               member<&Level::start>("start"), member<&Level::indent>("indent", d),
                               member<&Level::font>("font", d), member<&Level::run>("run", d),
                               member<&Level::restart>("restart", d),
                               member<&Level::legal>("legal", d, unless_default),
                               member<&Level::suffix>("suffix", d, unless_default),
                               member<&Level::alignment>("alignment", d, unless_default),
                               member<&Level::style>("style", d));
}

constexpr auto json_record(json::tag<LevelOverride>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    return json::record<LevelOverride>("LevelOverride", member<&LevelOverride::level>("level"),
                                       member<&LevelOverride::start>("start", d),
                                       member<&LevelOverride::definition>("definition", d));
}

constexpr auto json_record(json::tag<NumberingDef>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    // "levels" is required yet comes fourth, behind two members that may be missing, so an array
    // form has to reach the fourth element; only the object form can skip "abstractId" or
    // "overrides".
    return json::record<NumberingDef>(
        "NumberingDef", member<&NumberingDef::id>("id"),
        member<&NumberingDef::abstractId>("abstractId", d),
        member<&NumberingDef::overrides>("overrides", d, json::Write::unless_default),
        member<&NumberingDef::levels>("levels"));
}

constexpr auto json_record(json::tag<AbstractNumbering>) {
    using json::member;
    return json::record<AbstractNumbering>("AbstractNumbering",
                                           member<&AbstractNumbering::id>("id"),
                                           member<&AbstractNumbering::levels>("levels"));
}

constexpr auto json_record(json::tag<Numbering>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    // An empty numbering writes {"defs":[]}, and {} reads back as the same value.
    return json::record<Numbering>(
        "Numbering", member<&Numbering::defs>("defs", d),
        member<&Numbering::abstracts>("abstracts", d, json::Write::unless_default));
}

} // namespace fennory::model
