/*
 * Converts a measure text to whole twips: a known unit suffix is cut off and gives the scale, and
 * a text without one is taken as twips already. For example, "1.5pt" gives 1.5 * 20 = 30.
 */
#include "fennory/docx/reader.hpp"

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
    // Checked before the cast, because converting an out-of-range double to an integer is
    // undefined behaviour.
    if (!std::isfinite(twips) || std::abs(twips) > 2147483647.0) return std::nullopt;
    return static_cast<std::int32_t>(twips);
}

} // namespace fennory::docx
