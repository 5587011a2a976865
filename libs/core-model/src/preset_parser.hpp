#pragma once

#include "fennory/core/preset_geometry.hpp"

#include <string_view>

namespace fennory::core {

// Parses definitions in the line format; the records point into `text`,
// which must outlive them.
PresetGeometryMap parse_preset_text(std::string_view text);

} // namespace fennory::core
