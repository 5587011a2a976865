/*
 * Checks how paragraphs join, leave, indent, restart and continue lists, and how the labels shown
 * beside them are counted. A paragraph belongs to a list through its own numbering property or
 * through its style, and the number 0 opts it out of what the style gives. The tests read the
 * paragraph properties, the numbering definitions, the styles and the labels after a command, and
 * look into the inverse to see which of these it has to restore. Levels count from 0 to 8.
 */
#include "fennory/write/engine.hpp"
#include "handlers/list/list.hpp"
#include "support/fixtures.hpp"
#include "support/harness.hpp"

#include <gtest/gtest.h>

namespace fennory::write {
namespace {

using namespace fixtures;
using model::NumberingRef;
using model::Paragraph;

// Takes the position in the body, not the block id: in most tests here block 1 is at index 0.
// std::get throws if the block there is not a paragraph, for instance a table.
const Paragraph& body_paragraph(const DocState& state, std::size_t index) {
    return std::get<Paragraph>(state.document.body[index]);
}

// Sets the numbering on the paragraph itself, without a style, so clearing that property is enough
// to take it out of the list.
model::Paragraph listed(std::uint64_t id, std::uint32_t numId, std::uint8_t level) {
    model::Paragraph paragraph = text_paragraph(id, "item " + std::to_string(id));
    paragraph.props.numbering = NumberingRef{.numId = numId, .level = level};
    return paragraph;
}

// Lists 1 (bullets) and 2 (numbers) in the numbering of the document.
model::Document with_lists(model::BlockList body) {
    model::Document document = document_with(std::move(body));
    document.numbering.defs.push_back(model::bullet_list_instance(1));
    document.numbering.defs.push_back(model::numbered_list_instance(2));
    return document;
}

// Tells whether undoing the command also restores the list definitions. Only the last entry of the
// outer compound is looked at, and an inverse that is a single command counts as no. The test for
// an empty compound must come before back().
bool has_numbering_restore(const WriteCommand& inverse) {
    const auto* compound = std::get_if<Compound>(&inverse);
    return compound && !compound->commands.empty() &&
           std::holds_alternative<RestoreNumbering>(compound->commands.back());
}

TEST(ApplyList, JoinsAnAdjacentListOfTheSameKindOrMakesOne) {
    struct Case {
        std::string_view name;
        ListKind kind;
        std::uint32_t numId;
        bool created;
    };
    // The target stands between an item of list 1 and plain text. Bullets join list 1. Numbers do
    // not take list 2, although it is defined with numbers, because no neighbour belongs to it;
    // the next free number is 3.
    const Case cases[] = {
        {"bullets join the bullet list before", ListKind::bullet, 1, false},
        {"numbers beside bullets make a new list", ListKind::decimal, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model::Paragraph target = text_paragraph(2, "target");
        // A paragraph that already has a style must keep it; only plain paragraphs take
        // "ListParagraph", as the next test shows.
        target.props.style = "Heading1";
        DocState state = load(with_lists({listed(1, 1, 0), target, text_paragraph(3, "after")}));
        const auto applied = expect_undoable(state, ApplyList{.blocks = {2}, .kind = c.kind});
        ASSERT_TRUE(applied);
        EXPECT_EQ(body_paragraph(state, 1).props.numbering,
                  (NumberingRef{.numId = c.numId, .level = 0}));
        EXPECT_EQ(body_paragraph(state, 1).props.style, "Heading1");
        // Joining a list leaves the definitions alone, so neither the inverse nor the patch may
        // mention numbering. A new list must appear in both.
        EXPECT_EQ(has_numbering_restore(applied->inverse), c.created);
        EXPECT_EQ(applied->patch.numbering.has_value(), c.created);
    }
}

TEST(ApplyList, PlainParagraphsTakeTheListParagraphStyle) {
    model::Document document = document_with({text_paragraph(1, "lone")});
    // Removing the style makes the command change three things at once: the paragraph, the styles
    // and the list definitions.
    std::erase_if(document.styles.styles,
                  [](const model::Style& s) { return s.id == "ListParagraph"; });
    DocState state = load(document);
    const auto applied = expect_undoable(state, ApplyList{.blocks = {1}, .kind = ListKind::bullet});
    ASSERT_TRUE(applied);
    EXPECT_EQ(body_paragraph(state, 0).props.style, "ListParagraph");
    ASSERT_TRUE(model::find_style(state.document.styles, "ListParagraph"));
    // The inverse is nested in the order it is checked here: an inner compound restores the
    // paragraph and then the styles, and the numbering comes last in the outer one.
    const auto& outer = std::get<Compound>(applied->inverse).commands;
    ASSERT_EQ(outer.size(), 2u);
    const auto& inner = std::get<Compound>(outer[0]).commands;
    ASSERT_EQ(inner.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<RestoreParagraphProps>(inner[0]));
    EXPECT_TRUE(std::holds_alternative<RestoreStyles>(inner[1]));
    EXPECT_TRUE(std::holds_alternative<RestoreNumbering>(outer[1]));
}

TEST(ApplyList, NoneLeavesTheListTheWayItCame) {
    model::Document document = with_lists({listed(1, 2, 0), text_paragraph(2, "styled")});
    model::Style numbered = model::new_style("Numbered", "Numbered", model::StyleKind::paragraph);
    // Paragraph 2 is in list 2 only through this style and has no numbering of its own, unlike
    // paragraph 1.
    numbered.paragraph.numbering = NumberingRef{.numId = 2, .level = 1};
    numbered.custom = true;
    document.styles.styles.push_back(numbered);
    std::get<Paragraph>(document.body[1]).props.style = "Numbered";
    DocState state = load(document);
    ASSERT_TRUE(expect_undoable(state, ApplyList{.blocks = {1, 2}, .kind = ListKind::none}));
    EXPECT_FALSE(body_paragraph(state, 0).props.numbering);
    // Clearing the property would not help here, since the style would still number the paragraph.
    // List number 0 is written instead to override the style, and list_membership must then report
    // no list.
    EXPECT_EQ(body_paragraph(state, 1).props.numbering, (NumberingRef{.numId = 0, .level = 0}));
    EXPECT_FALSE(list_membership(state.document, body_paragraph(state, 1).props));
}

TEST(ListCommands, IndentBackspaceRestartAndContinue) {
    // Block ids run from 1 to 6 in order, so block n is at index n - 1. Blocks 1, 2, 4 and 6 are
    // in list 2, block 5 is in list 1 and block 3 is plain.
    DocState state = load(with_lists({listed(1, 2, 7), listed(2, 2, 1), text_paragraph(3, "plain"),
                                      listed(4, 2, 0), listed(5, 1, 0), listed(6, 2, 0)}));
    const auto indented = expect_undoable(state, IndentList{.blocks = {1, 2, 3}, .delta = 3});
    ASSERT_TRUE(indented);
    // Levels are clamped at both ends: 7 + 3 gives 8 rather than 10, and further down 4 - 9 gives
    // 0.
    EXPECT_EQ(body_paragraph(state, 0).props.numbering->level, 8);
    EXPECT_EQ(body_paragraph(state, 1).props.numbering->level, 4);
    // Only two paragraphs are restored, because the plain one was passed over without an error.
    EXPECT_EQ(std::get<RestoreParagraphProps>(indented->inverse).items.size(), 2u);
    ASSERT_TRUE(expect_undoable(state, IndentList{.blocks = {2}, .delta = -9}));
    EXPECT_EQ(body_paragraph(state, 1).props.numbering->level, 0);

    // Restarting at block 4 makes a new list and moves the later item 6 into it as well, past the
    // bullet between them. Item 1, which comes before, stays in list 2.
    const auto restarted = expect_undoable(state, RestartList{.block = 4, .start = 5});
    ASSERT_TRUE(restarted);
    EXPECT_TRUE(has_numbering_restore(restarted->inverse));
    const std::uint32_t fresh = body_paragraph(state, 3).props.numbering->numId;
    EXPECT_NE(fresh, 2u);
    EXPECT_EQ(body_paragraph(state, 5).props.numbering->numId, fresh);
    EXPECT_EQ(body_paragraph(state, 0).props.numbering->numId, 2u);
    // The start value is set on level 0 of the new list, the level of block 4.
    EXPECT_EQ(model::find_instance_level(state.document.numbering, fresh, 0)->start, 5u);

    // Undoes the split by hand: blocks 4 and 6 go back to list 2, the list in use before block 4.
    // Only paragraph properties are restored by the inverse, so no definition changes here.
    const auto continued = expect_undoable(state, ContinueList{.block = 4});
    ASSERT_TRUE(continued);
    EXPECT_TRUE(std::holds_alternative<RestoreParagraphProps>(continued->inverse));
    EXPECT_EQ(body_paragraph(state, 3).props.numbering->numId, 2u);
    EXPECT_EQ(body_paragraph(state, 5).props.numbering->numId, 2u);

    // Backspace takes the item out of the list but keeps its text where it was: the left indent is
    // copied from level 0 of list 2, with 0 if the level has none, and the first line is set flush
    // with it.
    ASSERT_TRUE(expect_undoable(state, ListBackspace{.block = 4}));
    const auto& props = body_paragraph(state, 3).props;
    EXPECT_FALSE(props.numbering);
    const model::Level* level = model::find_instance_level(state.document.numbering, 2, 0);
    EXPECT_EQ(props.indent,
              (model::Indent{.left = level->indent ? level->indent->left.value_or(0) : 0,
                             .right = std::nullopt,
                             .firstLine = 0,
                             .hanging = std::nullopt}));
}

TEST(ListCommands, RefusalsChangeNothing) {
    // List number 0 means opted out, so this paragraph must be refused as if it had no numbering.
    model::Paragraph opted_out = text_paragraph(3, "out");
    opted_out.props.numbering = NumberingRef{.numId = 0, .level = 0};
    model::Document document =
        with_lists({listed(1, 2, 0), text_paragraph(2, "plain"), opted_out, listed(4, 2, 5)});
    // Index 1 is list 2. It keeps levels 0 to 2, so block 4 at level 5 points to a level that is
    // gone.
    document.numbering.defs[1].levels.resize(3);
    // Block 50 exists only in a header, outside the body.
    document.sections.back().headers.default_ = model::BlockList{text_paragraph(50, "Header")};
    struct Case {
        std::string_view name;
        WriteCommand command;
        std::string_view text;
    };
    // One unknown id refuses the whole command, even beside the valid block 1. The empty
    // ApplyNumbering lacks both paragraphs and levels and reports the paragraphs, so that check
    // comes first.
    const Case cases[] = {
        {"backspace on a plain paragraph", ListBackspace{.block = 2},
         "invalid command: block 2 is not a list item"},
        {"backspace after opting out", ListBackspace{.block = 3},
         "invalid command: block 3 is not a list item"},
        {"restart unnumbered", RestartList{.block = 2}, "invalid command: block 2 is not numbered"},
        {"restart a missing level", RestartList{.block = 4},
         "invalid command: list 2 has no level 5"},
        {"continue the first list", ContinueList{.block = 1},
         "invalid command: no previous list to continue"},
        {"bullets in a header", ApplyList{.blocks = {50}, .kind = ListKind::bullet},
         "unknown block 50"},
        {"an unknown paragraph", IndentList{.blocks = {1, 99}, .delta = 1}, "unknown block 99"},
        {"no items", ApplyNumbering{}, "invalid command: no paragraphs"},
        {"nothing to number with", ApplyNumbering{.items = {{1, 0}}},
         "invalid command: no levels, preset or format"},
        {"ten levels", ApplyNumbering{.levels = std::vector<model::Level>(10), .items = {{1, 0}}},
         "invalid command: a list needs 1 to 9 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = load(document);
        expect_refused(state, c.command, c.text);
    }
    DocState state = load(document);
    // The header paragraph that could not be given bullets is accepted when the kind is none.
    ASSERT_TRUE(expect_undoable(state, ApplyList{.blocks = {50}, .kind = ListKind::none}));
}

TEST(ApplyNumbering, MakesANewListEachTime) {
    DocState state =
        load(with_lists({text_paragraph(1, "one"), listed(2, 2, 0), text_paragraph(3, "three")}));
    // The format is for level 2, whose own counter is written %3 because the placeholders count
    // from 1. Its indent is left out so that the default of that level has to fill it in.
    model::Level format = model::filler_level(2);
    format.text = "(%3)";
    format.indent = std::nullopt;
    const auto first =
        expect_undoable(state, ApplyNumbering{.format = format, .items = {{1, 2}, {3, 12}}});
    ASSERT_TRUE(first);
    // A copy, so the number of the first list is still at hand after the second command.
    const auto ref = body_paragraph(state, 0).props.numbering;
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->level, 2);
    // Block 3 asked for level 12 and gets 8, the deepest one.
    EXPECT_EQ(body_paragraph(state, 2).props.numbering->level, 8);
    const model::NumberingDef* made =
        model::find_numbering_instance(state.document.numbering, ref->numId);
    ASSERT_TRUE(made);
    // One format still yields a full list of nine levels: level 2 takes the given text, and level
    // 0 equals the default numbered list.
    ASSERT_EQ(made->levels.size(), 9u);
    EXPECT_EQ(made->levels[2].text, "(%3)");
    const auto defaults = model::numbered_list_instance(1).levels;
    EXPECT_EQ(made->levels[2].indent, defaults[2].indent);
    EXPECT_EQ(made->levels[0], defaults[0]);

    const auto second = expect_undoable(
        state, ApplyNumbering{.preset = model::ListPreset::outlineDecimal, .items = {{2, 0}}});
    ASSERT_TRUE(second);
    // Block 2 was already in list 2, yet it gets a list of its own with the next number instead of
    // joining one.
    EXPECT_EQ(body_paragraph(state, 1).props.numbering->numId, ref->numId + 1);
    EXPECT_TRUE(has_numbering_restore(second->inverse));
}

TEST(ApplyNumbering, LevelStylesCarryTheNumbering) {
    model::Paragraph heading = text_paragraph(1, "heading");
    heading.props.style = "Heading2";
    DocState state = load(document_with({heading, text_paragraph(2, "body")}));
    std::vector<model::Level> levels = model::numbered_list_instance(1).levels;
    // Level 1 is tied to a style that exists and level 3 to one that does not. The unknown name
    // must not make the command fail.
    levels[1].style = "Heading2";
    levels[3].style = "NotAStyle";
    ASSERT_TRUE(
        expect_undoable(state, ApplyNumbering{.levels = levels, .items = {{1, 4}, {2, 1}}}));
    // The numbering is written to the style, at the level that names it, so paragraphs with that
    // style need none of their own.
    const model::Style* linked = model::find_style(state.document.styles, "Heading2");
    ASSERT_TRUE(linked->paragraph.numbering);
    EXPECT_EQ(linked->paragraph.numbering->level, 1);
    // Block 1 asked for level 4 but already has the style "Heading2", which stands for level 1, so
    // the style decides and no direct numbering is set. Block 2 asked for level 1 and is given the
    // style instead.
    EXPECT_FALSE(body_paragraph(state, 0).props.numbering);
    EXPECT_EQ(body_paragraph(state, 0).props.style, "Heading2");
    EXPECT_EQ(body_paragraph(state, 1).props.style, "Heading2");
    EXPECT_FALSE(body_paragraph(state, 1).props.numbering);
}

// Enter, Backspace and the block commands relabel only the lists of the
// paragraphs they touch, each from its first member; the harness holds
// every step's labels to a count of the whole document, and the patch
// sends the paragraphs whose label came, went or changed.
TEST(ListLabels, BlockCommandsRelabelTheListsTheyTouch) {
    // This paragraph is numbered only through its style, which shows that relabelling also reaches
    // members without numbering of their own. The style is added to the document in the loop
    // before it is loaded.
    model::Paragraph styled = text_paragraph(7, "styled");
    styled.props.style = "Numbered";
    const auto numbered = [](std::int64_t id, std::uint32_t numId) {
        model::ParagraphProperties props;
        props.numbering = NumberingRef{.numId = numId, .level = 0};
        return NewBlock{NewParagraph{.id = id, .props = props, .inlines = {run("new")}}};
    };
    struct Case {
        std::string_view name;
        WriteCommand command;
        // The labels of the body afterwards, in document order.
        std::vector<std::pair<std::uint64_t, std::string>> labels;
        // Paragraphs the patch must send for their labels.
        std::vector<std::uint64_t> sent;
    };
    // Before a command the labels are 1 to 3 for blocks 1, 2 and 3, then 4 for 13 in the table
    // cell, 5 for 6, a bullet for 4 and 6 for 7. Splitting block 2 gives the new block 40 the
    // label 3, so 3, 13, 6 and 7 each move up by one and have to be sent. Deleting table 10 takes
    // 13 away, and only 6 and 7 move down.
    const Case cases[] = {
        {"Enter in an item numbers the rest on",
         SplitParagraph{.block = 2, .offset = 2, .newId = 40},
         {{1, "1."},
          {2, "2."},
          {40, "3."},
          {3, "4."},
          {13, "5."},
          {6, "6."},
          {4, "\u2022"},
          {7, "7."}},
         {3, 13, 6, 7}},
        {"Enter in plain text relabels nothing",
         SplitParagraph{.block = 5, .offset = 1, .newId = 40},
         {{1, "1."}, {2, "2."}, {3, "3."}, {13, "4."}, {6, "5."}, {4, "\u2022"}, {7, "6."}},
         {}},
        {"Backspace joins an item to the one before",
         JoinWithPrevious{.block = 3},
         {{1, "1."}, {2, "2."}, {13, "3."}, {6, "4."}, {4, "\u2022"}, {7, "5."}},
         {13, 6, 7}},
        {"the first item deleted",
         DeleteBlocks{.ids = {1}},
         {{2, "1."}, {3, "2."}, {13, "3."}, {6, "4."}, {4, "\u2022"}, {7, "5."}},
         {2, 3, 13, 6, 7}},
        {"the table of an item deleted",
         DeleteBlocks{.ids = {10}},
         {{1, "1."}, {2, "2."}, {3, "3."}, {6, "4."}, {4, "\u2022"}, {7, "5."}},
         {6, 7}},
        {"plain text replaced by an item",
         ReplaceBlocks{.ids = {5}, .blocks = {numbered(41, 2)}},
         {{1, "1."},
          {2, "2."},
          {3, "3."},
          {41, "4."},
          {13, "5."},
          {6, "6."},
          {4, "\u2022"},
          {7, "7."}},
         {13, 6, 7}},
        {"an item moved to the bullets",
         ReplaceBlocks{.ids = {2}, .blocks = {numbered(42, 1)}},
         {{1, "1."}, {42, "\u2022"}, {3, "2."}, {13, "3."}, {6, "4."}, {4, "\u2022"}, {7, "5."}},
         {3, 13, 6, 7}},
        {"an item in a cell split",
         SplitParagraph{.block = 13, .offset = 1, .newId = 43},
         {{1, "1."},
          {2, "2."},
          {3, "3."},
          {13, "4."},
          {43, "5."},
          {6, "6."},
          {4, "\u2022"},
          {7, "7."}},
         {6, 7}},
        {"blocks put in at the start",
         InsertBlocks{.after = std::nullopt,
                      .parent = std::nullopt,
                      .blocks = {numbered(44, 2), numbered(45, 1)}},
         {{44, "1."},
          {45, "\u2022"},
          {1, "2."},
          {2, "3."},
          {3, "4."},
          {13, "5."},
          {6, "6."},
          {4, "\u2022"},
          {7, "7."}},
         {1, 2, 3, 13, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ids are out of order on purpose of the check: labels are compared in document order,
        // in which 4 comes after 6, and the plain block 5 and the table stand between members of
        // list 2.
        model::Document document = with_lists({listed(1, 2, 0), listed(2, 2, 0), listed(3, 2, 0),
                                               text_paragraph(5, "plain"),
                                               table(10, {row(11, {cell(12, {listed(13, 2, 0)})})}),
                                               listed(6, 2, 0), listed(4, 1, 0), styled});
        model::Style style = model::new_style("Numbered", "Numbered", model::StyleKind::paragraph);
        style.paragraph.numbering = NumberingRef{.numId = 2, .level = 0};
        style.custom = true;
        document.styles.styles.push_back(style);
        DocState state = load(document);
        const auto applied = expect_undoable(state, c.command);
        ASSERT_TRUE(applied);
        std::vector<std::pair<std::uint64_t, std::string>> labels;
        // The walk also enters table cells, which is how 13 is found. Paragraphs without a label
        // have no entry in the map and are left out.
        for (const Paragraph& paragraph : model::paragraphs_in(state.document.body))
            if (const auto label = state.list_labels.find(paragraph.id);
                label != state.list_labels.end())
                labels.emplace_back(paragraph.id, label->second);
        EXPECT_EQ(labels, c.labels);
        // The listed ids must be among those sent, but others may be too, such as the block that
        // was split. Block 4 is the exception: its bullet never changes, not even when another
        // bullet is put in before it, so it must not be sent.
        const std::vector<std::uint64_t> sent = sent_ids(applied->patch);
        for (const std::uint64_t id : c.sent)
            EXPECT_NE(std::ranges::find(sent, id), sent.end()) << id;
        EXPECT_EQ(std::ranges::find(sent, 4), sent.end()) << "the bullets keep their label";
    }
}

} // namespace
} // namespace fennory::write
