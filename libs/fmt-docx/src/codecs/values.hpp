#pragma once

// The small value conversions every codec, reader and writer shares, so
// that a measure, a flag or a number means the same wherever it is read or
// written. Readers never fail: an unreadable value counts as missing.
//
// Two readings of a flag exist in the format's practice: toggles count any
// text but a recognised off value as on; plain flags keep an unreadable
// value unset.

#include <charconv>
#include <cstdint>
#include <fennory/ooxml.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace fennory::docx {

// An xsd:dateTime ("2024-05-01T10:00:00Z", fraction and zone optional);
// other texts are left out of typed attributes.
bool is_date_time_text(std::string_view text);

// A WordprocessingML measure in whole twips: a bare number is twips, or a
// number with one of the suffixes mm, cm, in, pt, pc, pi. Rounded half away
// from zero; none when it does not parse or leaves the signed 32-bit range.
std::optional<std::int32_t> parse_twips_measure(std::string_view text);
// The named attribute as a twips measure; none when absent or unreadable.
std::optional<std::int32_t> twips_attribute(const ooxml::XmlElement& element,
                                            std::string_view name);

// ceil(n × 2.5), capped at the int32 maximum.
std::int32_t eighth_points_to_twips(std::uint32_t eighths);
// twips × 2 / 5 rounded; a negative width counts as 0. Never overflows.
std::uint32_t twips_to_eighth_points(std::int32_t twips);

// Trimmed, an optional "+", hex digits of at most FFFFFFFF (leading zeros
// allowed).
std::optional<std::uint32_t> parse_hex_u32(std::string_view text);
// The same, of at most FF.
std::optional<std::uint8_t> parse_hex_byte(std::string_view text);

// The hexadecimal digits of the value, upper case, the last `digits` of them
// (at most 8), leading zeros kept.
std::string upper_hex(std::uint32_t value, std::size_t digits);

// A toggle: an element's w:val as a flag: absent is true; "0", "off" and
// "false" are false; anything else is true.
bool read_on_off_val(const ooxml::XmlElement& element);

// The branch of an mc:AlternateContent to read: its first Choice whose
// required namespaces the readers understand, else its Fallback; null when
// neither exists.
const ooxml::XmlElement* alternate_content_branch(const ooxml::XmlElement& alternate);

// On without w:val, else the on/off value, else unset.
inline std::optional<bool> read_flag(const ooxml::XmlElement& element) {
    const auto value = ooxml::xml_val_attribute(element);
    if (!value) return true;
    return ooxml::parse_on_off(*value);
}

// The named attribute's on/off value; unset when absent or unreadable.
inline std::optional<bool> on_off_attribute(const ooxml::XmlElement& element,
                                            std::string_view name) {
    const auto value = ooxml::xml_attribute(element, name);
    return value ? ooxml::parse_on_off(*value) : std::nullopt;
}

// The named attribute as an unsigned decimal; none when absent or unreadable.
inline std::optional<std::uint32_t> unsigned_attribute(const ooxml::XmlElement& element,
                                                       std::string_view name) {
    const auto value = ooxml::xml_attribute(element, name);
    return value ? ooxml::parse_decimal_u32(*value) : std::nullopt;
}

// An empty element for on, w:val="0" for off, nothing when unset.
inline void write_flag(ooxml::XmlWriter& writer, std::string_view name, std::optional<bool> flag) {
    if (!flag) return;
    if (*flag) {
        ooxml::xml_write_empty(writer, name);
    } else {
        ooxml::xml_write_empty(writer, name, {{"w:val", "0"}});
    }
}

// Plain decimal, no allocation.
class NumberText {
public:
    template <class Integer>
    explicit NumberText(Integer value) {
        length_ = static_cast<std::size_t>(
            std::to_chars(buffer_, buffer_ + sizeof buffer_, value).ptr - buffer_);
    }
    std::string_view view() const { return {buffer_, length_}; }

private:
    char buffer_[24];
    std::size_t length_ = 0;
};

// One empty element with w:val, when the number is set.
template <class Integer>
void write_number(ooxml::XmlWriter& writer, std::string_view name, std::optional<Integer> value) {
    if (!value) return;
    ooxml::xml_write_empty(writer, name, {{"w:val", NumberText(*value).view()}});
}

} // namespace fennory::docx
