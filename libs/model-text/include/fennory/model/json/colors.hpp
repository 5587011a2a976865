#pragma once

// The JSON form of colours and fonts, which every formatting record holds.
// Both are "kind"/"value" enumerations: a colour is {"kind":"auto"},
// {"kind":"rgb","value":"FF8000"} (six upper-case digits written; "#" and an
// alpha pair accepted when read) or {"kind":"theme","value":{"slot","tint"}};
// a font is {"kind":"named","value":"Calibri"} or {"kind":"theme","value":"minorLatin"}.
// The tables live in the namespace of the colour types, where the engine's
// look-up finds them.

#include "fennory/core/color.hpp"
#include "fennory/core/font.hpp"
#include "fennory/json.hpp"

#include <string>

namespace fennory::core {

constexpr auto json_names(json::tag<ThemeColorSlot>) {
    return json::names("dark1", "light1", "dark2", "light2", "accent1", "accent2", "accent3",
                       "accent4", "accent5", "accent6", "hyperlink", "followedHyperlink");
}

constexpr auto json_names(json::tag<ThemeFontSlot>) {
    return json::names("majorLatin", "minorLatin", "majorEastAsian", "minorEastAsian",
                       "majorComplexScript", "minorComplexScript");
}

// The "rgb" payload: a string of hex digits read by parse_hex_color, whose
// message becomes the reading error; written as six upper-case digits.
struct RgbText {
    [[nodiscard]] static json::Status read(json::TextReader& in, Rgb& out);
    [[nodiscard]] static json::Status read(const json::Value& in, Rgb& out);
    static void write(std::string& out, const Rgb& rgb);
};

// "tint" is any JSON number; the JSON reader refuses numbers out of the
// double range, so a tint read is always finite and always written back.
constexpr auto json_record(json::tag<ThemeColor>) {
    using json::member;
    return json::record<ThemeColor>("Theme", member<&ThemeColor::slot>("slot"),
                                    member<&ThemeColor::tint>("tint"));
}

constexpr auto json_tagged(json::tag<Color>) {
    return json::tagged<Color>("Color", json::unit_kind<AutoColor>("auto"),
                               json::value_kind<Rgb, RgbText>("rgb"),
                               json::struct_kind<ThemeColor>("theme"));
}

constexpr auto json_tagged(json::tag<FontFace>) {
    return json::tagged<FontFace>("FontFace", json::value_kind<&NamedFont::name>("named"),
                                  json::value_kind<&ThemeFont::slot>("theme"));
}

} // namespace fennory::core
