#include "codecs/values.hpp"

#include <algorithm>
#include <cmath>
#include <fennory/text.hpp>

namespace fennory::docx {

std::optional<std::int32_t> parse_twips_measure(std::string_view text) {
    text = text::trim_white_space(text);
    struct Unit {
        std::string_view suffix;
        double twips;
    };
    constexpr Unit units[] = {{"mm", 56.69291338582678},
                              {"cm", 566.9291338582677},
                              {"in", 1440.0},
                              {"pt", 20.0},
                              {"pc", 240.0},
                              {"pi", 240.0}};
    double scale = 1.0;
    for (const Unit& unit : units) {
        if (text.ends_with(unit.suffix)) {
            text = text::trim_white_space(text.substr(0, text.size() - unit.suffix.size()));
            scale = unit.twips;
            break;
        }
    }
    const auto number = text::read_decimal(text);
    if (!number) return std::nullopt;
    const double twips = std::round(*number * scale);
    if (!std::isfinite(twips) || std::abs(twips) > 2147483647.0) return std::nullopt;
    return static_cast<std::int32_t>(twips);
}

std::optional<std::int32_t> twips_attribute(const ooxml::XmlElement& element,
                                            std::string_view name) {
    const auto value = ooxml::xml_attribute(element, name);
    return value ? parse_twips_measure(*value) : std::nullopt;
}

std::int32_t eighth_points_to_twips(std::uint32_t eighths) {
    const std::uint64_t five = std::uint64_t{eighths} * 5;
    return static_cast<std::int32_t>(std::min<std::uint64_t>(five - five / 2, 2147483647));
}

std::uint32_t twips_to_eighth_points(std::int32_t twips) {
    if (twips <= 0) return 0;
    return static_cast<std::uint32_t>((std::uint64_t{static_cast<std::uint32_t>(twips)} * 2 + 2) /
                                      5);
}

std::optional<std::uint32_t> parse_hex_u32(std::string_view text) {
    text = text::trim_white_space(text);
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        const int digit = text::hex_digit_value(c);
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<std::uint64_t>(digit);
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

std::optional<std::uint8_t> parse_hex_byte(std::string_view text) {
    const auto value = parse_hex_u32(text);
    if (!value || *value > 0xFF) return std::nullopt;
    return static_cast<std::uint8_t>(*value);
}

std::string upper_hex(std::uint32_t value, std::size_t digits) {
    static constexpr char hex_digits[] = "0123456789ABCDEF";
    std::string text(digits, '0');
    for (std::size_t i = digits; i > 0; --i) {
        text[i - 1] = hex_digits[value & 0xF];
        value >>= 4;
    }
    return text;
}

bool read_on_off_val(const ooxml::XmlElement& element) {
    const auto val = ooxml::xml_val_attribute(element);
    return !val || ooxml::parse_on_off(*val) != false;
}

const ooxml::XmlElement* alternate_content_branch(const ooxml::XmlElement& alternate) {
    // Prefixes as Word writes them: the reader matches names without
    // namespaces, so a Choice is judged by the prefixes it requires.
    static constexpr std::string_view understood[] = {"w14", "w15", "wp14", "wps",
                                                      "wpg", "wpc", "a14"};
    // A Choice that requires nothing is read.
    const auto is_understood = [](std::string_view requires_list) {
        while (!requires_list.empty()) {
            const std::size_t space = requires_list.find_first_of(" \t\r\n");
            const std::string_view prefix = requires_list.substr(0, space);
            requires_list = space == std::string_view::npos ? std::string_view()
                                                            : requires_list.substr(space + 1);
            if (prefix.empty()) continue;
            if (std::ranges::find(understood, prefix) == std::end(understood)) return false;
        }
        return true;
    };
    const ooxml::XmlElement* fallback = nullptr;
    for (const auto& node : alternate.children) {
        const auto* child = node.element();
        if (child == nullptr) continue;
        if (child->name == "Choice" &&
            is_understood(ooxml::xml_attribute(*child, "Requires").value_or("")))
            return child;
        if (child->name == "Fallback" && fallback == nullptr) fallback = child;
    }
    return fallback;
}

} // namespace fennory::docx
