#pragma once

// Flag and number elements as every property codec reads and writes them.
// Two readings of a flag exist in the format's practice: toggles count any
// text but a recognised off value as on; plain flags keep an unreadable value
// unset.

#include <charconv>
#include <fennory/ooxml.hpp>
#include <optional>
#include <string_view>

namespace fennory::docx {

// Off only for a recognised off value of w:val; on otherwise.
inline bool read_toggle(const ooxml::XmlElement& element) {
    const auto value = ooxml::xml_val_attribute(element);
    return !value || ooxml::parse_on_off(*value) != false;
}

// On without w:val, else the on/off value, else unset.
inline std::optional<bool> read_flag(const ooxml::XmlElement& element) {
    const auto value = ooxml::xml_val_attribute(element);
    if (!value) return true;
    return ooxml::parse_on_off(*value);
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
