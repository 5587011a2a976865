/*
 * Tests inserting, deleting and replacing whole blocks in the body, in table cells and in text
 * boxes. Tests start from a freshly loaded rich document, run a command through the harness, and
 * then look at the new block order, the inverse command and the patch. The harness leaves an
 * undoable command applied, so later steps in a test build on earlier ones. Expected ids depend on
 * that starting document: a negative id asks for a fresh one, while a positive id is kept if it is
 * free.
 */
#include "fennory/write/engine.hpp"
#include "support/fixtures.hpp"
#include "support/harness.hpp"

#include <gtest/gtest.h>

namespace fennory::write {
namespace {

using namespace fixtures;

// Makes a paragraph for an insert or replace command. An empty text gives a paragraph with no
// inlines at all, not one with an empty run.
NewBlock new_paragraph(std::int64_t id, std::string text = {}) {
    std::vector<model::Inline> inlines;
    if (!text.empty()) inlines.push_back(run(std::move(text)));
    return NewParagraph{.id = id, .props = {}, .inlines = std::move(inlines)};
}

// Lists the ids of one level only; blocks nested in tables or text boxes are not followed.
std::vector<std::uint64_t> ids_of(const model::BlockList& blocks) {
    std::vector<std::uint64_t> ids;
    for (const auto& block : blocks)
        ids.push_back(model::block_id(block));
    return ids;
}

// Reaches only the first cell of the first row. The body block at the index must be a table, or
// std::get throws; in the rich document these are index 1 (table 10) and index 4 (table 30).
const model::BlockList& cell_blocks(const DocState& state, std::size_t body_index) {
    return std::get<model::Table>(state.document.body[body_index]).rows[0].cells[0].blocks;
}

// Depends on the fixed layout of the rich document: body index 2 is paragraph 2, and its second
// inline is the drawing that holds text box 20. The indices no longer fit once a block is inserted
// or removed ahead of that paragraph.
const model::BlockList& box_blocks(const DocState& state) {
    const auto& paragraph = std::get<model::Paragraph>(state.document.body[2]);
    return std::get<model::Box<model::Drawing>>(paragraph.inlines[1])->text->blocks;
}

// The rich document: 1 | table 10 (cells 12 {13}, 14 {15}) | 2 with text box 20 {21} | 3 | table 30
// (cell 32 {33}) | 100, the paragraph loading adds after a final table; fresh ids start at 101.
TEST(BlockCommands, InsertIntoEachContainer) {
    struct Case {
        std::string_view name;
        InsertBlocks command;
        std::function<std::vector<std::uint64_t>(const DocState&)> list;
        std::vector<std::uint64_t> expected;
    };
    const auto body = [](const DocState& s) { return ids_of(s.document.body); };
    // Without an anchor the blocks go to the start of the container, and without a parent the
    // container is the body. Ids -1 and -2 become 101 and 102 in the order of the blocks, while
    // the requested id 60 is free and stays.
    const Case cases[] = {
        {"at the start of the body",
         {.after = std::nullopt, .parent = std::nullopt, .blocks = {new_paragraph(-1, "new")}},
         body,
         {101, 1, 10, 2, 3, 30, 100}},
        {"after the last body block",
         {.after = 100, .parent = std::nullopt, .blocks = {new_paragraph(-1), new_paragraph(-2)}},
         body,
         {1, 10, 2, 3, 30, 100, 101, 102}},
        {"into a cell after its paragraph",
         {.after = 13, .parent = 12, .blocks = {new_paragraph(-1)}},
         [](const DocState& s) { return ids_of(cell_blocks(s, 1)); },
         {13, 101}},
        {"into a text box at its start",
         {.after = std::nullopt, .parent = 20, .blocks = {new_paragraph(60, "kept id")}},
         [](const DocState& s) { return ids_of(box_blocks(s)); },
         {60, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case loads its own document, so the fresh ids start at 101 again.
        DocState state = load(rich_document());
        const auto applied = expect_undoable(state, c.command);
        ASSERT_TRUE(applied);
        EXPECT_EQ(c.list(state), c.expected);
    }
}

TEST(BlockCommands, Refusals) {
    struct Case {
        std::string_view name;
        WriteCommand command;
        std::string_view text;
    };
    // The anchor must be a direct child of the named container: 13 lies in the body only by way of
    // table 10, so it is unknown there. A gap means a sibling was left out, as table 10 stands
    // between 1 and 2. Id 2 cannot be taken by the replacement for block 1, because paragraph 2
    // stays in the document.
    const Case cases[] = {
        {"nothing to insert",
         InsertBlocks{.after = std::nullopt, .parent = std::nullopt, .blocks = {}},
         "invalid command: no blocks to insert"},
        {"a parent that is a paragraph",
         InsertBlocks{.after = std::nullopt, .parent = 13, .blocks = {new_paragraph(-1)}},
         "unknown block 13"},
        {"an anchor of another container",
         InsertBlocks{.after = 1, .parent = 12, .blocks = {new_paragraph(-1)}}, "unknown block 1"},
        {"an anchor nested deeper",
         InsertBlocks{.after = 13, .parent = std::nullopt, .blocks = {new_paragraph(-1)}},
         "unknown block 13"},
        {"a requested id in use",
         InsertBlocks{.after = 1, .parent = std::nullopt, .blocks = {new_paragraph(33)}},
         "invalid command: id 33 is already in use"},
        {"deleting an unknown block after a known one", DeleteBlocks{.ids = {1, 99}},
         "unknown block 99"},
        {"deleting a note paragraph", DeleteBlocks{.ids = {40}}, "unknown block 40"},
        {"nothing to replace", ReplaceBlocks{.ids = {}, .blocks = {new_paragraph(-1)}},
         "invalid command: no blocks to replace"},
        {"replacing an unknown first block",
         ReplaceBlocks{.ids = {99, 1}, .blocks = {new_paragraph(-1)}}, "unknown block 99"},
        {"replacing with a gap", ReplaceBlocks{.ids = {1, 2}, .blocks = {new_paragraph(-1)}},
         "invalid command: replaced blocks must be consecutive siblings in order"},
        {"replacing out of order", ReplaceBlocks{.ids = {10, 1}, .blocks = {new_paragraph(-1)}},
         "invalid command: replaced blocks must be consecutive siblings in order"},
        {"replacing with an unknown later block",
         ReplaceBlocks{.ids = {1, 98}, .blocks = {new_paragraph(-1)}}, "unknown block 98"},
        {"replacing by a block whose id lives elsewhere",
         ReplaceBlocks{.ids = {1}, .blocks = {new_paragraph(2)}},
         "invalid command: id 2 is already in use"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = load(rich_document());
        expect_refused(state, c.command, c.text);
    }
}

TEST(BlockCommands, DeletingSeveralPutsThemBackInOrder) {
    DocState state = load(rich_document());
    const auto applied = expect_undoable(state, DeleteBlocks{.ids = {10, 2}});
    ASSERT_TRUE(applied);
    EXPECT_EQ(ids_of(state.document.body), (std::vector<std::uint64_t>{1, 3, 30, 100}));
    // Removal goes in the order given: 10 leaves from behind 1, and then 2 also stands behind 1,
    // so both anchors are 1. Undo runs in reverse, putting 2 back after 1 and then 10 after 1,
    // which gives 1, 10, 2 again. The other order would end as 1, 2, 10.
    const auto& inserts = std::get<Compound>(applied->inverse).commands;
    ASSERT_EQ(inserts.size(), 2u);
    EXPECT_EQ(std::get<InsertBlocks>(inserts[0]).after, 1u) << "the last removed comes back first";
    EXPECT_EQ(std::get<InsertBlocks>(inserts[1]).after, 1u);
    EXPECT_EQ(applied->patch.deleted, (std::vector<std::uint64_t>{10, 2}));
    EXPECT_TRUE(applied->patch.replaced.empty());
}

TEST(BlockCommands, DeletingATableAndItsOwnParagraphRemovesItOnce) {
    DocState state = load(rich_document());
    // Paragraph 13 sits in a cell of table 10 and goes with it, and the second 10 is a duplicate.
    // One insert therefore restores everything; a second one would bring back ids already in use.
    const auto applied = expect_undoable(state, DeleteBlocks{.ids = {10, 13, 10}});
    ASSERT_TRUE(applied);
    EXPECT_EQ(std::get<Compound>(applied->inverse).commands.size(), 1u);
}

TEST(BlockCommands, AnEmptiedCellGetsAParagraphThatUndoRemoves) {
    DocState state = load(rich_document());
    const auto applied = expect_undoable(state, DeleteBlocks{.ids = {33}});
    ASSERT_TRUE(applied);
    // Paragraph 33 was the only block of cell 32, and a cell must not stay empty, so a fresh
    // paragraph 101 takes its place. The patch sends the whole table 30, the body block around the
    // change.
    ASSERT_EQ(cell_blocks(state, 4).size(), 1u);
    EXPECT_EQ(model::block_id(cell_blocks(state, 4)[0]), 101u);
    EXPECT_EQ(sent_ids(applied->patch), (std::vector<std::uint64_t>{30}));
}

TEST(BlockCommands, DeletingInATextBoxSendsItsParagraph) {
    DocState state = load(rich_document());
    const auto applied = expect_undoable(state, DeleteBlocks{.ids = {21}});
    ASSERT_TRUE(applied);
    // The patch names paragraph 2, which holds the text box, and not the box or the deleted
    // paragraph 21.
    EXPECT_EQ(sent_ids(applied->patch), (std::vector<std::uint64_t>{2}));
}

TEST(BlockCommands, ReplacingATableByItsOwnIds) {
    DocState state = load(rich_document());
    // The ids of the replaced table count as free for its replacement. The new table joins two
    // cells into one: cell 12 spans both columns and takes over paragraph 15, while cell 14
    // disappears.
    const NewBlock same_ids = NewTable{
        .id = 10,
        .props = {},
        .rows = {NewRow{
            .id = 11,
            .props = {},
            .cells = {NewCell{.id = 12,
                              .props = {},
                              .gridSpan = 2,
                              .vMerge = std::nullopt,
                              .blocks = {new_paragraph(13, "merged"), new_paragraph(15)}}}}},
    };
    const auto applied = expect_undoable(state, ReplaceBlocks{.ids = {10}, .blocks = {same_ids}});
    ASSERT_TRUE(applied);
    const auto& inverse = std::get<ReplaceBlocks>(applied->inverse);
    EXPECT_EQ(inverse.ids, (std::vector<std::uint64_t>{10}));
    // The inverse must carry the old shape, with cells 12 and 14 apart.
    EXPECT_EQ(std::get<NewTable>(inverse.blocks[0]).rows[0].cells.size(), 2u);
    EXPECT_EQ(ids_of(state.document.body), (std::vector<std::uint64_t>{1, 10, 2, 3, 30, 100}));
}

TEST(BlockCommands, ReplacingRunsOfSiblings) {
    DocState state = load(rich_document());
    // Paragraph 3 is among the replaced blocks, so the new paragraph may keep its id.
    const auto applied = expect_undoable(
        state,
        ReplaceBlocks{.ids = {2, 3},
                      .blocks = {new_paragraph(-1, "one"), new_paragraph(-2), new_paragraph(3)}});
    ASSERT_TRUE(applied);
    EXPECT_EQ(ids_of(state.document.body),
              (std::vector<std::uint64_t>{1, 10, 101, 102, 3, 30, 100}));
    // The inverse names the blocks that now stand there, with their final ids in place of -1 and
    // -2.
    EXPECT_EQ(std::get<ReplaceBlocks>(applied->inverse).ids,
              (std::vector<std::uint64_t>{101, 102, 3}));
    // The map lists only the negative ids; the kept id 3 needs no entry.
    const std::vector<std::pair<std::int64_t, std::uint64_t>> map = {{-1, 101}, {-2, 102}};
    EXPECT_EQ(applied->patch.idMap, map);

    DocState boxed = load(rich_document());
    const auto in_box =
        expect_undoable(boxed, ReplaceBlocks{.ids = {21}, .blocks = {new_paragraph(-1, "boxed")}});
    ASSERT_TRUE(in_box);
    // With no new blocks there is nothing for an inverse replace to name, and a replace with an
    // empty id list is refused. The inverse is therefore a compound of two inserts, one for each
    // removed block.
    const auto emptied = expect_undoable(state, ReplaceBlocks{.ids = {1, 10}, .blocks = {}});
    ASSERT_TRUE(emptied);
    EXPECT_EQ(std::get<Compound>(emptied->inverse).commands.size(), 2u);
}

TEST(BlockCommands, PatchesOfRemovedBlocks) {
    DocState state = load(rich_document());
    // A block that is both inserted and deleted within one compound leaves no trace in the patch.
    const auto gone_again =
        expect_undoable(state, Compound{.commands = {InsertBlocks{.after = 1,
                                                                  .parent = std::nullopt,
                                                                  .blocks = {new_paragraph(500)}},
                                                     DeleteBlocks{.ids = {500}}}});
    ASSERT_TRUE(gone_again);
    EXPECT_TRUE(gone_again->patch.inserted.empty());
    EXPECT_TRUE(gone_again->patch.deleted.empty());
    const auto exchanged =
        expect_undoable(state, ReplaceBlocks{.ids = {2}, .blocks = {new_paragraph(-1, "new")}});
    ASSERT_TRUE(exchanged);
    EXPECT_EQ(exchanged->patch.deleted, (std::vector<std::uint64_t>{2}));
    ASSERT_EQ(exchanged->patch.inserted.size(), 1u);
    EXPECT_EQ(exchanged->patch.inserted[0].after, 10u);
    // The id is taken from the map, so the delete below works whatever number was given.
    const std::uint64_t fresh = exchanged->patch.idMap.at(0).second;
    const auto everything = expect_undoable(state, DeleteBlocks{.ids = {1, 10, fresh, 3, 30, 100}});
    ASSERT_TRUE(everything);
    ASSERT_EQ(state.document.body.size(), 1u) << "an emptied body gets its paragraph";
    EXPECT_EQ(everything->patch.deleted.size(), 6u);
    // Six blocks are deleted and one is inserted: the paragraph that fills the emptied body.
    EXPECT_EQ(everything->patch.inserted.size(), 1u);
}

TEST(BlockCommands, RandomSequencesOfBlockCommandsUndo) {
    DocState state = load(rich_document());
    std::uint32_t step = 0;
    // The sequence is fixed, not random: the step counter picks both the command and the body
    // block it works on. Step 0 inserts after the first block, step 1 deletes the second, step 2
    // replaces the third by two, and step 3 inserts into a cell. The modulo relies on a body that
    // is never empty.
    expect_sequence_undoes(state, 30, [&](DocState& current) -> WriteCommand {
        const auto& body = current.document.body;
        const std::uint64_t first = model::block_id(body[step % body.size()]);
        // The counter is raised here, after it was used to choose the block, so block and command
        // come from the same step.
        switch (step++ % 4) {
        case 0:
            return InsertBlocks{
                .after = first, .parent = std::nullopt, .blocks = {new_paragraph(-1, "x")}};
        case 1:
            return DeleteBlocks{.ids = {first}};
        case 2:
            return ReplaceBlocks{.ids = {first},
                                 .blocks = {new_paragraph(-1, "r"), new_paragraph(-2)}};
        default:
            // Cell 32 belongs to table 30, so this works only as long as no earlier step has
            // removed that table. Keep this in mind when changing the step count or the choice of
            // blocks.
            return InsertBlocks{
                .after = std::nullopt, .parent = 32, .blocks = {new_paragraph(-1, "in cell")}};
        }
    });
}

} // namespace
} // namespace fennory::write
