/*
 * Builds the wording of JSON errors and shows offending input in a readable, escaped form. The
 * `invalid_...` builders take their description of a found value from `describe`, which quotes
 * strings through `append_quoted`. Each builder returns an `Error` without a position, so a caller
 * that knows where the input stands has to add one. `Error::text` then joins message and position
 * into a single line.
 */
#include "fennory/json/error.hpp"

#include "fennory/json/write.hpp"

#include <charconv>

namespace fennory::json {

namespace {

void append_number(std::string& out, std::size_t value) {
    // A 64-bit number has at most 20 digits, so `std::to_chars` always fits and `ptr` marks the
    // end of what it wrote.
    char buffer[24];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

void append_braced_hex(std::string& out, unsigned c) {
    static constexpr char hex[] = "0123456789abcdef";
    out.append("\\u{");
    if (c >= 0x10) out.push_back(hex[c >> 4]);
    out.push_back(hex[c & 0xF]);
    out.push_back('}');
}

// The text between quotation marks, as a quoted literal of messages shows it:
// control characters (C0, DEL and C1) escaped.
void append_quoted(std::string& out, std::string_view text) {
    out.push_back('"');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\0':
            out.append("\\0");
            break;
        case '\t':
            out.append("\\t");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        default: {
            // Zero stands for "no next byte", so a 0xC2 at the very end of the text isn't taken
            // for the start of a pair and is copied as it is.
            const unsigned next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
            if (c < 0x20 || c == 0x7f) {
                append_braced_hex(out, c);
            } else if (c == 0xC2 && next >= 0x80 && next < 0xA0) {
                // U+0080 to U+009F: 0xC2, then the code point as the second byte.
                append_braced_hex(out, next);
                ++i;
            } else {
                // Other bytes pass through one by one, which keeps multi-byte UTF-8 characters
                // whole.
                out.push_back(ch);
            }
        }
        }
    }
    out.push_back('"');
}

} // namespace

std::string Error::text() const {
    if (!position) return message;
    std::string out = message;
    out.append(" at line ");
    append_number(out, position->line);
    out.append(" column ");
    append_number(out, position->column);
    return out;
}

std::string quoted(std::string_view text) {
    std::string out;
    append_quoted(out, text);
    return out;
}

std::string describe(const Unexpected& found) {
    std::string out;
    // Used by the two integer cases only. The longest texts, the largest unsigned and the lowest
    // signed 64-bit value, take 20 characters each.
    char buffer[32];
    switch (found.what) {
    case Kind::null:
        out = "null";
        break;
    case Kind::boolean:
        out = found.boolean ? "boolean `true`" : "boolean `false`";
        break;
    case Kind::unsigned_integer:
        out = "integer `";
        out.append(buffer,
                   std::to_chars(buffer, buffer + sizeof buffer, found.unsigned_integer).ptr);
        out.push_back('`');
        break;
    case Kind::signed_integer:
        out = "integer `";
        out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, found.signed_integer).ptr);
        out.push_back('`');
        break;
    case Kind::floating:
        out = "floating point `";
        // `write_double` keeps a fraction or an exponent, so 2 appears as `2.0` and can't be
        // mistaken for an integer in the message. NaN and the infinities appear as `null`.
        write_double(out, found.floating);
        out.push_back('`');
        break;
    case Kind::string:
        out = "string ";
        append_quoted(out, found.string);
        break;
    case Kind::array:
        out = "sequence";
        break;
    case Kind::object:
        out = "map";
        break;
    }
    return out;
}

Error invalid_type(const Unexpected& found, std::string_view expected) {
    std::string message = "invalid type: ";
    message.append(describe(found)).append(", expected ").append(expected);
    return {std::move(message), std::nullopt};
}

Error invalid_value(const Unexpected& found, std::string_view expected) {
    std::string message = "invalid value: ";
    message.append(describe(found)).append(", expected ").append(expected);
    return {std::move(message), std::nullopt};
}

Error invalid_length(std::size_t length, std::string_view expected) {
    std::string message = "invalid length ";
    append_number(message, length);
    message.append(", expected ").append(expected);
    return {std::move(message), std::nullopt};
}

Error missing_field(std::string_view key) {
    std::string message = "missing field `";
    message.append(key).push_back('`');
    return {std::move(message), std::nullopt};
}

Error duplicate_field(std::string_view key) {
    std::string message = "duplicate field `";
    message.append(key).push_back('`');
    return {std::move(message), std::nullopt};
}

Error unknown_variant(std::string_view name, std::span<const std::string_view> names) {
    std::string message = "unknown variant `";
    message.append(name).append("`, expected ");
    // The wording follows the count: one name gives "expected `a`", two give "expected `a` or
    // `b`", three give "expected one of `a`, `b`, `c`".
    if (names.size() == 2) {
        message.append("`").append(names[0]).append("` or `").append(names[1]).append("`");
    } else {
        if (names.size() > 2) message.append("one of ");
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i > 0) message.append(", ");
            message.append("`").append(names[i]).append("`");
        }
    }
    return {std::move(message), std::nullopt};
}

std::string elements_in_sequence(std::size_t count) {
    std::string text;
    append_number(text, count);
    // Only 1 takes the singular, so zero reads "0 elements in sequence".
    text.append(count == 1 ? " element in sequence" : " elements in sequence");
    return text;
}

} // namespace fennory::json
