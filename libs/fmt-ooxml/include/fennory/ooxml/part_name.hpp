#pragma once

#include "fennory/ooxml/package_error.hpp"

#include <compare>
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace fennory::ooxml {

// An absolute part name such as "/word/document.xml": starts with "/", is not
// "/", does not end with "/", and has no empty, "." or ".." segment. Kept in
// the case it was given; compared, ordered and hashed ignoring ASCII case.
class PartName {
public:
    const std::string& str() const { return text_; }

    friend bool operator==(const PartName& a, const PartName& b);
    friend std::weak_ordering operator<=>(const PartName& a, const PartName& b);

private:
    explicit PartName(std::string text) : text_(std::move(text)) {}
    friend std::expected<PartName, PackageError> part_name_from_string(std::string text);
    friend PartName rels_part_name(const PartName& name);

    std::string text_;
};

[[nodiscard]] std::expected<PartName, PackageError> part_name_from_string(std::string text);
[[nodiscard]] std::expected<PartName, PackageError> part_name_from_str(std::string_view text);

bool part_name_eq(const PartName& a, const PartName& b);
std::weak_ordering part_name_cmp(const PartName& a, const PartName& b);

// Hash over the ASCII-folded bytes, so that it agrees with equality.
struct PartNameHash {
    std::size_t operator()(const PartName& name) const;
};

// "word/document.xml" for "/word/document.xml".
std::string_view zip_entry_name(const PartName& name);
// The text after the last "." of the last segment; none without a ".".
std::optional<std::string_view> part_extension(const PartName& name);
// "/word/_rels/document.xml.rels" for "/word/document.xml".
PartName rels_part_name(const PartName& name);

struct NotRelationshipsPart {
    bool operator==(const NotRelationshipsPart&) const = default;
};
struct PackageRelationshipsPart {
    bool operator==(const PackageRelationshipsPart&) const = default;
};
// What a part name found in a package is: not a relationships part, the
// package's own relationships, or the relationships of the given source.
using RelsSource = std::variant<NotRelationshipsPart, PackageRelationshipsPart, PartName>;
RelsSource rels_source_part(const PartName& name);

// Resolves a relationship target against a base directory ending in "/".
[[nodiscard]] std::expected<PartName, PackageError> resolve_target(std::string_view base,
                                                                   std::string_view target);
// Resolves against the directory of the source part.
[[nodiscard]] std::expected<PartName, PackageError> resolve_part_target(const PartName& source,
                                                                        std::string_view target);

} // namespace fennory::ooxml
