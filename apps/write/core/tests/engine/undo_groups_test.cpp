/*
 * Checks the two steps that decide which edits are undone together: deriving a merge key from a
 * command, and updating the group sizes when an edit is recorded. The key holds the block and
 * offset where the next edit must start to continue the last one. Both tests walk a table of cases
 * and need no document.
 */
#include "fennory/write/engine.hpp"

#include <gtest/gtest.h>

namespace fennory::write {
namespace {

using Kind = UndoMergeKey::Kind;

TEST(UndoMergeKey, TypingAndDeletingNameWhereTheNextStepMustStart) {
    struct Case {
        std::string_view name;
        WriteCommand command;
        MergeKey key;
    };
    // An insert's key points behind its text, counted in code points: offset 3 plus "ab" gives 5,
    // plus the three-code-point text gives 6. A delete's key points at the start of its range. In
    // the first compound the insert, its last member, supplies the key.
    const Case cases[] = {
        {"typing", InsertText{.block = 7, .offset = 3, .text = "ab"}, {{Kind::Typing, 5, 7}, true}},
        {"astral and combining count one each",
         InsertText{.block = 7, .offset = 3, .text = "\U0001F600e\u0301"},
         {{Kind::Typing, 6, 7}, true}},
        {"empty text",
         InsertText{.block = 7, .offset = 3, .text = ""},
         {{Kind::Typing, 3, 7}, true}},
        {"line feed", InsertText{.block = 7, .offset = 3, .text = "a\nb"}, {}},
        {"deleting", DeleteText{.block = 2, .from = 4, .to = 9}, {{Kind::Deleting, 4, 2}, true}},
        {"empty range", DeleteText{.block = 2, .from = 4, .to = 4}, {}},
        {"compound",
         Compound{{DeleteText{.block = 2, .from = 1, .to = 2},
                   InsertText{.block = 7, .offset = 0, .text = "x"}}},
         {{Kind::Typing, 1, 7}, false}},
        {"nested compound",
         Compound{{Compound{{DeleteText{.block = 2, .from = 1, .to = 3}}}}},
         {{Kind::Deleting, 1, 2}, false}},
        {"empty compound", Compound{}, {}},
        {"other kind", RemoveMedia{.id = 1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MergeKey key = undo_merge_key(c.command);
        EXPECT_EQ(key.key.kind, c.key.key.kind);
        EXPECT_EQ(key.direct, c.key.direct);
        // A None key has no position worth comparing.
        if (c.key.key.kind != Kind::None) {
            EXPECT_EQ(key.key.offset, c.key.key.offset);
            EXPECT_EQ(key.key.block, c.key.key.block);
        }
    }
}

TEST(UndoGroups, RecordingMergesOpensAndTrims) {
    struct Case {
        std::string_view name;
        std::vector<std::uint64_t> before;
        bool merge;
        std::uint64_t limit;
        std::vector<std::uint64_t> after;
    };
    // Trimming takes from the front, the oldest group: {150, 50} grows to {150, 51}, one over 200,
    // and ends as {149, 51}. {2, 199, 1} is two over, so its first group reaches zero and is
    // dropped.
    const Case cases[] = {
        {"merge into empty opens a group", {}, true, 200, {1}},
        {"merge extends the last group", {3, 2}, true, 200, {3, 3}},
        {"no merge opens a group", {3}, false, 200, {3, 1}},
        {"one over the limit", {150, 50}, true, 200, {149, 51}},
        {"a used-up group goes", {2, 199}, false, 200, {199, 1}},
        {"limit 0 removes every group", {4, 5}, true, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The redo sizes start filled so that the emptiness check below can fail.
        UndoGroups groups{.undo_sizes = c.before, .redo_sizes = {4, 1}, .last_key = {}};
        const UndoMergeKey key{.kind = Kind::Typing, .offset = 9, .block = 3};
        record_undo_group(groups, key, c.merge, c.limit);
        EXPECT_EQ(groups.undo_sizes, c.after);
        EXPECT_TRUE(groups.redo_sizes.empty());
        EXPECT_EQ(groups.last_key, key);
    }
}

} // namespace
} // namespace fennory::write
