#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fennory::json {

// Where a fault was found in a JSON text: lines from 1, the column counted in
// bytes after the last line feed before the fault.
struct Position {
    std::size_t line = 1;
    std::size_t column = 0;
    bool operator==(const Position&) const = default;
};

// A reader failure. Errors found while scanning text carry a position; errors
// found in a buffered value carry none.
struct Error {
    std::string message;
    std::optional<Position> position;

    // The message, followed by " at line L column C" when positioned.
    std::string text() const;
    bool operator==(const Error&) const = default;
};

using Status = std::expected<void, Error>;

// The JSON kinds of values: of buffered values, and of what messages describe.
enum class Kind : std::uint8_t {
    null,
    boolean,
    unsigned_integer,
    signed_integer,
    floating,
    string,
    array,
    object
};

// The value a reader met where it wanted something else, as messages describe it.
struct Unexpected {
    Kind what = Kind::null;
    bool boolean = false;
    std::uint64_t unsigned_integer = 0;
    std::int64_t signed_integer = 0;
    double floating = 0;
    std::string_view string{};

    static Unexpected null() { return {}; }
    static Unexpected of_bool(bool b) { return {.what = Kind::boolean, .boolean = b}; }
    static Unexpected of_unsigned(std::uint64_t v) {
        return {.what = Kind::unsigned_integer, .unsigned_integer = v};
    }
    static Unexpected of_signed(std::int64_t v) {
        return {.what = Kind::signed_integer, .signed_integer = v};
    }
    static Unexpected of_double(double v) { return {.what = Kind::floating, .floating = v}; }
    static Unexpected of_string(std::string_view s) { return {.what = Kind::string, .string = s}; }
    static Unexpected sequence() { return {.what = Kind::array}; }
    static Unexpected map() { return {.what = Kind::object}; }
};

// "null", "boolean `true`", "integer `-1`", "floating point `1.5`",
// "string \"x\"", "sequence", "map".
std::string describe(const Unexpected& found);

// The text between quotation marks as messages quote it ("a\"b", "\u{1b}"),
// for messages of other readers that quote what they were given.
std::string quoted(std::string_view text);

// The faults a reader reports. Cold: the compiler moves every path that
// ends in one out of the readers' code, which a reader of a valid text then
// runs through without the messages' code between its lines.
[[gnu::cold]] Error invalid_type(const Unexpected& found, std::string_view expected);
[[gnu::cold]] Error invalid_value(const Unexpected& found, std::string_view expected);
[[gnu::cold]] Error invalid_length(std::size_t length, std::string_view expected);
[[gnu::cold]] Error missing_field(std::string_view key);
[[gnu::cold]] Error duplicate_field(std::string_view key);
// Lists `names` in order: "`a`", "`a` or `b`", "one of `a`, `b`, `c`".
[[gnu::cold]] Error unknown_variant(std::string_view name, std::span<const std::string_view> names);

// "N elements in sequence" ("1 element in sequence"): surplus buffered elements.
[[gnu::cold]] std::string elements_in_sequence(std::size_t count);

// The fixed texts of the JSON text reader's syntax faults.
namespace syntax {
inline constexpr std::string_view eof_list = "EOF while parsing a list";
inline constexpr std::string_view eof_object = "EOF while parsing an object";
inline constexpr std::string_view eof_string = "EOF while parsing a string";
inline constexpr std::string_view eof_value = "EOF while parsing a value";
inline constexpr std::string_view expected_colon = "expected `:`";
inline constexpr std::string_view expected_list_comma_or_end = "expected `,` or `]`";
inline constexpr std::string_view expected_object_comma_or_end = "expected `,` or `}`";
inline constexpr std::string_view expected_ident = "expected ident";
inline constexpr std::string_view expected_value = "expected value";
inline constexpr std::string_view expected_quote = "expected `\"`";
inline constexpr std::string_view invalid_escape = "invalid escape";
inline constexpr std::string_view invalid_number = "invalid number";
inline constexpr std::string_view number_out_of_range = "number out of range";
// Also raised for bytes that are not UTF-8 inside a string.
inline constexpr std::string_view invalid_code_point = "invalid unicode code point";
inline constexpr std::string_view control_character =
    "control character (\\u0000-\\u001F) found while parsing a string";
inline constexpr std::string_view key_must_be_string = "key must be a string";
inline constexpr std::string_view lone_leading_surrogate = "lone leading surrogate in hex escape";
inline constexpr std::string_view trailing_comma = "trailing comma";
inline constexpr std::string_view trailing_characters = "trailing characters";
inline constexpr std::string_view unexpected_end_of_hex_escape = "unexpected end of hex escape";
inline constexpr std::string_view recursion_limit = "recursion limit exceeded";

inline constexpr std::array all = {
    eof_list,
    eof_object,
    eof_string,
    eof_value,
    expected_colon,
    expected_list_comma_or_end,
    expected_object_comma_or_end,
    expected_ident,
    expected_value,
    expected_quote,
    invalid_escape,
    invalid_number,
    number_out_of_range,
    invalid_code_point,
    control_character,
    key_must_be_string,
    lone_leading_surrogate,
    trailing_comma,
    trailing_characters,
    unexpected_end_of_hex_escape,
    recursion_limit,
};
} // namespace syntax

} // namespace fennory::json
