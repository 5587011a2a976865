/*
 * Finds and edits numbering instances and the abstract definitions they link to, and works out the
 * levels an instance ends up with. Those are the abstract's levels with the instance's overrides
 * laid on top; resolving writes them into each linked instance, where the level lookup reads them.
 * After a change to an abstract or an override, the lookup still sees the old levels until the
 * instances are resolved again.
 */
#include "fennory/model/records/numbering.hpp"

#include "records/ids.hpp"

#include <algorithm>

namespace fennory::model {
namespace {

template <class Records>
auto* find_by_id(Records& records, std::uint32_t id) {
    const auto found = std::ranges::find(records, id, &Records::value_type::id);
    return found == records.end() ? nullptr : &*found;
}

} // namespace

Level filler_level(std::uint8_t index) {
    Level level;
    level.kind = NumberFormat::decimal;
    // Index 2 gives the text "%3.", since the placeholders count from 1.
    level.text = "%" + std::to_string(index + 1) + ".";
    level.start = 1;
    return level;
}

const NumberingDef* find_numbering_instance(const Numbering& numbering, std::uint32_t numId) {
    return find_by_id(numbering.defs, numId);
}

NumberingDef* find_numbering_instance(Numbering& numbering, std::uint32_t numId) {
    return find_by_id(numbering.defs, numId);
}

void put_numbering_instance(Numbering& numbering, NumberingDef def) {
    if (NumberingDef* existing = find_numbering_instance(numbering, def.id))
        *existing = std::move(def);
    else
        numbering.defs.push_back(std::move(def));
}

std::optional<std::uint32_t> next_numbering_instance_id(const Numbering& numbering) {
    // Starts at 1 because find_instance_level treats 0 as no instance.
    return next_free_record_id(numbering.defs, 1);
}

const AbstractNumbering* find_abstract_numbering(const Numbering& numbering, std::uint32_t id) {
    return find_by_id(numbering.abstracts, id);
}

AbstractNumbering* find_abstract_numbering(Numbering& numbering, std::uint32_t id) {
    return find_by_id(numbering.abstracts, id);
}

std::optional<std::uint32_t> next_abstract_numbering_id(const Numbering& numbering) {
    return next_free_record_id(numbering.abstracts, 0);
}

const Level* find_instance_level(const Numbering& numbering, std::uint32_t numId,
                                 std::uint8_t level) {
    if (numId == 0) return nullptr;
    const NumberingDef* def = find_numbering_instance(numbering, numId);
    if (def == nullptr || level >= def->levels.size()) return nullptr;
    return &def->levels[level];
}

// Gives an instance without an abstract a new one, built from the levels it already has. An
// existing link is returned even when no fresh id is left; an unknown instance gives nothing and
// changes nothing.
std::optional<std::uint32_t> ensure_instance_abstract(Numbering& numbering, std::uint32_t numId) {
    const std::optional<std::uint32_t> fresh = next_abstract_numbering_id(numbering);
    NumberingDef* def = find_numbering_instance(numbering, numId);
    if (def == nullptr) return std::nullopt;
    if (def->abstractId) return def->abstractId;
    if (!fresh) return std::nullopt;
    def->abstractId = *fresh;
    // The levels copied below become the new base, so overrides left in place would be applied to
    // them again at the next resolve.
    def->overrides.clear();
    AbstractNumbering abstract;
    abstract.id = *fresh;
    abstract.levels = def->levels;
    numbering.abstracts.push_back(std::move(abstract));
    return fresh;
}

std::optional<std::vector<Level>> instance_effective_levels(const Numbering& numbering,
                                                            const NumberingDef& def) {
    if (!def.abstractId) return std::nullopt;
    const AbstractNumbering* abstract = find_abstract_numbering(numbering, *def.abstractId);
    if (abstract == nullptr) return std::nullopt;
    return apply_level_overrides(abstract->levels, def.overrides);
}

std::vector<Level> apply_level_overrides(const std::vector<Level>& levels,
                                         const std::vector<LevelOverride>& overrides) {
    std::vector<Level> result = levels;
    for (const LevelOverride& change : overrides) {
        // Overrides beyond max_list_level land on that level.
        const std::uint8_t target = std::min(change.level, max_list_level);
        // Gaps are filled so that the target can be indexed: with one level present and a target
        // of 2, fillers are added at 1 and 2.
        while (result.size() <= target)
            result.push_back(filler_level(static_cast<std::uint8_t>(result.size())));
        Level& level = result[target];
        if (change.definition) level = *change.definition;
        // Applied after the definition, so an override's own start wins over the one its
        // definition brings.
        if (change.start) level.start = *change.start;
    }
    return result;
}

// An instance without a reachable abstract keeps the levels it has but loses its link and
// overrides, and stands alone from then on.
void resolve_numbering_instances(Numbering& numbering) {
    std::vector<std::optional<std::vector<Level>>> results;
    results.reserve(numbering.defs.size());
    for (const NumberingDef& def : numbering.defs)
        results.push_back(instance_effective_levels(numbering, def));
    for (std::size_t i = 0; i < numbering.defs.size(); ++i) {
        NumberingDef& def = numbering.defs[i];
        if (results[i]) {
            def.levels = std::move(*results[i]);
        } else {
            def.abstractId.reset();
            def.overrides.clear();
        }
    }
}

} // namespace fennory::model
