/*
 * Checks that the index of used node ids agrees with a full walk over the document, and that a
 * command asking for a taken id is refused. RandomIdEdits produces the edits, undo and redo among
 * them, and after each step the document is checked for doubled ids and the index is compared with
 * the walk. The remaining tests use hand-picked ids in tables, text boxes, notes, headers and
 * comments. They also cover ids claimed earlier in the same command and ids that a deletion has
 * set free.
 */
#include "primitives/block_tree.hpp"
#include "primitives/ids.hpp"
#include "support/fixtures.hpp"
#include "support/harness.hpp"
#include "support/random_block_commands.hpp"

#include <algorithm>
#include <fennory/write/engine.hpp>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

namespace fennory::write {
namespace {

using namespace fixtures;

::testing::AssertionResult every_id_once(const model::Document& document) {
    // The ids are sorted first because adjacent_find sees only equal neighbours. With 12, 5, 12 it
    // would find nothing; sorted to 5, 12, 12 it reports 12.
    std::vector<std::uint64_t> ids = document_node_ids(document);
    std::ranges::sort(ids);
    if (const auto twice = std::ranges::adjacent_find(ids); twice != ids.end())
        return ::testing::AssertionFailure() << "node id " << *twice << " is used twice";
    return ::testing::AssertionSuccess();
}

// Whether the index's answer is the one a walk over every story gives, for
// every id up to the counter and a few past it.
::testing::AssertionResult in_use_agrees_with_a_walk(DocState& state) {
    const std::vector<std::uint64_t> nodes = document_node_ids(state.document);
    const std::unordered_set<std::uint64_t> walked(nodes.begin(), nodes.end());
    ChangeSet changes;
    // The allocator starts with an empty change set, so no command under way adds ids of its own
    // and the answers can be compared with the document alone.
    IdAllocator ids = new_id_allocator(state, changes, {});
    // The range takes in 0 and five ids from the counter upwards. With a counter of 100 it ends at
    // 104, so ids that were not handed out yet are asked for too.
    for (std::uint64_t id = 0; id < state.document.nextBlockId + 5; ++id)
        if (id_in_use(ids, id) != walked.contains(id))
            return ::testing::AssertionFailure()
                   << "id " << id << (walked.contains(id) ? " is in use" : " is free")
                   << " but the index says otherwise";
    return ::testing::AssertionSuccess();
}

NewBlock new_paragraph(std::int64_t id) {
    return NewParagraph{.id = id, .props = {}, .inlines = {run("new")}};
}

// Builds the smallest full table, one row with one cell and one paragraph, with an id for each of
// its four nodes. A test can thus ask for a taken id at any depth.
NewBlock new_table(std::int64_t table, std::int64_t row, std::int64_t cell,
                   std::int64_t paragraph) {
    return NewTable{.id = table,
                    .props = {},
                    .rows = {NewRow{.id = row,
                                    .props = {},
                                    .cells = {NewCell{.id = cell,
                                                      .props = {},
                                                      .gridSpan = 1,
                                                      .vMerge = std::nullopt,
                                                      .blocks = {new_paragraph(paragraph)}}}}}};
}

// Edits that ask for given ids, many of them taken, among Enter, Backspace,
// block deletes, table and drawing edits and note edits, with undo and redo
// between them.
class RandomIdEdits {
public:
    // Both generators start from the same seed, so the seed named in a failure is all that is
    // needed to repeat the run.
    explicit RandomIdEdits(std::uint64_t seed) : random_(seed), blocks_(seed) {}

    void step(DocState& state) {
        // Of ten equally likely values, 0 means undo and 1 means redo. If the list in question is
        // empty, the step goes on to a new command instead of doing nothing.
        const std::uint32_t kind = pick(10);
        if (kind == 0 && !undo_.empty()) {
            // The inverse of an undo is what redoes it, so it goes to the other list. Because
            // apply appends to redo_ and not to undo_, the entry removed next is still the one
            // just used; it is removed even if the command was refused.
            apply(state, std::exchange(undo_.back(), {}), redo_);
            undo_.pop_back();
            return;
        }
        if (kind == 1 && !redo_.empty()) {
            apply(state, std::exchange(redo_.back(), {}), undo_);
            redo_.pop_back();
            return;
        }
        // The redo commands belong to the state the last undo left, and a new command moves on
        // from there. The list is cleared before the outcome is known, so a refused command
        // empties it as well.
        redo_.clear();
        apply(state, command(state), undo_);
    }

private:
    WriteCommand command(DocState& state) {
        // The pointers lead into the document and are used only while the command is put together;
        // they are gone before apply changes anything. Paragraphs of all stories are gathered, so
        // notes and headers are edited as well as the body.
        std::vector<const model::Paragraph*> paragraphs;
        for (const auto& story : model::stories(state.document))
            for (const model::Paragraph& paragraph : model::paragraphs_in(story))
                paragraphs.push_back(&paragraph);
        const model::Paragraph& paragraph = *paragraphs[pick(paragraphs.size())];
        const auto length = static_cast<std::uint32_t>(model::paragraph_length(paragraph));
        switch (pick(8)) {
        case 0:
        case 1:
            // The offset is drawn from 0 to length, both ends included, so a split can also leave
            // an empty paragraph on either side.
            return SplitParagraph{
                .block = paragraph.id, .offset = pick(length + 1), .newId = some_id(state)};
        case 2:
            return JoinWithPrevious{.block = paragraph.id};
        case 3:
            return DeleteBlocks{.ids = {paragraph.id}};
        case 4:
            // The four ids are drawn separately and may be equal, so a table can clash with itself
            // as well as with the document.
            return InsertBlocks{.after = std::nullopt,
                                .parent = std::nullopt,
                                .blocks = {new_table(some_id(state), some_id(state), some_id(state),
                                                     some_id(state))}};
        case 5:
            // The first paragraph asks for a given id and the second lets the engine choose, so
            // both ways of getting an id meet in one command.
            return ReplaceNote{.id = 7,
                               .blocks = {new_paragraph(some_id(state)), new_paragraph(-1)}};
        // A taken id asked for after an earlier member changed the body.
        case 6:
            return Compound{.commands = {blocks_(state), SplitParagraph{.block = paragraph.id,
                                                                        .offset = 0,
                                                                        .newId = some_id(state)}}};
        default:
            return blocks_(state);
        }
    }

    // Draws from 0 up to two past the counter. Most values lie below the counter and are taken or
    // were let go, while the last three were not handed out yet. The result is not negative, so it
    // does not ask the engine to choose.
    std::int64_t some_id(const DocState& state) {
        return static_cast<std::int64_t>(pick(state.document.nextBlockId + 3));
    }

    // A refusal is an expected outcome here and only means that there is no inverse to keep. The
    // checks after the step still run and must hold for the refused case too.
    static void apply(DocState& state, WriteCommand command, std::vector<WriteCommand>& inverses) {
        if (auto applied = apply_command(state, command))
            inverses.push_back(std::move(applied->inverse));
    }

    // The distribution includes both ends, hence the n - 1. n must be at least 1, because 0 would
    // wrap around to the largest 32-bit value.
    std::uint32_t pick(std::size_t n) {
        return std::uniform_int_distribution<std::uint32_t>(0, static_cast<std::uint32_t>(n) -
                                                                   1)(random_);
    }

    std::mt19937_64 random_;
    RandomBlockCommands blocks_;
    // Holds the inverses of applied commands with the newest last; redo_ holds the inverses of the
    // undos in the same order.
    std::vector<WriteCommand> undo_;
    std::vector<WriteCommand> redo_;
};

TEST(IdsInUse, TheIndexAnswersAsAWalkOverEveryStoryAfterRandomEdits) {
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        model::Document document = rich_document();
        for (std::uint64_t id = 60; id < 80; ++id)
            document.body.push_back(text_paragraph(id, "Paragraph " + std::to_string(id)));
        DocState state = load(std::move(document));
        RandomIdEdits edits(seed);
        for (std::size_t step = 0; step < 150; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            // The result of the step is not looked at: the document must have unique ids and the
            // index must agree whether the command was applied or refused.
            edits.step(state);
            ASSERT_TRUE(every_id_once(state.document));
            ASSERT_TRUE(in_use_agrees_with_a_walk(state));
        }
    }
}

// Every kind of node counts, in every story, and so do the ids the command
// itself handed out or its earlier members put in the document; an id the
// document let go is free again.
TEST(IdsInUse, AGivenIdIsRefusedWhereANodeHasIt) {
    struct Case {
        const char* name;
        std::uint64_t id;
    };
    const Case taken[] = {
        {"a table", 10},
        {"a row", 11},
        {"a cell", 12},
        {"a paragraph in a cell", 13},
        {"a drawing", 20},
        {"a paragraph in a text box", 21},
        {"a note's paragraph", 40},
        {"a header's paragraph", 50},
    };
    for (const Case& c : taken) {
        SCOPED_TRACE(c.name);
        DocState state = load(rich_document());
        expect_refused(
            state,
            SplitParagraph{.block = 1, .offset = 2, .newId = static_cast<std::int64_t>(c.id)},
            "invalid command: id " + std::to_string(c.id) + " is already in use");
    }

    DocState state = load(rich_document());
    // Id 90 is free in the document, but the first paragraph of this command claims it before the
    // second one asks.
    expect_refused(state,
                   InsertBlocks{.after = 1,
                                .parent = std::nullopt,
                                .blocks = {new_paragraph(90), new_paragraph(90)}},
                   "invalid command: id 90 is already in use");
    // 93 is the cell of the table that the first member inserts. The second member must see it
    // although the Compound is not finished.
    expect_refused(state,
                   Compound{.commands = {InsertBlocks{.after = 1,
                                                      .parent = std::nullopt,
                                                      .blocks = {new_table(91, 92, 93, 94)}},
                                         SplitParagraph{.block = 1, .offset = 0, .newId = 93}}},
                   "invalid command: id 93 is already in use");
    // This change stays in the state: the next check needs 95 in the note, and the loop further
    // down needs the id of the paragraph it replaced.
    ASSERT_TRUE(apply_command(state, ReplaceNote{.id = 7, .blocks = {new_paragraph(95)}}));
    expect_refused(state, SplitParagraph{.block = 1, .offset = 0, .newId = 95},
                   "invalid command: id 95 is already in use");

    // The cell, its paragraph and the note's old paragraph are gone.
    ASSERT_TRUE(apply_command(state, DeleteBlocks{.ids = {30}}));
    for (const std::int64_t freed : {32, 33, 40}) {
        SCOPED_TRACE(freed);
        // Each freed id is tried on its own copy, so the paragraph made by one split is not there
        // for the next.
        DocState copy = state;
        EXPECT_TRUE(apply_command(copy, SplitParagraph{.block = 1, .offset = 0, .newId = freed}));
    }
}

// A comment's blocks reach no part of the patch; a drawing put into one
// still takes its ids.
TEST(IdsInUse, ADrawingPutIntoACommentTakesItsIds) {
    model::Document document = rich_document();
    auto& anchored = std::get<model::Paragraph>(document.body.front()).inlines;
    // The start and end marks carry the id of the comment added below and enclose the inlines of
    // the first paragraph, which ties the comment to its text.
    anchored.insert(anchored.begin(), model::CommentStart{.id = 1});
    anchored.push_back(model::CommentEnd{.id = 1});
    document.comments.push_back(model::Comment{.id = 1,
                                               .author = "Reviewer",
                                               .initials = "R",
                                               .date = std::nullopt,
                                               .content = {text_paragraph(60, "Remark")},
                                               .parent = std::nullopt,
                                               .resolved = false});
    DocState state = load(std::move(document));
    expect_refused(state, SplitParagraph{.block = 3, .offset = 0, .newId = 60},
                   "invalid command: id 60 is already in use");
    // A step that keeps a given id leaves the other stories' ids gathered.
    ASSERT_TRUE(apply_command(state, SplitParagraph{.block = 3, .offset = 0, .newId = 99}));
    // The drawing takes the next id from the counter, so the value is read before the insert.
    // Block 60 is the paragraph in the comment, which places the drawing outside the body.
    const std::uint64_t drawing = state.document.nextBlockId;
    ASSERT_TRUE(apply_command(
        state, InsertDrawing{
                   .block = 60, .offset = 0, .preset = "ellipse", .width = 1000, .height = 1000}));
    // The id now belongs to a node that stands only in the comment. If the index had missed the
    // insert, it would call the id free and the split would use it a second time.
    expect_refused(
        state, SplitParagraph{.block = 3, .offset = 0, .newId = static_cast<std::int64_t>(drawing)},
        "invalid command: id " + std::to_string(drawing) + " is already in use");
}

} // namespace
} // namespace fennory::write
