/*
 * Checks how payload blocks sent with a command become document blocks, and the small helpers that
 * the command handlers share. A payload goes through build_block or build_blocks with an
 * IdAllocator, which settles each id, draws new ones from the document's nextBlockId and records
 * in the ChangeSet what each temporary id became. The allocator is created from the state and the
 * change set, so both have to exist before it. The shared operations are called directly on small
 * inputs.
 */
#include "handlers/handler.hpp"
#include "primitives/inline_range.hpp"
#include "support/fixtures.hpp"
#include "support/harness.hpp"

#include <fennory/core.hpp>
#include <gtest/gtest.h>

namespace fennory::write {
namespace {

using namespace fixtures;

// A negative id is temporary and is exchanged for one from the counter; zero or a positive id asks
// to be kept as it is.
NewParagraph new_paragraph(std::int64_t id, std::vector<model::Inline> inlines = {}) {
    return NewParagraph{.id = id, .props = {}, .inlines = std::move(inlines)};
}

// The span can be given so that a test can pass 0, which the builder has to correct.
NewCell new_cell(std::int64_t id, std::vector<NewBlock> blocks, std::uint16_t span = 1) {
    return NewCell{.id = id,
                   .props = {},
                   .gridSpan = span,
                   .vMerge = std::nullopt,
                   .blocks = std::move(blocks)};
}

NewTable new_table(std::int64_t id, std::vector<NewRow> rows) {
    return NewTable{.id = id, .props = {}, .rows = std::move(rows)};
}

// Builds one payload against a document with body paragraph 1 and the
// counter at 100.
struct Built {
    DocState state = load(document_with({text_paragraph(1, "one")}));
    ChangeSet changes;
    // Members are initialised in the order they are declared, so state and changes must stay above
    // this one, which is made from them.
    IdAllocator ids = new_id_allocator(state, changes, {});

    // Runs after the allocator exists. The tests still get 100 as the first id, so the allocator
    // reads the counter when it hands out an id and not when it is created.
    Built() { state.document.nextBlockId = 100; }
    std::expected<model::Block, EngineError> build(const NewBlock& block) {
        return build_block(ids, state.document, changes, block);
    }
};

TEST(BuildingBlocks, IdRules) {
    struct Case {
        std::string_view name;
        std::vector<NewBlock> blocks;
        std::string_view error; // empty: accepted
    };
    // Two rows give the same message for different reasons: id 1 belongs to the document's own
    // paragraph, while 7 is free until the first new paragraph of the same list takes it.
    const Case cases[] = {
        {"a temporary id twice",
         {new_paragraph(-1), new_paragraph(-1)},
         "invalid command: temporary id -1 used twice"},
        {"an id another block has", {new_paragraph(1)}, "invalid command: id 1 is already in use"},
        {"an id given twice",
         {new_paragraph(7), new_paragraph(7)},
         "invalid command: id 7 is already in use"},
        {"a table without rows",
         {new_table(-1, {})},
         "invalid command: a table needs at least one row"},
        {"a row without cells",
         {new_table(-1, {NewRow{.id = -2, .props = {}, .cells = {}}})},
         "invalid command: a table row needs at least one cell"},
        {"a picture of missing media",
         {new_paragraph(-1, {model::InlineImage{.media = 9, .width = 1, .height = 1}})},
         "unknown media 9"},
        {"id 0 is kept like any other", {new_paragraph(0)}, ""},
        {"free ids are kept", {new_paragraph(5), new_paragraph(6)}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ids stay taken once they are used, so each case needs its own document and allocator.
        Built built;
        auto blocks = build_blocks(built.ids, built.state.document, built.changes, c.blocks);
        // error() may be read only where there is no value. The first check evaluates its message
        // only on failure, and the second compares an unexpected success as an empty string, which
        // fails without touching error().
        if (c.error.empty())
            EXPECT_TRUE(blocks) << blocks.error().text();
        else
            EXPECT_EQ(blocks ? std::string() : blocks.error().text(), c.error);
    }
}

// Each parent takes its id before its children, and a cell's contents come before the next cell:
// table 100, row 101, cell 102, its paragraph 103, second cell 104, then the paragraph added to
// it, 105.
TEST(BuildingBlocks, TemporaryIdsTakeTheCounterDepthFirst) {
    Built built;
    auto block = built.build(
        new_table(-1, {NewRow{.id = -2,
                              .props = {},
                              .cells = {new_cell(-3, {new_paragraph(-4)}, 0), new_cell(-5, {})}}}));
    ASSERT_TRUE(block) << block.error().text();
    const auto& table = std::get<model::Table>(*block);
    EXPECT_EQ(table.id, 100u);
    EXPECT_EQ(table.rows[0].id, 101u);
    EXPECT_EQ(table.rows[0].cells[0].id, 102u);
    EXPECT_EQ(model::block_id(table.rows[0].cells[0].blocks[0]), 103u);
    // The payload gave this cell a span of 0, which is raised to 1.
    EXPECT_EQ(table.rows[0].cells[0].gridSpan, 1);
    // An empty cell gains a paragraph whose id the page never asked for.
    EXPECT_EQ(table.rows[0].cells[1].id, 104u);
    ASSERT_EQ(table.rows[0].cells[1].blocks.size(), 1u);
    EXPECT_EQ(model::block_id(table.rows[0].cells[1].blocks[0]), 105u);
    // Just the ids that the payload named are listed, in the order they were assigned, so 105 is
    // absent.
    const std::vector<std::pair<std::int64_t, std::uint64_t>> map = {
        {-1, 100}, {-2, 101}, {-3, 102}, {-4, 103}, {-5, 104}};
    EXPECT_EQ(built.changes.id_map, map);
}

TEST(BuildingBlocks, CellsEndingInATableGainAParagraph) {
    Built built;
    // The inner table is the last block in its cell. Its ids must differ from those of the outer
    // table because one temporary id may not be used twice in a payload.
    NewTable inner = new_table(
        -2, {NewRow{.id = -3, .props = {}, .cells = {new_cell(-4, {new_paragraph(-5)})}}});
    auto block = built.build(
        new_table(-1, {NewRow{.id = -6, .props = {}, .cells = {new_cell(-7, {inner})}}}));
    ASSERT_TRUE(block);
    const auto& cell = std::get<model::Table>(*block).rows[0].cells[0];
    ASSERT_EQ(cell.blocks.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<model::Paragraph>(cell.blocks[1]));
}

TEST(BuildingBlocks, TocLevelsAreBrought1To9) {
    // Each row holds the levels given, then those expected. Both ends are brought into 1 to 9 and
    // the upper one is raised to the lower if it falls below: 12 and 0 become 9 and 9, and 5 and 2
    // become 5 and 5.
    const std::pair<std::uint8_t, std::uint8_t> cases[][2] = {
        {{0, 0}, {1, 1}}, {{5, 2}, {5, 5}}, {{3, 12}, {3, 9}}, {{12, 0}, {9, 9}}};
    for (const auto& [given, expected] : cases) {
        Built built;
        auto block =
            built.build(NewToc{.id = -1, .fromLevel = given.first, .toLevel = given.second});
        ASSERT_TRUE(block);
        const auto& toc = std::get<model::Toc>(*block);
        // The levels are printed as int because a uint8_t would be streamed as a character.
        EXPECT_EQ(std::pair(toc.fromLevel, toc.toLevel), expected)
            << int(given.first) << ".." << int(given.second);
    }
}

// Ids inside drawings follow softer rules than those of payload blocks: a clash gets a new id
// instead of a refusal, and 0 is replaced instead of kept.
TEST(BuildingBlocks, DrawingsKeepFreeIdsAndRenewClashingOnes) {
    Built built;
    // Box id 1 clashes with the body paragraph and the second 5 with the first, so both are
    // renewed.
    model::Inline clashing = text_box(
        1, {text_paragraph(5, "a"), paragraph(5, {text_box(60, {})}), text_paragraph(0, "c")});
    model::Inline zero = text_box(0, {});
    model::Inline free = text_box(70, {});
    auto block = built.build(new_paragraph(-1, {clashing, zero, free}));
    ASSERT_TRUE(block) << block.error().text();
    const auto& inlines = std::get<model::Paragraph>(*block).inlines;
    const auto& first = *std::get<model::Box<model::Drawing>>(inlines[0]);
    // The enclosing paragraph has taken 100 already.
    EXPECT_EQ(first.id, 101u);
    const auto& boxed = first.text->blocks;
    EXPECT_EQ(model::block_id(boxed[0]), 5u);
    EXPECT_EQ(model::block_id(boxed[1]), 102u);
    EXPECT_TRUE(std::get<model::Paragraph>(boxed[1]).inlines.empty())
        << "a text box holds no drawings";
    EXPECT_EQ(model::block_id(boxed[2]), 103u);
    EXPECT_EQ(std::get<model::Box<model::Drawing>>(inlines[1])->id, 104u);
    EXPECT_EQ(std::get<model::Box<model::Drawing>>(inlines[2])->id, 70u);
    // Five ids were drawn, 100 to 104: for the paragraph, two boxes and two boxed paragraphs. The
    // kept ids 5 and 70 leave the counter alone.
    EXPECT_EQ(built.state.document.nextBlockId, 105u);
}

TEST(BuildingBlocks, AFailedListDropsWhatWasBuiltButKeepsTheCounter) {
    Built built;
    const std::vector<NewBlock> blocks = {new_paragraph(-1), new_table(-2, {}), new_paragraph(-3)};
    auto result = build_blocks(built.ids, built.state.document, built.changes, blocks);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text(), "invalid command: a table needs at least one row");
    // The first paragraph took 100 and the table took 101 before its missing rows were noticed;
    // the third block was never reached.
    EXPECT_EQ(built.state.document.nextBlockId, 102u);
}

TEST(BuildingBlocks, RemovedBlocksBuildBackEqual) {
    const model::Document rich = rich_document();
    for (const model::Block& block : rich.body) {
        SCOPED_TRACE(model::block_id(block));
        DocState state = load(rich_document());
        // The document still contains the block, so its ids would be refused as in use. Passing
        // them as freed lets the rebuilt block take them again.
        std::vector<std::uint64_t> freed;
        push_block_ids(block, freed);
        ChangeSet changes;
        IdAllocator ids = new_id_allocator(state, changes, freed);
        auto rebuilt = build_block(ids, state.document, changes, to_new_block(block));
        ASSERT_TRUE(rebuilt) << rebuilt.error().text();
        // The comparison covers the ids as well, so the way through to_new_block and back may
        // neither lose content nor renumber anything.
        EXPECT_EQ(*rebuilt, block);
    }
}

TEST(SharedOperations, ParagraphLookups) {
    DocState state = load(rich_document());
    const std::uint64_t with_unknown[] = {1, 99};
    EXPECT_EQ(clone_paragraphs_by_id(state, with_unknown).error().text(), "unknown block 99");
    const std::uint64_t with_table[] = {10};
    EXPECT_EQ(expect_paragraphs(state, with_table).error().text(),
              "invalid command: block 10 is not a paragraph");
    // A repeated id gives a repeated entry, so the result lines up with the request by position.
    const std::uint64_t twice[] = {40, 40, 50};
    auto saved = snapshot_paragraph_inlines(state, twice);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), 3u);
    EXPECT_EQ((*saved)[0].inlines, (*saved)[1].inlines);
    EXPECT_EQ((*saved)[2].paragraph, 50u);
}

// With 2 required and 3 optional ids, a caller may send none, 2 or all 5. The answer always has 5
// places, and those not supplied are empty.
TEST(SharedOperations, NewIdCounts) {
    const std::int64_t three[] = {-1, -2, -3};
    auto padded = check_new_id_count(std::span(three, 2), 2, 3);
    ASSERT_TRUE(padded);
    EXPECT_EQ(*padded, (std::vector<std::optional<std::int64_t>>{-1, -2, std::nullopt, std::nullopt,
                                                                 std::nullopt}));
    EXPECT_EQ(check_new_id_count({}, 2, 3)->size(), 5u);
    EXPECT_EQ(check_new_id_count(three, 2, 3).error().text(),
              "invalid command: expected 0, 2 or 5 new ids, got 3");
}

TEST(SharedOperations, StyleRestoreOnlyWhenTheSheetChanged) {
    DocState state = load(document_with({text_paragraph(1, "one")}));
    ChangeSet changes;
    // A copy, so it keeps the old sheet when the document's own gains a style below.
    const model::StyleSheet before = state.document.styles;
    const WriteCommand inverse = DeleteBlocks{.ids = {1}};
    // With an unchanged sheet the inverse comes back as it was, not wrapped in a Compound, and no
    // style change is flagged.
    EXPECT_EQ(add_styles_restore(state.document, inverse, before, changes), inverse);
    EXPECT_FALSE(changes.styles);
    state.document.styles.styles.push_back(
        model::new_style("Extra", "Extra", model::StyleKind::paragraph));
    const WriteCommand wrapped = add_styles_restore(state.document, inverse, before, changes);
    // The original inverse runs first and the style sheet is restored after it.
    EXPECT_EQ(wrapped,
              WriteCommand(Compound{.commands = {inverse, RestoreStyles{.styles = before}}}));
    EXPECT_TRUE(changes.styles);
}

TEST(SharedOperations, MapsAndCollections) {
    const std::pair<std::uint64_t, std::uint32_t> pages[] = {{3, 1}, {3, 2}};
    // When a block is listed for two pages, the later entry wins.
    EXPECT_EQ(build_page_map(pages).at(3), 2u);
    const std::uint64_t ids[] = {4, 2, 4};
    // An empty set means no filter, not an empty result. Order and duplicates survive in both
    // cases.
    EXPECT_EQ(filter_ids_by_set(ids, {}), (std::vector<std::uint64_t>{4, 2, 4}));
    EXPECT_EQ(filter_ids_by_set(ids, {4}), (std::vector<std::uint64_t>{4, 4}));
    std::vector<model::Comment> comments(3);
    comments[0].id = 1;
    comments[1].id = 2;
    comments[1].parent = 1;
    comments[1].resolved = true;
    comments[2].id = 3;
    comments[2].resolved = true;
    // Comment 2 is a reply to 1, so it is left out of both lists even though it is resolved;
    // passing true narrows the roots to the resolved one.
    EXPECT_EQ(root_comment_ids(comments, false), (std::vector<std::uint32_t>{1, 3}));
    EXPECT_EQ(root_comment_ids(comments, true), (std::vector<std::uint32_t>{3}));
    const model::Document rich = rich_document();
    EXPECT_EQ(note_reference_paragraphs(rich.body, 7), (std::vector<std::uint64_t>{3}));
    // Relies on the layout of rich_document: the third body block must be a paragraph whose second
    // inline is a drawing, or std::get throws.
    const auto& box =
        *std::get<model::Box<model::Drawing>>(std::get<model::Paragraph>(rich.body[2]).inlines[1]);
    EXPECT_EQ(collect_drawing_node_ids(box), (std::vector<std::uint64_t>{20, 21}));
}

} // namespace
} // namespace fennory::write
