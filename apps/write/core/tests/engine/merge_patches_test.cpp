/*
 * Folds lists of patches with merge_patches and compares the result with the single patch that
 * should stand for them all. Small builders make patches with one part set, and each case starts
 * from its first step and merges the later ones into it in order.
 */
#include "fennory/write/patch.hpp"

#include <gtest/gtest.h>

namespace fennory::write {
namespace {

Patch replacing(std::vector<std::uint64_t> ids) {
    return Patch{.replaced = std::move(ids)};
}
Patch inserting(std::uint64_t id) {
    Patch patch;
    patch.inserted.push_back({.after = 1, .parent = std::nullopt, .block = id});
    return patch;
}
Patch deleting(std::uint64_t id) {
    Patch patch;
    patch.deleted.push_back(id);
    return patch;
}
Patch relabelling(std::vector<std::uint64_t> ids) {
    return Patch{.labels = std::move(ids)};
}
Patch with_labels(Patch patch, std::vector<std::uint64_t> ids) {
    patch.labels = std::move(ids);
    return patch;
}

TEST(MergingPatches, FoldsStepsIntoOnePatch) {
    struct Case {
        std::string_view name;
        std::vector<Patch> steps;
        Patch merged;
    };
    Patch styled;
    styled.styles = model::StyleSheet{};
    styled.styles->styles.push_back(model::new_style("A", "A", model::StyleKind::paragraph));
    // This sheet is present but gets no style, so the case where the later part wins shows that
    // being set is what counts, not having content.
    Patch restyled;
    restyled.styles = model::StyleSheet{};
    // A later replacement of an inserted block is absorbed by the insertion, and a deletion
    // cancels an insertion entirely. A label gives way to the whole block in whichever order they
    // come: labels 4 and 5 with 5 replaced leave 5 replaced and only 4 labelled. Repeated ids keep
    // their first place, so 4, 5 and then 5, 4, 6 give 4, 5, 6.
    const Case cases[] = {
        {"an empty later patch", {replacing({4}), Patch{}}, replacing({4})},
        {"inserted then typed into", {inserting(9), replacing({9})}, inserting(9)},
        {"changed then deleted", {replacing({4}), deleting(4)}, deleting(4)},
        {"inserted then deleted", {inserting(9), deleting(9)}, Patch{}},
        {"changed twice", {replacing({4, 5}), replacing({5, 4, 6})}, replacing({4, 5, 6})},
        {"an earlier part stays", {styled, Patch{}}, styled},
        {"a later part wins", {styled, restyled}, restyled},
        {"relabelled twice", {relabelling({4, 5}), relabelling({5, 6})}, relabelling({4, 5, 6})},
        {"relabelled then changed",
         {relabelling({4, 5}), replacing({5})},
         with_labels(replacing({5}), {4})},
        {"changed then relabelled",
         {replacing({5}), relabelling({4, 5})},
         with_labels(replacing({5}), {4})},
        {"relabelled then deleted",
         {relabelling({4, 5}), deleting(4)},
         with_labels(deleting(4), {5})},
        {"relabelled then inserted again",
         {relabelling({4, 9}), inserting(9)},
         with_labels(inserting(9), {4})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Patch acc = c.steps.front();
        for (std::size_t i = 1; i < c.steps.size(); ++i)
            merge_patches(acc, c.steps[i]);
        EXPECT_EQ(acc, c.merged);
    }
}

} // namespace
} // namespace fennory::write
