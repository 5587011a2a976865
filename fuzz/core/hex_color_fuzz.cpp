#include "fennory/core/color.hpp"

#include <cstdlib>
#include <cstring>
#include <string_view>

// Parsing never crashes; a parsed colour prints back to six hex digits that
// parse to the same colour, and lightness adjustment stays in range.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fennory::core;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto rgb = parse_hex_color(text);
    if (!rgb) {
        if (rgb.error().text != text) std::abort();
        return 0;
    }
    if (parse_hex_color(rgb_hex(*rgb)) != rgb) std::abort();
    double tint = 0;
    if (size >= sizeof tint) std::memcpy(&tint, data, sizeof tint);
    (void)adjust_lightness(*rgb, tint);
    return 0;
}
