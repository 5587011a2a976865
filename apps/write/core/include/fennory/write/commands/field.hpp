#pragma once

// Fields and tables of contents. Page numbers come from the page's own
// pagination, as [block id, page number] pairs.

#include <cstdint>
#include <fennory/model.hpp>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace fennory::write {

using PagePair = std::pair<std::uint64_t, std::uint32_t>;

struct FieldRefresh {
    std::vector<PagePair> pages{};
    // The blocks the refresh is limited to; none: no limit.
    std::optional<std::vector<std::uint64_t>> blocks{};

    bool operator==(const FieldRefresh&) const = default;
};

// No `cached`: the result shown is empty.
struct InsertField {
    std::uint64_t block = 0;
    std::uint32_t offset = 0;
    model::FieldKind field{};
    std::optional<std::string> cached{};

    bool operator==(const InsertField&) const = default;
};

// [paragraph id, offset of the field, result text].
using FieldValue = std::tuple<std::uint64_t, std::uint32_t, std::string>;

// Sets the given results, then refreshes with `refresh` when given.
struct UpdateFields {
    std::vector<FieldValue> values{};
    std::optional<FieldRefresh> refresh{};

    bool operator==(const UpdateFields&) const = default;
};

// No blocks: every paragraph; an empty list: none.
struct LockFields {
    std::optional<std::vector<std::uint64_t>> blocks{};
    bool locked = false;

    bool operator==(const LockFields&) const = default;
};

// Every member may be left out: the start of the body, levels 1 to 3, no
// title, a fresh id. A caption label that is not blank makes a table of figures.
struct InsertToc {
    std::optional<std::uint64_t> after{};
    std::optional<std::uint8_t> fromLevel{};
    std::optional<std::uint8_t> toLevel{};
    std::optional<std::string> title{};
    std::optional<std::int64_t> newId{};
    std::optional<std::string> caption{};

    bool operator==(const InsertToc&) const = default;
};

struct UpdateToc {
    std::uint64_t id = 0;
    std::vector<PagePair> pages{};

    bool operator==(const UpdateToc&) const = default;
};

} // namespace fennory::write
