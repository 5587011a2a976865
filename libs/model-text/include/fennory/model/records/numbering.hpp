#pragma once

// List numbering: abstract definitions of up to nine levels, and the
// instances (numIds) that paragraphs point to. Every instance carries its
// effective level list, kept current by resolve_numbering_instances.

#include "fennory/model/records/properties.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fennory::model {

// The order carries meaning: legal numbering turns every value below
// `decimalZero` into decimal.
enum class NumberFormat : std::uint8_t {
    bullet,
    decimal,
    lowerLetter,
    upperLetter,
    lowerRoman,
    upperRoman,
    ordinal,
    decimalZero,
    none,
};

enum class LevelSuffix : std::uint8_t { tab, space, nothing };
enum class LevelAlignment : std::uint8_t { left, center, right };

inline constexpr std::uint8_t max_list_level = 8;

struct Level {
    NumberFormat kind = NumberFormat::decimal;
    // "%1" to "%9" stand for the numbers of levels 1 to 9; a bullet level's
    // text is the bullet itself.
    std::string text{};
    std::uint32_t start = 1;
    std::optional<Indent> indent{};
    std::optional<FontFace> font{};
    std::optional<RunProperties> run{};
    // Absent: restarts after any outer level; r: only after a level below r;
    // 0: never.
    std::optional<std::uint8_t> restart{};
    bool legal = false;
    LevelSuffix suffix = LevelSuffix::tab;
    LevelAlignment alignment = LevelAlignment::left;
    // Id of the paragraph style linked to this level.
    std::optional<std::string> style{};

    bool operator==(const Level&) const = default;
};

struct LevelOverride {
    // Values above 8 act on level 8.
    std::uint8_t level = 0;
    std::optional<std::uint32_t> start{};
    std::optional<Level> definition{};

    bool operator==(const LevelOverride&) const = default;
};

struct NumberingDef {
    // 0 never names a list.
    std::uint32_t id = 0;
    // Absent for a self-contained instance.
    std::optional<std::uint32_t> abstractId{};
    std::vector<LevelOverride> overrides{};
    // The effective levels, index = list level.
    std::vector<Level> levels{};

    bool operator==(const NumberingDef&) const = default;
};

struct AbstractNumbering {
    // 0 is a valid abstract id.
    std::uint32_t id = 0;
    std::vector<Level> levels{};

    bool operator==(const AbstractNumbering&) const = default;
};

struct Numbering {
    std::vector<NumberingDef> defs{};
    std::vector<AbstractNumbering> abstracts{};

    bool operator==(const Numbering&) const = default;
};

// The level a list is lengthened with: decimal, "%<index + 1>.", start 1.
Level filler_level(std::uint8_t index);

// First instance with that id (0 is searched like any other), or null.
const NumberingDef* find_numbering_instance(const Numbering& numbering, std::uint32_t numId);
NumberingDef* find_numbering_instance(Numbering& numbering, std::uint32_t numId);

// Replaces the first instance with the same id in place, else appends.
void put_numbering_instance(Numbering& numbering, NumberingDef def);

// 1 + the largest instance id (1 when there are none). When the largest id
// is the top of the range, the smallest unused id from 1; none when every
// id is taken.
std::optional<std::uint32_t> next_numbering_instance_id(const Numbering& numbering);

const AbstractNumbering* find_abstract_numbering(const Numbering& numbering, std::uint32_t id);
AbstractNumbering* find_abstract_numbering(Numbering& numbering, std::uint32_t id);

// 1 + the largest abstract id, 0 when there are none; at the top of the
// range the smallest unused id; none when every id is taken.
std::optional<std::uint32_t> next_abstract_numbering_id(const Numbering& numbering);

// The level at that index of the instance's effective levels; null for
// numId 0, an unknown instance or an index past the list.
const Level* find_instance_level(const Numbering& numbering, std::uint32_t numId,
                                 std::uint8_t level);

// Gives an instance without an abstract one of its own (a copy of its
// levels, its overrides discarded) and returns the abstract id. None when
// the instance is unknown or no abstract id is free.
std::optional<std::uint32_t> ensure_instance_abstract(Numbering& numbering, std::uint32_t numId);

// The abstract's levels with the instance's overrides; none without an
// abstract or when it names none.
std::optional<std::vector<Level>> instance_effective_levels(const Numbering& numbering,
                                                            const NumberingDef& def);

// Applies the overrides in order to a copy of `levels`, lengthening the list
// with filler levels up to the addressed index (at most 8).
std::vector<Level> apply_level_overrides(const std::vector<Level>& levels,
                                         const std::vector<LevelOverride>& overrides);

// Recomputes every instance's effective levels from the abstracts as they
// are; an instance whose abstract is missing keeps its levels and loses its
// abstract reference and overrides.
void resolve_numbering_instances(Numbering& numbering);

} // namespace fennory::model
