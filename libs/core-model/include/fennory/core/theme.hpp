#pragma once

#include "fennory/core/color.hpp"
#include "fennory/core/font.hpp"

#include <string>

namespace fennory::core {

struct Theme {
    std::string name;
    ColorScheme colors;
    FontScheme fonts;

    bool operator==(const Theme&) const = default;
};

// "Office" with default_theme_colors and default_font_scheme.
Theme default_theme();

} // namespace fennory::core
