/*
 * Checks the lookups and edits that work on a whole document: walking its stories, finding blocks,
 * drawings and notes by id, handing out ids, converting notes between kinds, and listing comment
 * authors. Small builders give blocks chosen ids, so a walk can be checked as a list of numbers.
 * The two fixtures put blocks in many kinds of place, and the tests then show which walks go into
 * table cells, text boxes and group members, since that differs from one lookup to the next. Where
 * ids repeat, the order of the stories decides.
 */
#include "builders.hpp"
#include "fennory/model/records/document.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace fennory::model {
namespace {

using testing::cell;
using testing::drawing_inline;
using testing::paragraph;
using testing::paragraph_ids;
using testing::row;
using testing::table;
using testing::text_paragraph;
using testing::toc;

Note note(std::uint32_t id, NoteKind kind, BlockList blocks) {
    Note result;
    result.id = id;
    result.kind = kind;
    result.blocks = std::move(blocks);
    return result;
}

Comment comment(std::uint32_t id, std::string author, BlockList content = {}) {
    Comment result;
    result.id = id;
    result.author = std::move(author);
    result.content = std::move(content);
    return result;
}

BlockList story(std::uint64_t id) {
    return {text_paragraph(id, "s")};
}

// The first paragraph id of every story, in walk order.
std::vector<std::uint64_t> story_heads(const Document& document) {
    std::vector<std::uint64_t> heads;
    // front() needs a block, so this serves only documents whose stories are all filled; the bare
    // document below is counted with distance instead, because its body is empty.
    for (const auto& blocks : stories(document))
        heads.push_back(block_id(blocks.front()));
    return heads;
}

TEST(Stories, WalkInTheFixedOrderSkippingAbsentSlots) {
    Document document;
    // The ids count up in the expected walk order: body, notes, then section by section, headers
    // before footers, and comments last.
    document.body = story(1);
    document.notes.push_back(note(1, NoteKind::foot, story(2)));
    document.notes.push_back(note(2, NoteKind::end, story(3)));
    Section first;
    first.headers.default_ = story(4);
    first.headers.even = story(5);
    first.footers.default_ = story(6);
    first.footers.first = story(7);
    document.sections.push_back(first);
    document.sections.push_back(Section{});
    Section last;
    last.footers.even = story(8);
    document.sections.push_back(last);
    document.comments.push_back(comment(1, "A", story(9)));
    document.comments.push_back(comment(2, "B", story(10)));

    EXPECT_EQ(story_heads(document), (std::vector<std::uint64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    std::size_t count = 0;
    for (auto& blocks : stories_mut(document)) {
        blocks.emplace_back(text_paragraph(100 + count, ""));
        ++count;
    }
    EXPECT_EQ(count, 10u);
    EXPECT_EQ(document.sections[2].footers.even->size(), 2u);
    EXPECT_EQ(std::ranges::distance(stories(document)), 10);
}

// The body counts even when it is empty, unlike a header or footer slot that is not set.
TEST(Stories, ABareDocumentHasOnlyItsBody) {
    const Document document;
    EXPECT_EQ(std::ranges::distance(stories(document)), 1);
}

TEST(Paragraphs, FlattenTablesInPlaceAndSkipTocsAndTextBoxes) {
    BlockList box_blocks = {text_paragraph(90, "in box")};
    const BlockList blocks = {
        text_paragraph(1, "a"),
        table(2, {row(3, {cell(4, {text_paragraph(5, "b"),
                                   table(6, {row(7, {cell(8, {text_paragraph(9, "c")})})}),
                                   text_paragraph(10, "d")}),
                          cell(11, {text_paragraph(12, "e")})}),
                  row(13, {cell(14, {text_paragraph(15, "f")})})}),
        toc(16),
        paragraph(17, {drawing_inline(new_text_box_drawing(18, 1, 1, box_blocks))}),
        table(19, {row(20, {cell(21, {})})}),
        text_paragraph(22, "g"),
    };
    // 9 comes from the table nested in the first cell and so stands between its neighbours 5 and
    // 10. 17 is there as the paragraph holding the text box, while 90 inside the box is not, and
    // the cell without blocks adds nothing.
    EXPECT_EQ(paragraph_ids(paragraphs_in(blocks)),
              (std::vector<std::uint64_t>{1, 5, 9, 10, 12, 15, 17, 22}));
    EXPECT_EQ(std::ranges::distance(paragraphs_in(blocks)), 8);
    EXPECT_TRUE(paragraph_ids(paragraphs_in(BlockList{})).empty());

    BlockList editable = blocks;
    for (Paragraph& p : paragraphs_in_mut(editable))
        p.listLabel = "x";
    EXPECT_EQ(std::get<Paragraph>(editable.back()).listLabel, "x");
}

// A document with a block of every kind and place: body table, text box,
// group member, note, header and comment.
Document lookup_fixture() {
    Document document;
    std::vector<Drawing> members = {new_shape_drawing(40, "ellipse", 1, 1)};
    document.body = {
        text_paragraph(1, "body"),
        table(2, {row(3, {cell(4, {paragraph(5, {drawing_inline(
                                                    new_shape_drawing(6, "rect", 1, 1))})})})}),
        paragraph(7, {drawing_inline(new_text_box_drawing(
                          8, 1, 1,
                          {paragraph(9, {drawing_inline(new_shape_drawing(10, "rect", 1, 1))})})),
                      drawing_inline(new_group_drawing(11, 1, 1, members))}),
        toc(12),
    };
    // This note's id is 3, like the table row's in the body; notes and blocks are looked up apart,
    // so the two do not clash.
    document.notes.push_back(note(3, NoteKind::foot, {text_paragraph(20, "note"), toc(21)}));
    Section section;
    section.headers.first = BlockList{text_paragraph(30, "header")};
    document.sections.push_back(section);
    document.comments.push_back(comment(1, "A", {text_paragraph(1, "duplicate id")}));
    return document;
}

TEST(FindBlock, SearchesCellsAndTextBoxesAndTakesTheFirstMatch) {
    const Document document = lookup_fixture();
    struct Case {
        std::uint64_t id;
        bool found;
    };
    // The misses are a row (3), a cell (4), drawings (6, 8 and the group member 40) and an id not
    // used at all (99): only blocks count. Paragraph 9 is found inside a text box.
    const Case cases[] = {
        {1, true},  {2, true},  {5, true},  {9, true},  {12, true}, {20, true},  {21, true},
        {30, true}, {3, false}, {4, false}, {6, false}, {8, false}, {40, false}, {99, false},
    };
    for (const Case& c : cases) {
        const Block* block = find_block(document, c.id);
        ASSERT_EQ(block != nullptr, c.found) << c.id;
        if (block != nullptr) {
            EXPECT_EQ(block_id(*block), c.id);
        }
    }
    // The body's paragraph 1 comes before the comment's.
    EXPECT_EQ(std::get<Paragraph>(*find_block(document, 1)).inlines,
              text_paragraph(1, "body").inlines);

    EXPECT_NE(find_paragraph(document, 9), nullptr);
    EXPECT_EQ(find_paragraph(document, 2), nullptr) << "a table is no paragraph";
    EXPECT_EQ(find_paragraph(document, 21), nullptr) << "a toc is no paragraph";

    Document editable = lookup_fixture();
    find_paragraph_mut(editable, 30)->listLabel = "1.";
    EXPECT_EQ(std::get<Paragraph>(editable.sections[0].headers.first->front()).listLabel, "1.");
    EXPECT_NE(find_block_mut(editable, 12), nullptr);
}

TEST(FindBlock, DuplicateIdsResolveInStoryOrder) {
    Document document;
    document.body = {text_paragraph(1, "body")};
    document.notes.push_back(note(2, NoteKind::foot, {text_paragraph(7, "note")}));
    Section section;
    // The footer is set before the header, so the order found below comes from the walk and not
    // from the order of assignment.
    section.footers.default_ = BlockList{text_paragraph(7, "footer")};
    section.headers.even = BlockList{text_paragraph(7, "header")};
    document.sections.push_back(section);
    document.comments.push_back(comment(1, "A", {text_paragraph(7, "comment")}));

    const auto found_text = [&] {
        const Paragraph* p = find_paragraph(document, 7);
        return p == nullptr ? std::string("(none)") : std::get<model::Run>(p->inlines[0]).text;
    };
    EXPECT_EQ(found_text(), "note");
    document.notes.clear();
    EXPECT_EQ(found_text(), "header") << "headers come before footers";
    document.sections[0].headers.even.reset();
    EXPECT_EQ(found_text(), "footer");
    document.sections.clear();
    EXPECT_EQ(found_text(), "comment");
    // The comment's paragraph 7 is still there, yet the answer is none: the first block with the
    // id settles the search, even when it is of the wrong type.
    document.body.push_back(table(7, {}));
    EXPECT_EQ(found_text(), "(none)") << "the table is found first, and is no paragraph";
}

TEST(FindDrawing, SearchesParagraphsAndCellsButNotTextBoxesOrGroups) {
    Document document = lookup_fixture();
    EXPECT_NE(find_drawing(document, 6), nullptr) << "inside a table cell";
    EXPECT_NE(find_drawing(document, 8), nullptr);
    EXPECT_NE(find_drawing(document, 11), nullptr);
    // Block lookup does enter the text box and finds paragraph 9 there, but drawing lookup stops
    // at the box, so 10 inside that paragraph stays out of reach.
    EXPECT_EQ(find_drawing(document, 10), nullptr) << "inside a text box";
    EXPECT_EQ(find_drawing(document, 40), nullptr) << "a group member";
    EXPECT_EQ(find_drawing(document, 5), nullptr) << "a paragraph id";

    find_drawing_mut(document, 6)->name = "shape";
    EXPECT_EQ(find_drawing(document, 6)->name, "shape");
}

TEST(FindDrawingAnchor, GivesTheParagraphAndDrawingHoldingTheIdOrItsTextBox) {
    const Document document = lookup_fixture();
    struct Case {
        std::uint64_t id;
        std::optional<DrawingAnchor> expected;
    };
    // 9 is a paragraph inside box 8, so it gives that box and its holder, paragraph 7. A drawing's
    // own id gives itself and its paragraph, as 6 gives 5 and 6. Drawing 10 is inside the box but
    // is not a block of it, and paragraph 1 is in no box.
    const Case cases[] = {
        {9, DrawingAnchor{7, 8}}, {10, std::nullopt},         {8, DrawingAnchor{7, 8}},
        {6, DrawingAnchor{5, 6}}, {11, DrawingAnchor{7, 11}}, {40, std::nullopt},
        {1, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find_drawing_anchor(document, c.id), c.expected) << c.id;
}

TEST(Notes, FindByIdAndByBlock) {
    const Document document = lookup_fixture();
    ASSERT_NE(find_note(document, 3), nullptr);
    EXPECT_EQ(find_note(document, 4), nullptr);
    // Goes by the block's id and not the note's: 21 is the toc inside note 3. Block 1 occurs in
    // the body and a comment but in no note, hence null below.
    ASSERT_NE(note_containing_block(document, 21), nullptr);
    EXPECT_EQ(note_containing_block(document, 21)->id, 3u);
    EXPECT_EQ(note_containing_block(document, 1), nullptr);
}

TEST(NextNoteId, IsAboveTheLargestAndAtLeastTwo) {
    struct Case {
        std::vector<std::uint32_t> ids;
        std::optional<std::uint32_t> expected;
    };
    constexpr std::uint32_t top = std::numeric_limits<std::uint32_t>::max();
    // {0} would give 1 and is raised to 2. When the largest id is taken nothing lies above it, and
    // the expected answers are the lowest free number from 2 on: 4 beside 2 and 3, and 2 beside
    // top - 1.
    const Case cases[] = {
        {{}, 2},    {{0}, 2},         {{1, 7}, 8},         {{7, 1}, 8},
        {{top}, 2}, {{2, 3, top}, 4}, {{top - 1, top}, 2},
    };
    for (const Case& c : cases) {
        Document document;
        for (const std::uint32_t id : c.ids)
            document.notes.push_back(note(id, NoteKind::foot, {}));
        EXPECT_EQ(next_note_id(document), c.expected);
    }
}

TEST(BlockIds, ReserveNeverLowersAndNeverWraps) {
    constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        std::uint64_t next;
        std::uint64_t id;
        std::uint64_t after;
    };
    // The counter ends at the larger of itself and id + 1, held at top: 3 with id 5 gives 6, 9
    // with id 5 stays 9, and id top gives top where adding one would wrap to 0.
    const Case cases[] = {
        {9, 5, 9}, {3, 5, 6}, {0, 0, 1}, {3, top, top}, {top, 7, top}, {10, top - 1, top},
    };
    for (const Case& c : cases) {
        Document document;
        document.nextBlockId = c.next;
        EXPECT_EQ(reserve_block_id(document, c.id), c.next);
        EXPECT_EQ(document.nextBlockId, c.after) << c.next << " " << c.id;
    }

    Document document;
    document.nextBlockId = top - 1;
    EXPECT_EQ(take_block_id(document), top - 1);
    EXPECT_EQ(document.nextBlockId, top);
    // top serves as the mark that ids have run out, so it is never handed out itself.
    EXPECT_EQ(take_block_id(document), std::nullopt) << "saturated, not wrapped";
    EXPECT_EQ(document.nextBlockId, top);
}

Paragraph styled(std::uint64_t id, std::string style, std::vector<Inline> inlines = {}) {
    Paragraph p = paragraph(id, std::move(inlines));
    p.props.style = std::move(style);
    return p;
}

NoteRef ref_to(std::uint32_t id, NoteKind kind) {
    NoteRef ref;
    ref.id = id;
    ref.kind = kind;
    return ref;
}

Document notes_fixture(bool with_endnote_style) {
    Document document;
    if (with_endnote_style)
        document.styles.styles.push_back(
            new_style("EndnoteText", "endnote text", StyleKind::paragraph));
    document.notes.push_back(note(2, NoteKind::foot,
                                  {styled(50, "FootnoteText"),
                                   table(51, {row(52, {cell(53, {styled(54, "FootnoteText")})})}),
                                   styled(55, "Other")}));
    document.notes.push_back(note(3, NoteKind::end, {styled(56, "EndnoteText")}));
    document.notes.push_back(note(4, NoteKind::foot, {styled(57, "FootnoteText")}));
    // This reference sits in a text box that is a member of a group, the one place where a
    // reference to note 2 is expected to stay as it is.
    std::vector<Drawing> members = {
        new_text_box_drawing(61, 1, 1, {paragraph(62, {ref_to(2, NoteKind::foot)})})};
    document.body = {
        paragraph(1, {ref_to(2, NoteKind::foot), ref_to(4, NoteKind::foot)}),
        paragraph(2, {drawing_inline(new_text_box_drawing(
                          3, 1, 1, {paragraph(4, {ref_to(2, NoteKind::foot)})})),
                      drawing_inline(new_group_drawing(60, 1, 1, members))}),
    };
    document.comments.push_back(comment(1, "A", {paragraph(70, {ref_to(2, NoteKind::foot)})}));
    return document;
}

NoteKind ref_kind(const Paragraph& p, std::size_t index) {
    return std::get<NoteRef>(p.inlines[index]).kind;
}

TEST(ConvertNotes, ChangesKindsStylesAndReferences) {
    Document document = notes_fixture(true);
    // Note 3 is listed but is an endnote already, so only 2 comes back: the result names the notes
    // that changed.
    const std::uint32_t only[] = {2, 3};
    EXPECT_EQ(convert_notes(document, std::span<const std::uint32_t>(only), NoteKind::end),
              (std::vector<std::uint32_t>{2}));

    EXPECT_EQ(document.notes[0].kind, NoteKind::end);
    EXPECT_EQ(document.notes[2].kind, NoteKind::foot) << "not listed";
    EXPECT_EQ(find_paragraph(document, 50)->props.style, "EndnoteText");
    EXPECT_EQ(find_paragraph(document, 54)->props.style, "EndnoteText") << "inside a cell";
    EXPECT_EQ(find_paragraph(document, 55)->props.style, "Other");
    EXPECT_EQ(find_paragraph(document, 57)->props.style, "FootnoteText");

    const Paragraph& body = *find_paragraph(document, 1);
    EXPECT_EQ(ref_kind(body, 0), NoteKind::end);
    EXPECT_EQ(ref_kind(body, 1), NoteKind::foot);
    EXPECT_EQ(ref_kind(*find_paragraph(document, 4), 0), NoteKind::end) << "in a text box";
    EXPECT_EQ(ref_kind(*find_paragraph(document, 70), 0), NoteKind::end) << "in a comment";
    const auto& group = *std::get<Box<Drawing>>(find_paragraph(document, 2)->inlines[1]);
    const auto& member = std::get<Paragraph>(group.children[0].text->blocks[0]);
    EXPECT_EQ(ref_kind(member, 0), NoteKind::foot) << "group members are not entered";
}

TEST(ConvertNotes, WithoutTheTargetStyleOnlyKindsChange) {
    Document document = notes_fixture(false);
    EXPECT_EQ(convert_notes(document, std::nullopt, NoteKind::end),
              (std::vector<std::uint32_t>{2, 4}));
    // This fixture defines no EndnoteText style, so the paragraphs keep the old name and do not
    // point to a style the document lacks.
    EXPECT_EQ(find_paragraph(document, 50)->props.style, "FootnoteText");
    EXPECT_EQ(document.notes[2].kind, NoteKind::end);
}

TEST(ConvertNotes, NotesAlreadyOfTheKindChangeNothing) {
    Document document = notes_fixture(true);
    const Document before = document;
    const std::uint32_t endnote[] = {3};
    EXPECT_TRUE(
        convert_notes(document, std::span<const std::uint32_t>(endnote), NoteKind::end).empty());
    // Comparing whole documents also catches a stray change to styles or references, which the
    // empty result would not show.
    EXPECT_EQ(document, before);
}

TEST(PeopleForComments, OnePersonPerDistinctAuthor) {
    Document document;
    Person known;
    known.author = "Ann";
    known.providerId = "AD";
    known.userId = "ann@example";
    document.people.push_back(known);
    // Bob comments twice and counts once, the comment with no author gives nobody, and the order
    // follows the first comment of each, so Bob precedes Ann though she is already among the
    // people.
    document.comments = {comment(1, "Bob"), comment(2, ""), comment(3, "Ann"), comment(4, "Bob")};

    const std::vector<Person> people = people_for_comments(document);
    ASSERT_EQ(people.size(), 2u);
    EXPECT_EQ(people[0].author, "Bob");
    EXPECT_EQ(people[0].providerId, "None");
    EXPECT_EQ(people[0].userId, "Bob");
    // Ann's record is taken over whole, where a newly made one gets "None" as provider and the
    // author's name as user id.
    EXPECT_EQ(people[1], known);
}

} // namespace
} // namespace fennory::model
