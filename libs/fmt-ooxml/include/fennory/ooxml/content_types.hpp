#pragma once

#include "fennory/ooxml/package_error.hpp"
#include "fennory/ooxml/part_name.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::ooxml {

struct Part;

struct ContentTypeDefault {
    std::string extension; // as written, no leading "."; matched ignoring ASCII case
    std::string content_type;
    bool operator==(const ContentTypeDefault&) const = default;
};

struct ContentTypeOverride {
    PartName part_name;
    std::string content_type;
    bool operator==(const ContentTypeOverride&) const = default;
};

// Both lists in document (or building) order; the first match wins.
struct ContentTypes {
    std::vector<ContentTypeDefault> defaults;
    std::vector<ContentTypeOverride> overrides;
    bool operator==(const ContentTypes&) const = default;
};

// Errors name the part "[Content_Types].xml".
[[nodiscard]] std::expected<ContentTypes, PackageError>
read_content_types(std::span<const std::uint8_t> bytes);
// The Override for the name, else the Default for its extension.
std::optional<std::string_view> content_type_of(const ContentTypes& content_types,
                                                const PartName& name);
std::optional<std::string_view> find_default_content_type(const ContentTypes& content_types,
                                                          std::string_view extension);
// The declarations to write: the given Defaults (plus "rels" and "xml" when
// missing) and an Override for every part its extension's Default does not serve.
ContentTypes build_content_types(const std::vector<ContentTypeDefault>& defaults,
                                 const std::vector<Part>& parts);
std::vector<std::uint8_t> write_content_types(const ContentTypes& content_types);

} // namespace fennory::ooxml
