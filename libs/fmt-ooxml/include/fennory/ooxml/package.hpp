#pragma once

#include "fennory/ooxml/content_types.hpp"
#include "fennory/ooxml/package_error.hpp"
#include "fennory/ooxml/part_deflater.hpp"
#include "fennory/ooxml/part_name.hpp"
#include "fennory/ooxml/relationships.hpp"

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace fennory::ooxml {

struct Part {
    PartName name;
    std::string content_type;
    std::vector<std::uint8_t> data;
    // `data` as the archive stores it, when it was deflated as it was
    // written (see PartDeflater); writing takes it as it stands. `data` is
    // then either the same bytes or left empty by a writer that handed its
    // bytes to the deflater without keeping them. It is no part of the
    // part's value: put_part drops it with the data it replaces, and
    // whoever changes `data` in place drops it too.
    std::optional<DeflatedBytes> deflated = std::nullopt;
    bool operator==(const Part& other) const {
        return name == other.name && content_type == other.content_type && data == other.data;
    }
};

// A part's content type and data, as given back when a part is replaced.
struct PartContent {
    std::string content_type;
    std::vector<std::uint8_t> data;
    bool operator==(const PartContent&) const = default;
};

// An OPC package in memory. "[Content_Types].xml" and the relationships
// parts are never parts here: they live in `defaults` and the two
// relationship members, and writing rebuilds them.
struct Package {
    std::vector<Part> parts; // names unique ignoring ASCII case
    std::vector<ContentTypeDefault> defaults;
    std::optional<Relationships> package_relationships;
    std::map<PartName, Relationships> part_relationships; // ordered ignoring ASCII case
    bool operator==(const Package&) const = default;
};

// Bounds on what an untrusted archive may make us hold: a few kilobytes of
// zip can inflate to gigabytes.
struct PackageLimits {
    std::size_t max_entries = 10'000;
    std::uint64_t max_entry_size = 512ULL << 20;
    std::uint64_t max_total_size = 2ULL << 30;
};

[[nodiscard]] std::expected<Package, PackageError> read_package(std::span<const std::uint8_t> bytes,
                                                                const PackageLimits& limits = {});
[[nodiscard]] std::expected<std::vector<std::uint8_t>, PackageError>
write_package(const Package& package);

const Part* find_part(const Package& package, const PartName& name);
// Replaces the content type and data of an equal-named part (which keeps its
// place and stored name) and gives the old ones back; otherwise appends.
std::optional<PartContent> put_part(Package& package, PartName name, std::string content_type,
                                    std::vector<std::uint8_t> data);
std::optional<PartContent> put_part_str(Package& package, PartName name,
                                        std::string_view content_type,
                                        std::vector<std::uint8_t> data);
const Relationships* part_relationships(const Package& package, const PartName& name);
// Stores the list for a source; a list under an equal name is replaced (the
// stored name stays) and given back.
std::optional<Relationships> set_part_relationships(Package& package, PartName name,
                                                    Relationships relationships);
Relationships& package_relationships_mut(Package& package);
// The target of the package's officeDocument relationship, resolved.
std::optional<PartName> main_document_part(const Package& package);

} // namespace fennory::ooxml
