#pragma once

// The numbering part (w:numbering), one list level (w:lvl), the number
// format names and the bullets of the Symbol and Wingdings fonts.
//
// The model holds bullets as ordinary Unicode; those fonts store them as
// private-use characters (U+F0xx) or as plain bytes, so levels in those
// fonts are mapped through fixed tables on the way in and out, and any
// character the tables do not list is kept as it is.
//
// An instance whose levels no longer match its abstract with overrides (a
// list command changed them) is written with a new abstract of its own, so
// that what the model shows is what the file says.

#include "fennory/docx/docx_error.hpp"
#include "fennory/docx/import_warning.hpp"

#include <cstdint>
#include <expected>
#include <fennory/core.hpp>
#include <fennory/model.hpp>
#include <fennory/ooxml.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::docx {

// A w:num whose w:lvlOverride elements restart numbering: the level indices
// of those with a w:startOverride value, in document order.
struct NumStartOverrides {
    std::uint32_t numId = 0;
    std::uint32_t abstractNumId = 0;
    std::vector<std::uint8_t> levels{};

    bool operator==(const NumStartOverrides&) const = default;
};

struct NumberingRead {
    model::Numbering numbering;
    std::vector<NumStartOverrides> start_overrides;
};

// Fails only when the part does not parse; `part` names it in messages.
[[nodiscard]] std::expected<NumberingRead, DocxError>
read_numbering_part(std::span<const std::uint8_t> bytes, std::string_view part,
                    ImportWarnings& warnings);

// The children of one w:lvl; its w:ilvl is the caller's.
model::Level read_numbering_level(std::span<const ooxml::XmlNode> children,
                                  ImportWarnings& warnings);

// None when there is neither an instance with a non-zero numId nor an
// abstract (no part is written then). Abstracts no instance uses are written
// all the same, so that a document whose numbering holds only such abstracts
// reads back with them.
std::optional<std::vector<std::uint8_t>> write_numbering_part(const model::Numbering& numbering,
                                                              const core::Theme& theme);
void write_numbering_level(ooxml::XmlWriter& writer, std::uint8_t index, const model::Level& level,
                           const core::Theme& theme);

// The nine names; another gives decimal and a warning.
model::NumberFormat parse_number_format_warn(std::string_view name, ImportWarnings& warnings);
// The nine names; another gives none.
std::optional<model::NumberFormat> parse_number_format(std::string_view name);
std::string_view number_format_name(model::NumberFormat format);

struct BulletEntry {
    std::uint8_t byte;
    char32_t code_point;
};
using BulletTable = std::span<const BulletEntry>;

// Symbol or Wingdings by name (ASCII case ignored, nothing trimmed).
std::optional<BulletTable> bullet_table_for_font(const std::optional<model::FontFace>& font);
// U+F0xx and U+00xx whose low byte the table lists become its code point.
std::string symbol_bullet_to_unicode(std::string_view text, BulletTable table);
// A listed code point becomes U+F000 plus its byte.
std::string unicode_to_symbol_bullet(std::string_view text, BulletTable table);

} // namespace fennory::docx
