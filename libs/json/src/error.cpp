#include "fennory/json/error.hpp"

#include "fennory/json/write.hpp"

#include <charconv>

namespace fennory::json {

namespace {

void append_number(std::string& out, std::size_t value) {
    char buffer[24];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// The text between quotation marks, as a quoted literal of messages shows it.
void append_quoted(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    for (const char ch : text) {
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
        default:
            if (c < 0x20 || c == 0x7f) {
                out.append("\\u{");
                if (c >= 0x10) out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 0xF]);
                out.push_back('}');
            } else {
                out.push_back(ch);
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

std::string describe(const Unexpected& found) {
    std::string out;
    char buffer[32];
    switch (found.what) {
    case Unexpected::What::null:
        out = "null";
        break;
    case Unexpected::What::boolean:
        out = found.boolean ? "boolean `true`" : "boolean `false`";
        break;
    case Unexpected::What::unsigned_integer:
        out = "integer `";
        out.append(buffer,
                   std::to_chars(buffer, buffer + sizeof buffer, found.unsigned_integer).ptr);
        out.push_back('`');
        break;
    case Unexpected::What::signed_integer:
        out = "integer `";
        out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, found.signed_integer).ptr);
        out.push_back('`');
        break;
    case Unexpected::What::floating:
        out = "floating point `";
        write_double(out, found.floating);
        out.push_back('`');
        break;
    case Unexpected::What::string:
        out = "string ";
        append_quoted(out, found.string);
        break;
    case Unexpected::What::sequence:
        out = "sequence";
        break;
    case Unexpected::What::map:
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
    text.append(count == 1 ? " element in sequence" : " elements in sequence");
    return text;
}

} // namespace fennory::json
