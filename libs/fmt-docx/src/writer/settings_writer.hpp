#pragma once

// word/settings.xml and the two document property parts.
//
// Kept settings are patched on their parsed tree, so a value in any
// spelling is recognised and nothing around the patched elements is cut;
// settings that agree with the document are written back byte for byte.

#include "writer/story_parts.hpp"

#include <cstdint>
#include <fennory/model.hpp>
#include <optional>
#include <span>
#include <vector>

namespace fennory::docx {

// What the settings part says beside the document's own settings.
struct SettingsFacts {
    // Some section has an even-page header or footer.
    bool even_and_odd_headers = false;
    bool has_footnotes = false;
    bool has_endnotes = false;
    ReservedNoteIds reserved{-1, 0, -1, 0};
};

// None when the kept part does not parse; the caller writes fresh settings.
std::optional<std::vector<std::uint8_t>> patch_settings(std::span<const std::uint8_t> kept,
                                                        const model::DocumentSettings& settings,
                                                        const SettingsFacts& facts);
std::vector<std::uint8_t> write_fresh_settings(const SettingsFacts& facts,
                                               const model::DocumentSettings& settings);
std::vector<std::uint8_t> write_core_properties(const model::CoreProperties& properties);
std::vector<std::uint8_t> write_app_properties(const model::Document& document);

} // namespace fennory::docx
