/*
 * Checks the numbering records: picking new ids, storing and finding instances, applying level
 * overrides, and keeping instances in step with the abstract definitions they refer to. The
 * builders at the top make levels, instances, abstracts and overrides, and each test puts them
 * into a Numbering, whose defs and abstracts lists the functions then read or change in place. An
 * instance refers to its abstract by id, not by pointer, so many cases turn on whether that id can
 * be found.
 */
#include "fennory/model/records/numbering.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace fennory::model {
namespace {

// Only kind and text are set, so two bullets differ by their text alone and the text shows where a
// level came from.
Level bullet(std::string text) {
    Level level;
    level.kind = NumberFormat::bullet;
    level.text = std::move(text);
    return level;
}

// The abstract parameter hides the builder function of the same name inside this body.
NumberingDef instance(std::uint32_t id, std::optional<std::uint32_t> abstract,
                      std::vector<Level> levels = {}) {
    NumberingDef def;
    def.id = id;
    def.abstractId = abstract;
    def.levels = std::move(levels);
    return def;
}

AbstractNumbering abstract(std::uint32_t id, std::vector<Level> levels) {
    AbstractNumbering result;
    result.id = id;
    result.levels = std::move(levels);
    return result;
}

LevelOverride override_of(std::uint8_t level, std::optional<std::uint32_t> start,
                          std::optional<Level> definition = std::nullopt) {
    LevelOverride result;
    result.level = level;
    result.start = start;
    result.definition = std::move(definition);
    return result;
}

// The next id is one past the highest, not the first gap: 3 and 7 give 8. When the highest is the
// largest 32-bit value, one more would wrap to 0, so the first free id from the floor is used
// instead: 0, 1, 2 and top give 3. The floor is 1 for instances and 0 for abstracts, as the empty
// list shows.
TEST(NumberingIds, NextIdsStartAtTheirFloorAndNeverWrap) {
    constexpr std::uint32_t top = std::numeric_limits<std::uint32_t>::max();
    struct Case {
        std::vector<std::uint32_t> ids;
        std::optional<std::uint32_t> instance;
        std::optional<std::uint32_t> abstract;
    };
    const Case cases[] = {
        {{}, 1, 0}, {{3, 7}, 8, 8}, {{0}, 1, 1}, {{top}, 1, 0}, {{0, 1, 2, top}, 3, 3},
    };
    for (const Case& c : cases) {
        Numbering numbering;
        // The same ids go into both lists, so one case checks both floors.
        for (const std::uint32_t id : c.ids) {
            numbering.defs.push_back(instance(id, std::nullopt));
            numbering.abstracts.push_back(abstract(id, {}));
        }
        EXPECT_EQ(next_numbering_instance_id(numbering), c.instance);
        EXPECT_EQ(next_abstract_numbering_id(numbering), c.abstract);
    }
}

TEST(NumberingInstances, PutReplacesInPlaceOrAppends) {
    Numbering numbering;
    put_numbering_instance(numbering, instance(5, std::nullopt));
    put_numbering_instance(numbering, instance(2, std::nullopt));
    // Id 5 is already stored at index 0, so this replaces it there. The list keeps its length of 2
    // and its insertion order, 5 before 2; it is not sorted by id.
    put_numbering_instance(numbering, instance(5, 9));
    ASSERT_EQ(numbering.defs.size(), 2u);
    EXPECT_EQ(numbering.defs[0].id, 5u);
    EXPECT_EQ(numbering.defs[0].abstractId, 9u);
    EXPECT_EQ(numbering.defs[1].id, 2u);
    // The result points into the defs vector, so adding or removing instances can invalidate it.
    EXPECT_EQ(find_numbering_instance(numbering, 2), &numbering.defs[1]);
    EXPECT_EQ(find_numbering_instance(numbering, 3), nullptr);
}

TEST(FindInstanceLevel, AnswersNoneForNoListUnknownIdsAndShortLists) {
    Numbering numbering;
    // An instance with id 0 is stored and has a level, so a null answer for it comes from the id
    // itself and not from a missing record.
    numbering.defs.push_back(instance(0, std::nullopt, {bullet("a")}));
    std::vector<Level> nine(9, bullet("b"));
    numbering.defs.push_back(instance(4, std::nullopt, nine));
    EXPECT_EQ(find_instance_level(numbering, 0, 0), nullptr) << "numId 0 is no list";
    EXPECT_NE(find_numbering_instance(numbering, 0), nullptr) << "but it is searched";
    // With nine levels, index 8 is the last one and 9 is past the end. That gives null, just as an
    // unknown instance id does.
    EXPECT_EQ(find_instance_level(numbering, 4, 8), &numbering.defs[1].levels[8]);
    EXPECT_EQ(find_instance_level(numbering, 4, 9), nullptr);
    EXPECT_EQ(find_instance_level(numbering, 5, 0), nullptr);
}

TEST(ApplyLevelOverrides, FillsCapsAndAppliesInOrder) {
    const std::vector<Level> two = {bullet("x"), bullet("y")};

    // Two levels and an override for index 5 give six levels. Indexes 2 to 5 are fillers numbered
    // one higher than their index, "%3." to "%6."; index 4 keeps the filler start of 1 and index 5
    // takes the override's 4.
    const auto lengthened = apply_level_overrides(two, {override_of(5, 4)});
    ASSERT_EQ(lengthened.size(), 6u);
    EXPECT_EQ(lengthened[0], two[0]);
    for (std::uint8_t i = 2; i <= 5; ++i) {
        EXPECT_EQ(lengthened[i].kind, NumberFormat::decimal);
        EXPECT_EQ(lengthened[i].text, "%" + std::to_string(i + 1) + ".");
    }
    EXPECT_EQ(lengthened[4].start, 1u);
    EXPECT_EQ(lengthened[5].start, 4u);

    EXPECT_EQ(apply_level_overrides(two, {override_of(12, 3)}).size(), 9u) << "capped at 8";

    // The definition brings a start of 5 and the override a start of 2, so the start has to be
    // applied after the definition has replaced the level.
    Level definition = bullet("z");
    definition.start = 5;
    const auto own_start = apply_level_overrides(two, {override_of(1, 2, definition)});
    EXPECT_EQ(own_start[1].text, "z");
    EXPECT_EQ(own_start[1].start, 2u) << "the override's own start wins";

    // Both overrides aim at level 0. The first sets its start to 3; the second has no start but
    // replaces the whole level, so the definition's 5 remains.
    const auto last_wins =
        apply_level_overrides(two, {override_of(0, 3), override_of(0, std::nullopt, definition)});
    EXPECT_EQ(last_wins[0].start, 5u);
    EXPECT_EQ(filler_level(2).text, "%3.");
}

TEST(ResolveNumberingInstances, RecomputesOrDropsBrokenReferences) {
    Numbering numbering;
    numbering.abstracts.push_back(abstract(0, {bullet("a"), bullet("b")}));
    // The stored level text differs from both texts in the abstract, so the check below can tell a
    // recomputed list from one left as it was.
    NumberingDef overridden = instance(1, 0, {bullet("stale")});
    overridden.overrides.push_back(override_of(1, 7));
    numbering.defs.push_back(overridden);
    // No abstract has id 42. This instance must end up standing alone with its own levels, as one
    // that never had a reference does.
    NumberingDef dangling = instance(2, 42, {bullet("own")});
    dangling.overrides.push_back(override_of(0, 3));
    numbering.defs.push_back(dangling);
    NumberingDef standalone = instance(3, std::nullopt, {bullet("solo")});
    standalone.overrides.push_back(override_of(0, 9));
    numbering.defs.push_back(standalone);

    resolve_numbering_instances(numbering);
    // The instance with a valid reference keeps both the reference and its override. Its levels
    // are rebuilt as "a" and "b", with the override's start of 7 on the second, and keeping both
    // lets them be rebuilt again later.
    const NumberingDef& first = numbering.defs[0];
    ASSERT_EQ(first.levels.size(), 2u);
    EXPECT_EQ(first.levels[0].text, "a");
    EXPECT_EQ(first.levels[1].start, 7u);
    EXPECT_EQ(first.abstractId, 0u);
    EXPECT_EQ(first.overrides.size(), 1u);

    for (const NumberingDef* def : {&numbering.defs[1], &numbering.defs[2]}) {
        EXPECT_EQ(def->abstractId, std::nullopt);
        EXPECT_TRUE(def->overrides.empty());
        ASSERT_EQ(def->levels.size(), 1u);
    }
    EXPECT_EQ(numbering.defs[1].levels[0].text, "own");
}

TEST(EnsureInstanceAbstract, AddsAnAbstractOnceAndKeepsExistingOnes) {
    Numbering numbering;
    numbering.abstracts.push_back(abstract(4, {bullet("a")}));
    numbering.defs.push_back(instance(1, 4));
    NumberingDef own = instance(2, std::nullopt, {bullet("own")});
    own.overrides.push_back(override_of(0, 2));
    numbering.defs.push_back(own);

    // An instance that already has its abstract just returns that id, and an unknown instance
    // returns nothing. Neither call may add an abstract, hence the size check.
    EXPECT_EQ(ensure_instance_abstract(numbering, 1), 4u);
    EXPECT_EQ(ensure_instance_abstract(numbering, 9), std::nullopt);
    EXPECT_EQ(numbering.abstracts.size(), 1u);

    // The new abstract gets 5, one past the existing 4, and a copy of the instance's levels. The
    // instance's override is dropped without being worked into the levels, which still equal those
    // in own.
    EXPECT_EQ(ensure_instance_abstract(numbering, 2), 5u);
    ASSERT_EQ(numbering.abstracts.size(), 2u);
    EXPECT_EQ(numbering.abstracts[1].levels, own.levels);
    EXPECT_TRUE(numbering.defs[1].overrides.empty());
    EXPECT_EQ(numbering.defs[1].levels, own.levels);

    // The first call stored the link, so the second finds it and returns the same id without
    // adding another abstract.
    EXPECT_EQ(ensure_instance_abstract(numbering, 2), 5u);
    EXPECT_EQ(numbering.abstracts.size(), 2u);
}

TEST(InstanceEffectiveLevels, NeedsAnExistingAbstract) {
    Numbering numbering;
    numbering.abstracts.push_back(abstract(1, {bullet("a")}));
    // The instance is passed in directly and is not stored in defs. No reference and a reference
    // to a missing abstract give the same empty answer.
    EXPECT_EQ(instance_effective_levels(numbering, instance(1, std::nullopt)), std::nullopt);
    EXPECT_EQ(instance_effective_levels(numbering, instance(1, 2)), std::nullopt);
    EXPECT_EQ(instance_effective_levels(numbering, instance(1, 1)),
              (std::vector<Level>{bullet("a")}));
}

} // namespace
} // namespace fennory::model
