#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::ooxml::detail {

// The characters XML 1.0 allows in a document; the writer drops the others
// and the reader drops them too, so that what reads is what is written.
constexpr bool is_xml_char(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Which characters become references besides "&", "<" and ">".
enum class EscapeMode {
    Text,      // CR
    Attribute, // both quotes, TAB, LF, CR
};

// Appends `value` with every character XML 1.0 forbids (and every byte that
// is not well-formed UTF-8) dropped and the rest escaped for `mode`. Plain
// stretches are copied straight from the input.
void append_escaped(std::string& out, std::string_view value, EscapeMode mode);
void append_escaped(std::vector<std::uint8_t>& out, std::string_view value, EscapeMode mode);

inline void append_raw(std::string& out, std::string_view text) {
    out.append(text);
}
inline void append_raw(std::vector<std::uint8_t>& out, std::string_view text) {
    // Bytes to bytes: from chars, the copy would go one element at a time
    // rather than in one memmove.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    out.insert(out.end(), bytes, bytes + text.size());
}

// Appends ` name="value"` with the value escaped as an attribute value.
template <class Out>
void append_attribute(Out& out, std::string_view name, std::string_view value) {
    append_raw(out, " ");
    append_raw(out, name);
    append_raw(out, "=\"");
    append_escaped(out, value, EscapeMode::Attribute);
    append_raw(out, "\"");
}

// The declaration every written part begins with, CR LF included.
inline constexpr std::string_view xml_declaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

} // namespace fennory::ooxml::detail
