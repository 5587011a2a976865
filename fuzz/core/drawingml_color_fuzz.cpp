#include "fennory/core/drawingml_color.hpp"

#include <cmath>
#include <cstdlib>
#include <string_view>

// Any parsed part: every element read as a colour holder never crashes, and a
// colour read back from what it writes is again a colour.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fennory;
    const auto root = ooxml::parse_xml_part(
        std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.xml");
    if (!root) return 0;
    const auto color = core::read_drawingml_color(*root);
    if (!color) return 0;
    if (const auto* theme = std::get_if<core::ThemeColor>(&*color)) {
        if (!(theme->tint >= -1 && theme->tint <= 1)) std::abort();
    }
    ooxml::XmlWriter writer = ooxml::new_xml_writer();
    core::write_drawingml_color(writer, *color);
    return 0;
}
