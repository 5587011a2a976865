#pragma once

// Checks on the geometry the page names for drawings and pictures. A preset
// must be one the shape catalogue draws; a custom geometry is kept only as
// one DrawingML custGeom element in the form the package writer expects
// (every element under the "a" prefix, attributes unprefixed or "xml:", no
// namespace declarations, comments, processing instructions, CDATA or
// document types), as the reader keeps one, so whatever writes it out can
// never produce a broken part.

#include "fennory/write/engine_error.hpp"

#include <expected>
#include <string_view>

namespace fennory::write {

// "invalid preset {}" unless the name is a preset of the catalogue.
[[nodiscard]] std::expected<void, EngineError> check_preset(std::string_view name);

// "invalid custom geometry" unless the text is such an element.
[[nodiscard]] std::expected<void, EngineError> check_custom_geometry(std::string_view text);

} // namespace fennory::write
