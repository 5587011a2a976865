#pragma once

#include <cstdint>
#include <fennory/core.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fennory::docx {

// A relationship of a part the writer copies from the source package. The
// target is a part name (resolved, "/word/glossary/document.xml"), or the
// URL as written when external; the id is the source's, since the part's
// own XML may refer to it.
struct KeptRelationship {
    std::string id;
    std::string type;
    std::string target;
    bool external = false;

    bool operator==(const KeptRelationship&) const = default;
};

// A part of the source package that the model does not hold and that
// nothing the model holds refers to (a glossary, custom XML, the font table,
// a theme's pictures), written back unchanged.
struct KeptPart {
    std::string name;
    std::string content_type;
    std::vector<std::uint8_t> bytes;
    std::vector<KeptRelationship> relationships;

    bool operator==(const KeptPart&) const = default;
};

// What a read keeps of its source package for the next save, so that parts
// the model holds only in part (theme, settings) are written back as they
// came. A document not read from a file has every optional member absent.
struct DocxRemainder {
    // The theme part exactly as stored; written back unchanged, with its
    // own relationships (whose targets are among `kept_parts`).
    std::optional<std::vector<std::uint8_t>> theme_xml;
    std::vector<KeptRelationship> theme_relationships;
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
    // Parts copied through a save, and the relationships of the main part
    // and of the package that lead to them.
    std::vector<KeptPart> kept_parts;
    std::vector<KeptRelationship> kept_main_relationships;
    std::vector<KeptRelationship> kept_package_relationships;
    // The texts of the read's warnings about content the model does not
    // hold: what a save over the source file deletes from it.
    std::vector<std::string> dropped_content;

    bool operator==(const DocxRemainder&) const = default;
};

} // namespace fennory::docx
