#pragma once

// The document's descriptive properties and document-wide settings.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fennory::model {

struct CoreProperties {
    std::optional<std::string> title{};
    std::optional<std::string> subject{};
    std::optional<std::string> author{};
    std::optional<std::string> keywords{};
    std::optional<std::string> description{};
    std::optional<std::string> category{};
    std::optional<std::string> company{};
    std::optional<std::string> lastModifiedBy{};
    // Date-time texts.
    std::optional<std::string> created{};
    std::optional<std::string> modified{};
    std::optional<std::uint32_t> revision{};
    std::optional<std::uint32_t> pages{};

    bool operator==(const CoreProperties&) const = default;
};

struct DocumentSettings {
    bool autoHyphenation = false;
    // Twips.
    std::optional<std::uint32_t> hyphenationZone{};
    // Endnotes collect at the end of each section instead of the document.
    bool endnotesAtSectionEnd = false;

    bool operator==(const DocumentSettings&) const = default;
};

// The property a DOCPROPERTY name stands for ("title", "comments",
// "lastsavedby", ... matched ignoring ASCII case, not trimmed); null for
// another name or an unset property.
const std::string* doc_property_text(const CoreProperties& properties, std::string_view name);

// Each text the patch sets replaces the target's, and clears it when it is
// only white space; numbers the patch sets replace the target's.
void merge_core_properties(CoreProperties& target, const CoreProperties& patch);

// True when nothing is set; an empty text counts as set.
bool core_properties_is_empty(const CoreProperties& properties);

} // namespace fennory::model
