/*
 * Supplies the sample types for the JSON tests, together with the constexpr descriptions that tell
 * the library how to read them. A description is an overload picked by its tag argument: records
 * pair member pointers with keys, enumerations list their names, and variants list their kinds.
 * The descriptions nest, since a record may hold a variant whose kinds hold further records or
 * enumerations. The templates at the end run a read by either route and reduce it to a string that
 * a table row can be compared with.
 */
#pragma once

// Small records and enumerations shaped like the model's, declared the way
// the model libraries declare theirs.

#include "fennory/json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace fennory::json::test {

struct Margins {
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    std::int32_t left = 0;
    std::int32_t header = 0;
    std::int32_t footer = 0;
    bool operator==(const Margins&) const = default;
};

// No Presence is given for these members, so their keys are required; leaving one out is a
// "missing field" fault, as the tests show for ColorTheme.
constexpr auto json_record(tag<Margins>) {
    return record<Margins>("Margins", member<&Margins::top>("top"),
                           member<&Margins::right>("right"), member<&Margins::bottom>("bottom"),
                           member<&Margins::left>("left"), member<&Margins::header>("header"),
                           member<&Margins::footer>("footer"));
}

// Every member optional: no array text, and {} and [] both read.
struct TableProperties {
    std::optional<std::string> style;
    std::optional<std::uint16_t> scale;
    std::optional<bool> bold;
    bool operator==(const TableProperties&) const = default;
};

constexpr auto json_record(tag<TableProperties>) {
    return record<TableProperties>("TableProperties",
                                   member<&TableProperties::style>("style", Presence::defaulted),
                                   member<&TableProperties::scale>("scale", Presence::defaulted),
                                   member<&TableProperties::bold>("bold", Presence::defaulted));
}

struct Table {
    std::uint64_t id = 0;
    TableProperties props;
    std::vector<std::uint32_t> rows;
    bool operator==(const Table&) const = default;
};

constexpr auto json_record(tag<Table>) {
    return record<Table>("Table", member<&Table::id>("id"),
                         member<&Table::props>("props", Presence::defaulted, Write::unless_default),
                         member<&Table::rows>("rows"));
}

struct Paragraph {
    std::uint64_t id = 0;
    std::optional<std::string> list_label;
    std::uint8_t level = 0;
    bool keep = false;
    bool operator==(const Paragraph&) const = default;
};

// The key is spelled out separately from the member, so list_label is read from listLabel. The
// flags may come in either order: keep gives Write before Presence, while props in Table does the
// reverse.
constexpr auto json_record(tag<Paragraph>) {
    return record<Paragraph>(
        "Paragraph", member<&Paragraph::id>("id"),
        member<&Paragraph::list_label>("listLabel", Presence::optional),
        member<&Paragraph::level>("level", Presence::defaulted),
        member<&Paragraph::keep>("keep", Write::unless_default, Presence::defaulted));
}

enum class RunVerticalAlign : std::uint8_t { baseline, superscript, subscript };
// Names are matched by position, since no enumerators are passed: the second name stands for the
// value 1, superscript. The enumerators therefore have to run from 0 without gaps in the order of
// the names, and a change to one list needs the same change to the other.
constexpr auto json_names(tag<RunVerticalAlign>) {
    return names("baseline", "superscript", "subscript");
}

enum class Orientation : std::uint8_t { portrait, landscape };
constexpr auto json_names(tag<Orientation>) {
    return names("portrait", "landscape");
}

enum class Only : std::uint8_t { only };
constexpr auto json_names(tag<Only>) {
    return names("only");
}

enum class ThemeColorSlot : std::uint8_t {
    dark1,
    light1,
    dark2,
    light2,
    accent1,
    accent2,
    accent3,
    accent4,
    accent5,
    accent6,
    hyperlink,
    followed_hyperlink,
};
constexpr auto json_names(tag<ThemeColorSlot>) {
    return names("dark1", "light1", "dark2", "light2", "accent1", "accent2", "accent3", "accent4",
                 "accent5", "accent6", "hyperlink", "followedHyperlink");
}

enum class ThemeFontSlot : std::uint8_t { major_latin, minor_latin };
constexpr auto json_names(tag<ThemeFontSlot>) {
    return names("majorLatin", "minorLatin");
}

// Accepts exactly six digits, 0-9 or capital A-F; an empty text, another length or a lowercase
// letter gives an error that quotes the text. Each step moves the earlier digits up by four bits,
// so "00FF00" runs through 0, 0, 15, 255, 4080 and 65280. Six digits fill 24 bits, so the result
// cannot overflow.
inline std::expected<std::uint32_t, std::string> parse_hex_color(const std::string& text) {
    std::uint32_t rgb = 0;
    if (text.size() != 6) return std::unexpected("invalid colour `" + text + "`");
    for (const char c : text) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return std::unexpected("invalid colour `" + text + "`");
        rgb = rgb * 16 + static_cast<std::uint32_t>(digit);
    }
    return rgb;
}

// The "rgb" text of a colour: read through the converter, written back as hex.
struct RgbText : Converted<std::string, parse_hex_color> {
    static void write(std::string& out, std::uint32_t rgb) {
        static constexpr char hex[] = "0123456789ABCDEF";
        std::string text;
        // Takes four bits at a time from the top down, which keeps leading zeros: 0x0A0B0C gives
        // "0A0B0C". Bits above the lowest 24 are dropped. The shift has to be signed, because the
        // loop ends when it reaches -4.
        for (int shift = 20; shift >= 0; shift -= 4)
            text.push_back(hex[(rgb >> shift) & 0xF]);
        write_string(out, text);
    }
};

struct ColorAuto {
    bool operator==(const ColorAuto&) const = default;
};
struct ColorRgb {
    std::uint32_t rgb = 0;
    bool operator==(const ColorRgb&) const = default;
};
struct ColorTheme {
    ThemeColorSlot slot = ThemeColorSlot::dark1;
    double tint = 0;
    bool operator==(const ColorTheme&) const = default;
};
constexpr auto json_record(tag<ColorTheme>) {
    return record<ColorTheme>("Theme", member<&ColorTheme::slot>("slot"),
                              member<&ColorTheme::tint>("tint"));
}

using Color = std::variant<ColorAuto, ColorRgb, ColorTheme>;

// The kinds follow the order of the variant's alternatives, and that place is the index an array
// may use on the value route, so 2 means theme. The rgb kind points at a member, so its JSON value
// is the bare colour text and not an object with an rgb key.
constexpr auto json_tagged(tag<Color>) {
    return tagged<Color>("Color", unit_kind<ColorAuto>("auto"),
                         value_kind<&ColorRgb::rgb, RgbText>("rgb"),
                         struct_kind<ColorTheme>("theme"));
}

using FontFace = std::variant<std::string, ThemeFontSlot>;
constexpr auto json_tagged(tag<FontFace>) {
    return tagged<FontFace>("FontFace", value_kind<std::string>("named"),
                            value_kind<ThemeFontSlot>("theme"));
}

struct FieldPage {
    bool operator==(const FieldPage&) const = default;
};
struct FieldSeq {
    std::string identifier;
    std::optional<std::uint32_t> reset;
    bool current = false;
    std::optional<std::uint8_t> heading_reset;
    bool operator==(const FieldSeq&) const = default;
};
// The defaulted keys may be missing. Null is a separate matter that depends on the member's type:
// the two optionals take it, and the bool does not.
constexpr auto json_record(tag<FieldSeq>) {
    return record<FieldSeq>("Seq", member<&FieldSeq::identifier>("identifier"),
                            member<&FieldSeq::reset>("reset", Presence::defaulted),
                            member<&FieldSeq::current>("current", Presence::defaulted),
                            member<&FieldSeq::heading_reset>("headingReset", Presence::defaulted));
}
using FieldKind = std::variant<FieldPage, FieldSeq>;
constexpr auto json_tagged(tag<FieldKind>) {
    return tagged<FieldKind>("FieldKind", unit_kind<FieldPage>("page"),
                             struct_kind<FieldSeq>("seq"));
}

// Optional members that refuse null, like the note separators.
struct Separators {
    std::optional<Color> footnote;
    bool operator==(const Separators&) const = default;
};
constexpr auto json_record(tag<Separators>) {
    return record<Separators>("Separators", member<&Separators::footnote>(
                                                "footnote", Presence::defaulted, Null::refused));
}

struct TextRun {
    std::optional<Color> color;
    std::optional<FontFace> font;
    std::optional<RunVerticalAlign> vertical_align;
    std::string text;
    bool operator==(const TextRun&) const = default;
};
constexpr auto json_record(tag<TextRun>) {
    return record<TextRun>("Run", member<&TextRun::color>("color", Presence::optional),
                           member<&TextRun::font>("font", Presence::optional),
                           member<&TextRun::vertical_align>("verticalAlign", Presence::optional),
                           member<&TextRun::text>("text"));
}

// What reading `text` as a T gives, from the text and from its buffered value:
// "ok" or the error's text.
template <typename T>
std::string from_text(std::string_view text) {
    auto read = read_json<T>(text);
    return read ? "ok" : read.error().text();
}

// Buffers the whole text first, so a syntax fault anywhere wins over a wrong type or name, and
// "parse: " marks that stage. Errors of the second stage come from the finished value and carry no
// position. The parsed result has to stay alive while its root is being read.
template <typename T>
std::string from_value(std::string_view text) {
    auto parsed = parse_buffered(text);
    if (!parsed) return "parse: " + parsed.error().text();
    auto read = read_value<T>(parsed->root());
    return read ? "ok" : read.error().text();
}

// One table row: a text and the exact result expected of each route. The views own nothing, so a
// row needs strings that outlive it, such as literals.
struct Case {
    std::string_view text;
    std::string_view from_text;
    std::string_view from_value;
};

} // namespace fennory::json::test
