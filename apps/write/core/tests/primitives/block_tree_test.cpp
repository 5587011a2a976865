/*
 * Checks how blocks are found by id in nested documents and how the index of top-level places
 * keeps up while the body changes. The lookup tests build small trees of tables, cells and text
 * boxes and compare locations, owners and paths. The index tests first edit the body directly,
 * then through long runs of commands, and watch the log of moves in state.index to tell places
 * that were followed from places taken afresh. The last tests cover two walks over blocks, the
 * scan for bookmark marks and the lending of list labels.
 */
#include "primitives/block_tree.hpp"
#include "support/fixtures.hpp"

#include <fennory/write/engine.hpp>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace fennory::write {
namespace {

using namespace fixtures;

// A location names the cell or text box that holds the block and the position within it; a block
// directly in the body has no container. Block 13, for example, is the first block of cell 12.
// Blocks directly in a note or header give no location, the same answer as an unknown id.
TEST(BlockLocations, FoundInCellsAndTextBoxesButNotDirectlyInStories) {
    DocState state = load(rich_document());
    struct Case {
        std::uint64_t id;
        std::optional<BlockLocation> location;
    };
    const Case cases[] = {
        {1, BlockLocation{.container = std::nullopt, .index = 0}},
        {10, BlockLocation{.container = std::nullopt, .index = 1}},
        {13, BlockLocation{.container = 12, .index = 0}},
        {21, BlockLocation{.container = 20, .index = 0}},
        {40, std::nullopt}, // directly in a note
        {50, std::nullopt}, // directly in a header
        {999, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(locate_block(state, c.id), c.location);
    }
}

TEST(BlockLocations, TextBoxInAHeaderIsItsOwnContainer) {
    model::Document document = rich_document();
    // Paragraph 50 lies directly in the header, but 61 lies in text box 60 and can therefore be
    // located, with the box as its container.
    document.sections.back().headers.default_ =
        model::BlockList{paragraph(50, {text_box(60, {text_paragraph(61, "Boxed header")})})};
    DocState state = load(std::move(document));
    EXPECT_EQ(locate_block(state, 61), (BlockLocation{.container = 60, .index = 0}));
    // The container is looked up by the id of the text box. The ASSERT guards the dereference on
    // the next line.
    ASSERT_TRUE(container_blocks_mut(state, 60));
    EXPECT_EQ(container_blocks_mut(state, 60)->size(), 1u);
}

TEST(BlockLocations, NestedTablesAndOwners) {
    model::Document document = document_with({
        table(1, {row(2, {cell(3, {table(4, {row(5, {cell(6, {text_paragraph(7, "deep")})})}),
                                   text_paragraph(8, "")})})}),
        text_paragraph(9, "top"),
    });
    DocState state = load(std::move(document));
    EXPECT_EQ(locate_block(state, 4), (BlockLocation{.container = 3, .index = 0}));
    ASSERT_TRUE(find_body_cell(state, 6));
    EXPECT_EQ(find_body_cell(state, 6)->id, 6u);
    // The owner is the nearest table around a block, not the outermost. Paragraph 7 lies in table
    // 4, which itself lies in table 1, and the answer is 4. Paragraph 9 stands in the body and has
    // no owner.
    EXPECT_EQ(top_level_owner(state, 8), 1u);
    EXPECT_EQ(top_level_owner(state, 7), 4u);
    EXPECT_EQ(top_level_owner(state, 9), std::nullopt);
    // The path lists the ids around the target from the outside in and leaves out the target
    // itself. The second call uses the same vector and expects four ids, so the path is replaced,
    // not appended to. Its target is a row, which shows that ids other than those of blocks have a
    // path too.
    std::vector<std::uint64_t> path;
    EXPECT_TRUE(body_block_path(state, 7, path));
    EXPECT_EQ(path, (std::vector<std::uint64_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(body_block_path(state, 5, path));
    EXPECT_EQ(path, (std::vector<std::uint64_t>{1, 2, 3, 4}));
}

TEST(BlockLocations, CellsOfTablesInTextBoxesAreNotBodyCells) {
    DocState state = load(document_with(
        {paragraph(1, {text_box(2, {table(3, {row(4, {cell(5, {text_paragraph(6, "")})})})})})}));
    // Cell 5 exists, but only within the text box in paragraph 1. Both searches go through tables
    // and do not enter text boxes.
    EXPECT_EQ(find_body_cell(state, 5), nullptr);
    EXPECT_EQ(find_cell(state.document.body, 5), nullptr);
}

TEST(BlockIds, PreOrderWithRowsCellsAndGroupMembers) {
    std::vector<std::uint64_t> ids;
    push_block_ids(table(1, {row(2, {cell(3, {}), cell(4, {})})}), ids);
    EXPECT_EQ(ids, (std::vector<std::uint64_t>{1, 2, 3, 4}));

    model::Drawing member1 = model::new_text_box_drawing(11, 10, 10, {text_paragraph(12, "a")});
    model::Drawing member2 = model::new_text_box_drawing(13, 10, 10, {text_paragraph(14, "b")});
    model::Drawing group = model::new_group_drawing(10, 20, 20, {member1, member2});
    // push_block_ids appends to the vector, so the ids of the table have to go first. In the group
    // a member's own paragraph comes before the next member: 11, 12, then 13, 14.
    ids.clear();
    push_block_ids(paragraph(9, {model::Box<model::Drawing>(group)}), ids);
    EXPECT_EQ(ids, (std::vector<std::uint64_t>{9, 10, 11, 12, 13, 14}));
}

TEST(BlockIndex, StaysCorrectWhenTheDocumentChangesBehindIt) {
    DocState state = load(long_document(50));
    // This lookup comes before the direct edits so that the index has places that can go stale.
    // The edits below use no command and tell the index nothing, yet the later lookups must be
    // right.
    ASSERT_TRUE(find_paragraph(state, 30));
    auto& body = state.document.body;
    body.erase(body.begin());
    body.insert(body.begin() + 10, text_paragraph(500, "new"));
    ASSERT_TRUE(find_paragraph(state, 30));
    EXPECT_EQ(find_paragraph(state, 30)->id, 30u);
    ASSERT_TRUE(find_paragraph(state, 500));
    EXPECT_EQ(find_paragraph(state, 1), nullptr);
    // The insert comes after the erase, so its position 10 is counted in the shortened body and is
    // the final index of paragraph 500.
    EXPECT_EQ(locate_block(state, 500), (BlockLocation{.container = std::nullopt, .index = 10}));
}

// Enter and Backspace move every block below them; the index follows its
// places through the moves it is told of instead of indexing the body
// again, past the point where it takes them afresh.
TEST(BlockIndex, FollowsTheBodyThroughTheMovesItIsToldOf) {
    DocState state = load(long_document(60));
    bool taken_afresh = false;
    for (std::uint64_t step = 0; step < 1500; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // The split runs over ids 5 to 44, so paragraph 1 stays above it and 59 below it
        // throughout, and both sides of the move can be checked.
        const std::uint64_t at = 5 + step % 40;
        // A newId of -1 lets the engine hand out the id, which is the counter's value before the
        // command. It must be read before the split.
        const std::uint64_t made = state.document.nextBlockId;
        const auto before = state.index.body_moves.size();
        ASSERT_TRUE(apply_command(state, SplitParagraph{.block = at, .offset = 2, .newId = -1}));
        // A rebuild would empty the log: it grows by the one move, or is
        // taken afresh once it is full.
        const auto moves = state.index.body_moves.size();
        // A log of 1024 moves is full, and the next split leaves it empty instead of 1025 long. An
        // empty log at any other time fails the check in the other branch. 1500 splits are enough
        // to pass this point.
        if (moves == 0 && before == 1024) {
            taken_afresh = true;
        } else {
            ASSERT_EQ(moves, before + 1);
        }
        // Places above and below the split come through it, and the new
        // paragraph stands where the split put it, without a rebuild.
        for (const std::uint64_t id : {std::uint64_t{1}, at, made, std::uint64_t{59}}) {
            const auto place = find_top_place(state, id);
            ASSERT_TRUE(place);
            EXPECT_EQ(model::block_id(state.document.body[place->position]), id);
        }
        // Looking places up must neither add to the log nor empty it.
        EXPECT_EQ(state.index.body_moves.size(), moves);
        if (step % 3 == 0) {
            ASSERT_TRUE(apply_command(state, JoinWithPrevious{.block = made}));
        }
    }
    EXPECT_TRUE(taken_afresh);
}

// Random Enters, Backspaces, block deletes and inserts all over the body,
// past the point where the places are taken afresh: after each, every
// top-level block is found where it stands and the paragraph in the table's
// cell inside the table, with the index the edits kept and never one built
// again.
TEST(BlockIndex, FindsEveryBlockAfterRandomEditsWithoutIndexingAgain) {
    model::Document document = long_document(200);
    document.body.insert(
        document.body.begin() + 100,
        table(1000, {row(1001, {cell(1002, {text_paragraph(1003, "In a cell")})})}));
    DocState state = load(std::move(document));
    // The first lookup takes the places before the loop starts, so the first step already works on
    // a filled index.
    ASSERT_TRUE(find_top_place(state, 1));
    // A constant seed gives the same generator sequence in each run, so a failing step can be met
    // again with the same standard library.
    std::mt19937 random(74);
    // Draws from 0 to n - 1. n must not be 0, since n - 1 would wrap to the largest value; the
    // body passed here keeps at least its table, which is not among the deleted blocks.
    const auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    // Building the index again empties its owners: one planted there tells
    // whether that happened.
    constexpr std::uint64_t planted = 999'999;
    bool taken_afresh = false;
    const auto& body = state.document.body;
    for (int step = 0; step < 1500; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const std::uint64_t some = model::block_id(body[pick(body.size())]);
        // The split is also what runs when kind 2 picks the table: deleting it would take away the
        // cell paragraph that is looked up after each step.
        WriteCommand command = SplitParagraph{.block = some, .offset = 1, .newId = -1};
        const auto kind = pick(4);
        SCOPED_TRACE("kind " + std::to_string(kind) + " at " + std::to_string(some));
        if (kind == 1) {
            command = JoinWithPrevious{.block = some};
        } else if (kind == 2 && some != 1000) {
            command = DeleteBlocks{.ids = {some}};
        } else if (kind == 3) {
            command = InsertBlocks{
                .after = some,
                .parent = std::nullopt,
                .blocks = {NewParagraph{.id = -1,
                                        .props = {},
                                        .inlines = {model::Run{.props = {},
                                                               .text = "new",
                                                               .style = std::nullopt,
                                                               .link = std::nullopt}}}}};
        }
        state.index.owner[planted] = 0;
        const auto moves = state.index.body_moves.size();
        // Joining at the top or next to the table is refused; a refusal puts
        // the body back, and the next look takes the places afresh.
        if (!apply_command(state, command)) {
            ASSERT_TRUE(find_top_place(state, some));
            // The lookup after a refusal may rebuild the index and drop the planted entry, so it
            // is planted again. The check at the end of the step then speaks only for the lookups
            // after this point.
            state.index.owner[planted] = 0;
        }
        // A shorter log means the places were taken afresh, whether because the log was full or
        // because a refusal came before.
        if (state.index.body_moves.size() < moves) taken_afresh = true;
        for (std::size_t i = 0; i < body.size(); ++i) {
            const auto place = find_top_place(state, model::block_id(body[i]));
            ASSERT_TRUE(place) << "block " << model::block_id(body[i]);
            // A top-level block has ordinal 0 at its own place. The paragraph in the cell is
            // looked up below and gives the position of the table around it, which moves as blocks
            // above it come and go.
            ASSERT_EQ(place->ordinal, 0u);
            ASSERT_EQ(place->position, i) << "block " << model::block_id(body[i]);
        }
        const auto in_cell = find_top_place(state, 1003);
        ASSERT_TRUE(in_cell);
        EXPECT_EQ(model::block_id(body[in_cell->position]), 1000u);
        ASSERT_TRUE(state.index.owner.contains(planted)) << "the index was built again";
    }
    EXPECT_TRUE(taken_afresh);
}

// The same pair of marks counts in a table cell but not in a text box, so a document whose marks
// all lie in text boxes is reported as having none.
TEST(BookmarkScan, IgnoresTextBoxes) {
    DocState in_box = load(document_with(
        {paragraph(1, {text_box(2, {paragraph(3, {model::BookmarkStart{.id = 1, .name = "b"},
                                                  model::BookmarkEnd{.id = 1}})})})}));
    EXPECT_FALSE(has_bookmark_marks(in_box.document));
    DocState in_cell = load(document_with(
        {table(1, {row(2, {cell(3, {paragraph(4, {model::BookmarkStart{.id = 5, .name = "c"},
                                                  model::BookmarkEnd{.id = 5}})})})})}));
    EXPECT_TRUE(has_bookmark_marks(in_cell.document));
}

TEST(LabelWalk, LendsLabelsThroughCellsAndTextBoxesAndTakesThemBack) {
    model::Paragraph labelled = text_paragraph(1, "x");
    labelled.listLabel = "old";
    model::Block block = table(
        5, {row(6, {cell(7, {labelled, paragraph(2, {text_box(3, {text_paragraph(4, "")})})})})});
    const model::Block before = block;
    std::vector<std::optional<std::string>> held;
    // Only paragraph 4 is given a label. Paragraph 1 is not in the map and loses its "old" label
    // for the time of the loan, so lending replaces the labels of the whole block and does not
    // just add some. What was there before goes into held.
    lend_list_labels(block, {{4, "a)"}}, held);
    const auto& cell_blocks = std::get<model::Table>(block).rows[0].cells[0].blocks;
    EXPECT_EQ(std::get<model::Paragraph>(cell_blocks[0]).listLabel, std::nullopt);
    const auto& holder = std::get<model::Paragraph>(cell_blocks[1]);
    const auto& box = *std::get<model::Box<model::Drawing>>(holder.inlines[0]);
    EXPECT_EQ(std::get<model::Paragraph>(box.text->blocks[0]).listLabel, "a)");
    // Taking back walks the block again and uses next as its position in held. It has to end at
    // held.size(): a smaller value would mean the two walks did not visit the same paragraphs.
    std::size_t next = 0;
    take_back_list_labels(block, held, next);
    EXPECT_EQ(block, before);
    EXPECT_EQ(next, held.size());
}

} // namespace
} // namespace fennory::write
