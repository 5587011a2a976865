#pragma once

#include <fennory/core.hpp>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace fennory::docx {

// What a read keeps of its source package for the next save, so that parts
// the model holds only in part (theme, settings) are written back as they
// came. A document not read from a file has every optional member absent.
struct DocxRemainder {
    // The theme part exactly as stored; written back unchanged.
    std::optional<std::vector<std::uint8_t>> theme_xml;
    // The theme as read; written when the bytes are absent. None: the
    // built-in "Office" theme.
    std::optional<core::Theme> theme;
    // The settings part exactly as stored; patched with the document's
    // settings on save instead of writing fresh ones.
    std::optional<std::vector<std::uint8_t>> settings_xml;
    // The first two w:id values under w:footnotePr / w:endnotePr.
    std::optional<std::pair<std::int32_t, std::int32_t>> footnote_separator_ids;
    std::optional<std::pair<std::int32_t, std::int32_t>> endnote_separator_ids;
    // Writes the main part as a template (.dotx).
    bool is_template = false;

    bool operator==(const DocxRemainder&) const = default;
};

} // namespace fennory::docx
