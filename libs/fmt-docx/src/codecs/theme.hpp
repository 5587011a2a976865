#pragma once

// The theme part: its colour and font schemes are what theme colours and
// theme fonts of the document resolve against. A source theme is written
// back byte for byte by the writer; only a document without one gets the
// built-in theme written here, so the document's Theme itself never turns
// back into XML.
//
// Unknown or malformed content never fails a read: what cannot be read
// keeps the built-in value.

#include "fennory/docx/docx_error.hpp"

#include <cstdint>
#include <expected>
#include <fennory/core.hpp>
#include <fennory/ooxml.hpp>
#include <span>
#include <string_view>
#include <vector>

namespace fennory::docx {

// Fails only when the part does not parse.
[[nodiscard]] std::expected<core::Theme, DocxError>
read_theme_part(std::span<const std::uint8_t> bytes, std::string_view part);

core::ColorScheme read_color_scheme(const ooxml::XmlElement& element);

// `system_colors`: dk1 and lt1 as window colours; `panose`: the classification
// of the two Calibri faces beside their names.
std::vector<std::uint8_t> write_theme(const core::Theme& theme, bool system_colors, bool panose);
// The built-in theme, named "Office Theme".
std::vector<std::uint8_t> write_theme_part(bool system_colors);

} // namespace fennory::docx
