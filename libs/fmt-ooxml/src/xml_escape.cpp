/*
 * Appends text to XML output, replacing markup characters with references and dropping what XML
 * cannot carry. A table sorts bytes into classes, so that ordinary stretches are copied in one
 * piece and only the remaining bytes get a closer look. One template serves both the string and
 * the byte-vector output, and the mode decides how quotes, tabs and line feeds are treated.
 */
#include "xml_escape.hpp"

#include "fennory/text.hpp"

#include <array>

namespace fennory::ooxml::detail {
namespace {

using fennory::text::decode_utf8;

// `Plain` has to stay zero: the table starts zeroed, and bytes not set afterwards count as plain.
enum ByteClass : std::uint8_t { Plain, Special, NonAscii };

constexpr std::array<std::uint8_t, 256> byte_classes = [] {
    std::array<std::uint8_t, 256> classes{};
    for (int b = 0; b < 0x20; ++b)
        classes[b] = Special;
    for (const char c : std::string_view("&<>\"'"))
        classes[static_cast<unsigned char>(c)] = Special;
    for (int b = 0x80; b < 0x100; ++b)
        classes[b] = NonAscii;
    return classes;
}();

// An empty result means there is no reference for `c`; the caller then decides whether to keep or
// drop it. A carriage return gets one in both modes, since an XML parser would turn a bare one
// into a line feed.
std::string_view reference_for(char c, EscapeMode mode) {
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '\r':
        return "&#13;";
    default:
        break;
    }
    // Beyond this point the value is for an attribute, where a parser would turn a bare tab or
    // line feed into a space.
    if (mode == EscapeMode::Text) return {};
    switch (c) {
    case '"':
        return "&quot;";
    case '\'':
        return "&apos;";
    case '\t':
        return "&#9;";
    case '\n':
        return "&#10;";
    default:
        return {};
    }
}

bool is_allowed_control(char c) {
    return c == '\t' || c == '\n' || c == '\r';
}

template <class Out>
void escape_into(Out& out, std::string_view value, EscapeMode mode) {
    const auto* const begin = reinterpret_cast<const unsigned char*>(value.data());
    const auto* const end = begin + value.size();
    const auto* run = begin; // start of the stretch not yet copied
    const auto flush = [&](const unsigned char* upto) {
        append_raw(out, std::string_view(reinterpret_cast<const char*>(run),
                                         static_cast<std::size_t>(upto - run)));
    };
    const auto* p = begin;
    while (p < end) {
        const std::uint8_t kind = byte_classes[*p];
        if (kind == Plain) {
            ++p;
            continue;
        }
        if (kind == Special) {
            const char c = static_cast<char>(*p);
            const std::string_view reference = reference_for(c, mode);
            if (!reference.empty()) {
                flush(p);
                append_raw(out, reference);
                // For "a<b", the flush copies "a", the reference follows, and the new run starts
                // at "b".
                run = ++p;
            } else if (is_allowed_control(c) || c == '"' || c == '\'') {
                // Stays in the current run and is copied with it later.
                ++p;
            } else {
                // Other control characters are dropped: "a", 0x01, "b" comes out as "ab".
                flush(p);
                run = ++p;
            }
            continue;
        }
        char32_t code_point = 0;
        const std::size_t length = decode_utf8(p, end, code_point);
        if (length != 0 && is_xml_char(code_point)) {
            p += length;
        } else {
            flush(p);
            // A malformed byte is skipped alone, so valid text right after it is kept. A
            // well-formed but disallowed character, such as U+FFFF, is skipped whole, here three
            // bytes.
            p += length == 0 ? 1 : length;
            run = p;
        }
    }
    // Copies what follows the last replacement, or the whole value when nothing was replaced.
    flush(end);
}

} // namespace

// Adds to the end of `out`; what it already holds stays.
void append_escaped(std::string& out, std::string_view value, EscapeMode mode) {
    escape_into(out, value, mode);
}

void append_escaped(std::vector<std::uint8_t>& out, std::string_view value, EscapeMode mode) {
    escape_into(out, value, mode);
}

} // namespace fennory::ooxml::detail
