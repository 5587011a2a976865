#pragma once

// The styles part: document defaults, latent styles, the styles with their
// flags and links, and table-style conditional formats. The formatting inside
// goes through the property codecs; this codec owns the outer structure and
// what is kept, dropped and reported.
//
// A style never keeps a paragraph style reference or paragraph-mark
// formatting; a linked style is written as a paragraph style with its link
// and reads back as linked.

#include "fennory/docx/docx_error.hpp"
#include "fennory/docx/import_warning.hpp"

#include <cstdint>
#include <expected>
#include <fennory/core.hpp>
#include <fennory/model.hpp>
#include <fennory/ooxml.hpp>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace fennory::docx {

// Fails only when the part does not parse; `part` names it in messages.
[[nodiscard]] std::expected<model::StyleSheet, DocxError>
read_styles_part(std::span<const std::uint8_t> bytes, std::string_view part,
                 ImportWarnings& warnings);

// None without a w:name.
std::optional<model::LatentException> read_latent_exception(const ooxml::XmlElement& element);
std::vector<model::LatentException> collect_latent_exceptions(const ooxml::XmlElement& latent);

std::vector<std::uint8_t> write_styles_part(const model::StyleSheet& sheet,
                                            const core::Theme& theme);

} // namespace fennory::docx
