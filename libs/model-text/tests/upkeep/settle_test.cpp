/*
 * Checks what finish_document turns a document into, and separately the helpers settle_blocks,
 * normalize_runs, repair_text_box_chains and paragraphs_from_text. The hand-built cases compare
 * ids exactly, so they also fix the order in which fresh ids are handed out. Their common thread
 * is the id counter: after settling, nextBlockId lies above the ids in use, and paragraphs that
 * settling adds draw from it. RandomDocuments then feeds disordered input to finish_document,
 * where two general properties are checked: a second pass changes nothing, and all_ids finds no id
 * twice.
 */
#include "builders.hpp"
#include "fennory/model/anchors/comment_anchors.hpp"
#include "fennory/model/upkeep/section_upkeep.hpp"
#include "fennory/model/upkeep/settle.hpp"

#include <gtest/gtest.h>
#include <random>
#include <unordered_set>

namespace fennory::model {
namespace {

using testing::cell;
using testing::drawing_inline;
using testing::paragraph;
using testing::row;
using testing::table;
using testing::text_paragraph;
using testing::text_run;

// Collects the ids of blocks plus those of table rows and cells, which share one id space with
// blocks without being blocks themselves. Duplicates stay in the list, so a test can compare its
// size with that of a set built from it. Text boxes are entered, but the ids of the drawings are
// not collected.
std::vector<std::uint64_t> all_ids(const Document& document) {
    std::vector<std::uint64_t> ids;
    for (const auto& story : stories(document)) {
        walk_blocks(story, TextBoxes::enter, [&](const Block& block) {
            ids.push_back(block_id(block));
            if (const auto* t = std::get_if<Table>(&block))
                for (const TableRow& r : t->rows) {
                    ids.push_back(r.id);
                    for (const TableCell& c : r.cells)
                        ids.push_back(c.id);
                }
            return true;
        });
    }
    return ids;
}

TEST(Settle, NewDocument) {
    const Document document = new_document();
    EXPECT_EQ(document.sections.size(), 1u);
    EXPECT_EQ(document.body, (BlockList{paragraph(1)}));
    EXPECT_EQ(document.nextBlockId, 2u);
    EXPECT_EQ(document.page.width, 11906);
    EXPECT_EQ(document.page.height, 16838);
    EXPECT_EQ(document.page.margins.left, 1440);
    EXPECT_EQ(document.page.margins.header, 708);
    EXPECT_EQ(document.sections[0].page, document.page);
    EXPECT_FALSE(document.styles.styles.empty());
    // A new document must already be settled, so finishing a copy has to leave it equal to the
    // original.
    Document again = document;
    finish_document(again);
    EXPECT_EQ(again, document);
}

TEST(Settle, SettlingCountsEveryId) {
    // Takes the data by value, so a case can move its document in or keep it for a second run, as
    // the comment case below does.
    const auto settled_next_id = [](DocumentData data) {
        Document document = document_from_data(std::move(data));
        finish_document(document);
        return document.nextBlockId;
    };
    DocumentData cells;
    // The largest id, 40, sits on a cell while the blocks stop at 15. Counting blocks alone would
    // give 16 instead of 41.
    cells.body = {table(12, {row(13, {cell(40, {paragraph(14)})})}), paragraph(15)};
    EXPECT_EQ(settled_next_id(std::move(cells)), 41u);

    // The group has id 5 and its member 90, so the scan must look inside groups to arrive at 91.
    Drawing member = new_shape_drawing(90, "rect", 1, 1);
    DocumentData drawings;
    drawings.body = {paragraph(3, {drawing_inline(new_group_drawing(5, 1, 1, {member}))})};
    EXPECT_EQ(settled_next_id(std::move(drawings)), 91u);

    EXPECT_EQ(settled_next_id(DocumentData{}), 2u) << "after the paragraph an empty body gets";

    DocumentData comments;
    comments.body = {paragraph(3, {CommentStart{1}, text_run("anchor"), CommentEnd{1}})};
    Comment comment;
    comment.id = 1;
    comment.content = {paragraph(70)};
    comments.comments = {comment};
    // Passed as a copy because the same data is settled again below without its anchor. Here the
    // comment stays, and its paragraph 70 outranks the body's 3.
    EXPECT_EQ(settled_next_id(comments), 71u);

    comments.body = {paragraph(3)};
    EXPECT_EQ(settled_next_id(std::move(comments)), 4u)
        << "the ids of a comment removed for want of an anchor are free again";
}

TEST(Settle, EveryListEndsWithAParagraph) {
    BlockList blocks{
        paragraph(1),
        table(2, {row(3, {cell(4, {}), cell(5, {table(6, {row(7, {cell(8, {})})})})})})};
    // Starting at 100, well above the ids in use, makes the order of the additions visible. Inner
    // lists are completed before the list around them: cell 4 gets 100, cell 8 gets 101, cell 5
    // gets 102 after its nested table, and the outermost list gets 103.
    std::uint64_t counter = 100;
    settle_blocks(blocks, counter);
    const Table& outer = std::get<Table>(blocks[1]);
    EXPECT_EQ(outer.rows[0].cells[0].blocks, (BlockList{paragraph(100)}));
    const auto& nested = outer.rows[0].cells[1].blocks;
    // Ends the test if the added paragraph is missing, because nested[1] is read below.
    ASSERT_EQ(nested.size(), 2u);
    EXPECT_EQ(std::get<Table>(nested[0]).rows[0].cells[0].blocks, (BlockList{paragraph(101)}));
    EXPECT_EQ(nested[1], Block(paragraph(102)));
    EXPECT_EQ(blocks.back(), Block(paragraph(103)));
    EXPECT_EQ(counter, 104u);
}

TEST(Settle, TextBoxesGetBodiesShapesDoNot) {
    Drawing box = new_text_box_drawing(10, 1, 1, {});
    // Without its text the drawing is still a text box, which sets it apart from the plain shape
    // beside it. Settling gives a body to the first and leaves the second without one.
    box.text.reset();
    BlockList blocks{
        paragraph(1, {drawing_inline(box), drawing_inline(new_shape_drawing(11, "rect", 1, 1))})};
    std::uint64_t counter = 20;
    settle_blocks(blocks, counter);
    const auto& inlines = std::get<Paragraph>(blocks[0]).inlines;
    const Drawing& settled = *std::get<Box<Drawing>>(inlines[0]);
    ASSERT_TRUE(settled.text.has_value());
    EXPECT_EQ(settled.text->blocks, (BlockList{paragraph(20)}));
    EXPECT_EQ(settled.text->insets.left, 91440);
    EXPECT_FALSE(std::get<Box<Drawing>>(inlines[1])->text.has_value());
}

TEST(Settle, NormalizesRuns) {
    // The qualified name is needed in a TEST body: the generated class derives from testing::Test,
    // whose own member Run would be found first.
    model::Run bold_a = text_run("a");
    bold_a.props.bold = true;
    model::Run bold_b = bold_a;
    bold_b.text = "b";
    model::Run italic = text_run("c");
    italic.props.italic = true;
    model::Run merged = bold_a;
    merged.text = "ab";
    struct Case {
        std::vector<Inline> in;
        std::vector<Inline> out;
    };
    // Runs merge when they are neighbours with equal properties. The field keeps two bold runs
    // apart, and once the empty run is gone "a" and "c" touch but stay separate, since one is bold
    // and the other italic.
    const Case cases[] = {
        {{bold_a, bold_b}, {merged}},
        {{bold_a, Field{}, bold_b}, {bold_a, Field{}, bold_b}},
        {{bold_a, text_run(""), italic}, {bold_a, italic}},
    };
    for (const Case& c : cases) {
        std::vector<Inline> inlines = c.in;
        normalize_runs(inlines);
        EXPECT_EQ(inlines, c.out);
    }
}

TEST(Settle, RunsADroppedMarkSeparatedAreMerged) {
    model::Run bold_a = text_run("a");
    bold_a.props.bold = true;
    model::Run bold_b = bold_a;
    bold_b.text = "b";
    model::Run merged = bold_a;
    merged.text = "ab";
    // A comment mark without its comment and a bookmark end without a start
    // are dropped, and with them what kept the runs apart.
    for (const Inline& mark : {Inline{CommentStart{9}}, Inline{BookmarkEnd{4}}}) {
        // The order inside finish_document matters here: if runs were merged before the mark is
        // dropped, "a" and "b" would remain two neighbouring runs.
        Document document = new_document();
        document.body = {paragraph(1, {bold_a, mark, bold_b})};
        finish_document(document);
        EXPECT_EQ(std::get<Paragraph>(document.body[0]).inlines, std::vector<Inline>{merged});
    }
}

Inline chained_box(std::uint64_t id, std::uint32_t chain, std::uint32_t seq,
                   BlockList blocks = {}) {
    Drawing box = new_text_box_drawing(id, 1, 1, std::move(blocks));
    box.chain = TextChain{chain, seq};
    return drawing_inline(box);
}

// Reads the chain of one inline of the first block. That block must be a paragraph and the inline
// a drawing, or std::get throws; the index itself is not checked.
std::optional<TextChain> chain_of(const Document& document, std::size_t index) {
    return std::get<Box<Drawing>>(std::get<Paragraph>(document.body[0]).inlines[index])->chain;
}

TEST(Settle, RepairsTextBoxChains) {
    Drawing shape = new_shape_drawing(30, "rect", 1, 1);
    shape.chain = TextChain{8, 0};
    Document document;
    // Chain 5 has positions 0 and 1 and survives. Chain 6 has a single box, chain 7 has position 0
    // twice, and chain 8 sits on a shape that is no text box, so inlines 2 to 5 lose their chains.
    document.body = {
        paragraph(1, {chained_box(10, 5, 0),
                      chained_box(11, 5, 1, {text_paragraph(40, "x"), text_paragraph(41, "y")}),
                      chained_box(12, 6, 0), chained_box(13, 7, 0), chained_box(14, 7, 0),
                      drawing_inline(shape)})};
    EXPECT_TRUE(repair_text_box_chains(document));
    EXPECT_EQ(chain_of(document, 0), (TextChain{5, 0}));
    EXPECT_EQ(chain_of(document, 1), (TextChain{5, 1}));
    for (std::size_t i = 2; i < 6; ++i)
        EXPECT_FALSE(chain_of(document, i).has_value()) << i;
    const Drawing& second =
        *std::get<Box<Drawing>>(std::get<Paragraph>(document.body[0]).inlines[1]);
    // A later box of a chain keeps no text of its own. Its paragraphs 40 and 41 give way to one
    // empty paragraph, which takes over the first id.
    EXPECT_EQ(second.text->blocks, (BlockList{paragraph(40)}));
    // The result tells whether anything changed, so a repaired document must report false.
    EXPECT_FALSE(repair_text_box_chains(document));
}

TEST(Settle, ParagraphsFromText) {
    struct Case {
        std::string_view text;
        BlockList paragraphs;
    };
    // A carriage return with a line feed is one break, not two. A break at the end opens a further
    // empty paragraph, and empty text still yields one paragraph.
    const Case cases[] = {
        {"one\r\ntwo", {text_paragraph(5, "one"), text_paragraph(6, "two")}},
        {"end\n", {text_paragraph(5, "end"), paragraph(6)}},
        {"", {paragraph(5)}},
    };
    for (const Case& c : cases) {
        Document document;
        // The new paragraphs take their ids from the document's counter, which is why the expected
        // ones start at 5.
        document.nextBlockId = 5;
        EXPECT_EQ(paragraphs_from_text(document, c.text, std::nullopt), c.paragraphs) << c.text;
    }
    Document document;
    const auto styled = paragraphs_from_text(document, "x", "Quote");
    EXPECT_EQ(std::get<Paragraph>(styled[0]).props.style, "Quote");
}

TEST(Settle, RepeatedIdsGetFreshOnes) {
    Document document;
    // In document order the ids are 1, 2, 3, 1, 3, 2 and, in the note, 1 again. The first holder
    // of an id keeps it and later ones are renumbered, across the body and the notes alike.
    document.body = {text_paragraph(1, "a"),
                     table(2, {row(3, {cell(1, {text_paragraph(3, "b")})})}),
                     text_paragraph(2, "c")};
    document.notes = {Note{7, NoteKind::foot, {text_paragraph(1, "n")}}};
    // The counter is deliberately behind: 2 and 3 are already taken, so handing out ids from it as
    // it stands would create new duplicates.
    document.nextBlockId = 2;
    finish_document(document);
    const auto ids = all_ids(document);
    EXPECT_EQ(std::unordered_set<std::uint64_t>(ids.begin(), ids.end()).size(), ids.size());
    EXPECT_EQ(block_id(document.body[0]), 1u);
    EXPECT_EQ(block_id(document.body[1]), 2u);
    for (const std::uint64_t id : ids)
        EXPECT_LT(id, document.nextBlockId);
}

TEST(Settle, IdsAtTheTopOfTheRangeAreRenumbered) {
    Document document;
    Toc contents = testing::toc(5);
    TocEntry entry;
    entry.target = std::numeric_limits<std::uint64_t>::max();
    contents.entries = {entry};
    // No id can follow the largest 64-bit value, as adding one wraps to 0. The document is
    // therefore renumbered from 1, and the entry's target, which named the paragraph, has to
    // follow it to 2.
    document.body = {contents, text_paragraph(std::numeric_limits<std::uint64_t>::max(), "x")};
    finish_document(document);
    EXPECT_EQ(block_id(document.body[0]), 1u);
    EXPECT_EQ(block_id(document.body[1]), 2u);
    EXPECT_EQ(std::get<Toc>(document.body[0]).entries[0].target, 2u);
    EXPECT_EQ(document.nextBlockId, 3u);
}

TEST(Settle, IdsNearTheLimitNeverRunOut) {
    constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    Document document;
    document.body.emplace_back(text_paragraph(5, "a"));
    document.body.emplace_back(text_paragraph(5, "b"));
    // The second 5, the empty cell and the body ending in a table call for three fresh ids, but
    // only one value is left above top - 1.
    document.body.emplace_back(table(top - 1, {row(7, {cell(8, {})})}));
    document.nextBlockId = top;
    finish_document(document);
    const auto ids = all_ids(document);
    EXPECT_EQ(std::unordered_set<std::uint64_t>(ids.begin(), ids.end()).size(), ids.size());
    for (const std::uint64_t id : ids) {
        EXPECT_NE(id, 0u);
        EXPECT_LT(id, document.nextBlockId);
    }
    EXPECT_EQ(document.body.size(), 4u);

    // Just enough room below the limit: the fresh ids are the last two, and
    // settling again renumbers nothing. One id less of room renumbers all.
    constexpr std::uint64_t limit = settled_id_limit;
    // The table needs two paragraphs, one in its empty cell and one after it. Starting at limit -
    // 3 they take limit - 3 and limit - 2, and the counter ends at limit - 1. Starting at limit -
    // 2 the counter would end at limit itself, so the document is renumbered: its six ids become 1
    // to 6 and the next is 7.
    const auto near_limit = [&](std::uint64_t next) {
        Document document;
        document.body.emplace_back(text_paragraph(limit - 4, "a"));
        document.body.emplace_back(table(limit - 5, {row(limit - 6, {cell(limit - 7, {})})}));
        document.nextBlockId = next;
        finish_document(document);
        return document;
    };
    Document tight = near_limit(limit - 3);
    EXPECT_EQ(block_id(tight.body[0]), limit - 4);
    EXPECT_EQ(block_id(tight.body.back()), limit - 2);
    EXPECT_EQ(tight.nextBlockId, limit - 1);
    const Document once = tight;
    finish_document(tight);
    EXPECT_EQ(tight, once);
    const Document over = near_limit(limit - 2);
    EXPECT_EQ(block_id(over.body[0]), 1u);
    EXPECT_EQ(over.nextBlockId, 7u);

    // The largest id the page can hold leaves no room at all.
    Document highest;
    // This paragraph needs no fresh id, yet it is renumbered, because the counter that would
    // follow it is out of range.
    highest.body.emplace_back(text_paragraph((std::uint64_t{1} << 53) - 1, "a"));
    finish_document(highest);
    EXPECT_EQ(block_id(highest.body[0]), 1u);
    EXPECT_EQ(highest.nextBlockId, 2u);
}

// Documents with random structure, marks, duplicate ids and comment threads.
class RandomDocuments {
public:
    // A seed repeats its documents within one build only. The standard fixes the output of
    // mt19937, but not how uniform_int_distribution maps it.
    explicit RandomDocuments(unsigned seed) : random_(seed) {}

    Document next() {
        Document document;
        const int comments = pick(4);
        for (int i = 0; i < comments; ++i) {
            Comment c;
            // Up to three comments share five possible ids, so repeated ids, parents that do not
            // exist and comments that are their own parent all occur.
            c.id = static_cast<std::uint32_t>(pick(5));
            if (pick(2) == 0) c.parent = static_cast<std::uint32_t>(pick(5));
            if (pick(3) == 0) c.content = {paragraph(id(), {CommentStart{1}, text_run("c")})};
            document.comments.push_back(c);
        }
        document.body = blocks(2);
        if (pick(2) == 0) document.notes = {Note{2, NoteKind::foot, blocks(1)}};
        if (pick(2) == 0) {
            document.sections = {new_section(1, PageSetup{}), new_section(2, PageSetup{})};
            document.sections[1].headers.default_ = blocks(0);
        }
        return document;
    }

private:
    // Gives 0 to n - 1, so n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    // Thirty values, 0 among them, make repeated ids frequent.
    std::uint64_t id() { return static_cast<std::uint64_t>(pick(30)); }

    // The depth falls by one with each table or text box entered, which ends the recursion: at 0
    // the list holds plain paragraphs without boxes. The list may be empty.
    BlockList blocks(int depth) {
        BlockList list;
        const int count = pick(4);
        for (int i = 0; i < count; ++i) {
            if (depth > 0 && pick(4) == 0) {
                // The second cell is empty on purpose, so each table gives settling a paragraph to
                // add. The order in which the arguments draw their ids is left to the compiler.
                list.push_back(
                    table(id(), {row(id(), {cell(id(), blocks(depth - 1)), cell(id(), {})})}));
            } else {
                list.push_back(paragraph(id(), inlines(depth)));
            }
        }
        return list;
    }

    std::vector<Inline> inlines(int depth) {
        std::vector<Inline> list;
        const int count = pick(6);
        for (int i = 0; i < count; ++i) {
            // Marks draw from the same range, 0 to 4, as the comment ids in next(), so some match
            // a comment and others do not. Starts and ends are drawn independently and rarely pair
            // up.
            const auto mark_id = static_cast<std::uint32_t>(pick(5));
            switch (pick(7)) {
            case 0:
                list.push_back(text_run(pick(3) == 0 ? "" : "t"));
                break;
            case 1:
                list.push_back(BookmarkStart{
                    mark_id, pick(3) == 0 ? "_GoBack" : "b" + std::to_string(pick(3))});
                break;
            case 2:
                list.push_back(BookmarkEnd{mark_id});
                break;
            case 3:
                list.push_back(CommentStart{mark_id});
                break;
            case 4:
                list.push_back(CommentEnd{mark_id});
                break;
            case 5:
                if (depth > 0) {
                    Drawing box = new_text_box_drawing(id(), 1, 1, blocks(depth - 1));
                    // All chained boxes join chain 1 at position 0 or 1, which produces complete
                    // chains as well as lone boxes and doubled positions.
                    if (pick(2) == 0) box.chain = TextChain{1, static_cast<std::uint32_t>(pick(2))};
                    list.push_back(drawing_inline(box));
                }
                break;
            default:
                list.push_back(BreakKind::line);
                break;
            }
        }
        return list;
    }

    std::mt19937 random_;
};

TEST(Settle, SettlingTwiceEqualsSettlingOnce) {
    RandomDocuments documents(20261219);
    for (int i = 0; i < 300; ++i) {
        Document document = documents.next();
        finish_document(document);
        const Document once = document;
        finish_document(document);
        // Stops at the first failing document. One generator serves the whole loop, so document i
        // can be rebuilt only by generating those before it.
        ASSERT_EQ(document, once) << "document " << i;
        const auto ids = all_ids(once);
        ASSERT_EQ(std::unordered_set<std::uint64_t>(ids.begin(), ids.end()).size(), ids.size())
            << i;
    }
}

} // namespace
} // namespace fennory::model
