/*
 * Builds the default font scheme, with its last four strings left empty.
 */
#include "fennory/core/font.hpp"

namespace fennory::core {

FontScheme default_font_scheme() {
    return FontScheme{"Office", {"Calibri Light", "Calibri", "", "", "", ""}};
}

} // namespace fennory::core
