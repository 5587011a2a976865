#pragma once

// Commands on list numbering: simple bullet and number lists, levels,
// restarting and continuing, and numbering from presets or level formats.

#include <cstdint>
#include <fennory/model.hpp>
#include <optional>
#include <utility>
#include <vector>

namespace fennory::write {

// `none` removes the list formatting.
enum class ListKind : std::uint8_t { bullet, decimal, none };

struct ApplyList {
    std::vector<std::uint64_t> blocks{};
    ListKind kind = ListKind::bullet;

    bool operator==(const ApplyList&) const = default;
};

struct ListBackspace {
    std::uint64_t block = 0;

    bool operator==(const ListBackspace&) const = default;
};

struct IndentList {
    std::vector<std::uint64_t> blocks{};
    std::int8_t delta = 0;

    bool operator==(const IndentList&) const = default;
};

struct RestartList {
    std::uint64_t block = 0;
    std::optional<std::uint32_t> start{};

    bool operator==(const RestartList&) const = default;
};

struct ContinueList {
    std::uint64_t block = 0;

    bool operator==(const ContinueList&) const = default;
};

// Numbers [block id, list level] items from explicit levels, a preset or
// a single level format.
struct ApplyNumbering {
    std::vector<model::Level> levels{};
    std::optional<model::ListPreset> preset{};
    std::optional<model::Box<model::Level>> format{};
    std::vector<std::pair<std::uint64_t, std::uint8_t>> items{};

    bool operator==(const ApplyNumbering&) const = default;
};

} // namespace fennory::write
