#include "fennory/write/patch.hpp"
#include "support/fixtures.hpp"

#include <gtest/gtest.h>

namespace fennory::write {
namespace {

using fixtures::text_paragraph;

Patch replacing(std::uint64_t id, std::string text) {
    Patch patch;
    patch.replaced.push_back(text_paragraph(id, std::move(text)));
    return patch;
}
Patch inserting(std::uint64_t id, std::string text) {
    Patch patch;
    patch.inserted.push_back(
        {.after = 1, .parent = std::nullopt, .block = text_paragraph(id, std::move(text))});
    return patch;
}
Patch deleting(std::uint64_t id) {
    Patch patch;
    patch.deleted.push_back(id);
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
    Patch restyled;
    restyled.styles = model::StyleSheet{};
    const Case cases[] = {
        {"an empty later patch", {replacing(4, "a"), Patch{}}, replacing(4, "a")},
        {"inserted then typed into",
         {inserting(9, ""), replacing(9, "typed")},
         inserting(9, "typed")},
        {"changed then deleted", {replacing(4, "a"), deleting(4)}, deleting(4)},
        {"inserted then deleted", {inserting(9, ""), deleting(9)}, Patch{}},
        {"changed twice", {replacing(4, "a"), replacing(4, "b")}, replacing(4, "b")},
        {"an earlier part stays", {styled, Patch{}}, styled},
        {"a later part wins", {styled, restyled}, restyled},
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
