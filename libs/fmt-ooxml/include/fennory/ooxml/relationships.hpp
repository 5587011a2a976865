#pragma once

#include "fennory/ooxml/package_error.hpp"

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::ooxml {

struct Relationship {
    std::string id;     // such as "rId3"; uniqueness is not enforced
    std::string type;   // the relationship type URI
    std::string target; // as written: relative, absolute, or a URL when external
    bool external = false;
    bool operator==(const Relationship&) const = default;
};

// One source's relationships in document (or creation) order; lookups take
// the first match.
using Relationships = std::vector<Relationship>;

// `part_name` is the relationships part's own name, used in errors.
[[nodiscard]] std::expected<Relationships, PackageError>
read_relationships(std::span<const std::uint8_t> bytes, std::string_view part_name);
std::vector<std::uint8_t> write_relationships(const Relationships& relationships);

const Relationship* find_relationship(const Relationships& relationships, std::string_view id);

// Appends a relationship whose id is "rId" and one more than the largest
// "rId<number>" already there (gaps are not filled).
const Relationship& add_relationship(Relationships& relationships, std::string_view type,
                                     std::string_view target, bool external);
const Relationship& add_relationship_owned(Relationships& relationships, std::string_view type,
                                           std::string target, bool external);

} // namespace fennory::ooxml
