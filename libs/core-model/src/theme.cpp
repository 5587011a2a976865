/*
 * Builds the default theme from the default color scheme and font scheme.
 */
#include "fennory/core/theme.hpp"

namespace fennory::core {

Theme default_theme() {
    return Theme{"Office", default_theme_colors(), default_font_scheme()};
}

} // namespace fennory::core
