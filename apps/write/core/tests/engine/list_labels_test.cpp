#include "fennory/write/engine.hpp"
#include "support/fixtures.hpp"
#include "support/harness.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fennory::write {
namespace {

using namespace fixtures;
using model::NumberingRef;
using model::Paragraph;

using Labels = std::vector<std::pair<std::uint64_t, std::string>>;

model::Level level(model::NumberFormat kind, std::string text) {
    return model::Level{.kind = kind, .text = std::move(text)};
}

// Instances 1 and 2 share abstract 0 (1., 1.1, a)), instance 2 starting
// again at 1; instance 3 counts alone (1.); instance 4's abstract 1 never
// restarts its second level (1., 1.1, then 2.2 after 2.).
model::Numbering numbering() {
    using model::NumberFormat;
    const std::vector<model::Level> outline = {level(NumberFormat::decimal, "%1."),
                                               level(NumberFormat::decimal, "%1.%2"),
                                               level(NumberFormat::lowerLetter, "%3)")};
    std::vector<model::Level> running = outline;
    running[1].restart = 0;
    model::Numbering numbering;
    numbering.abstracts = {{.id = 0, .levels = outline}, {.id = 1, .levels = running}};
    numbering.defs = {
        {.id = 1, .abstractId = 0, .overrides = {}, .levels = outline},
        {.id = 2, .abstractId = 0, .overrides = {{.level = 0, .start = 1}}, .levels = outline},
        {.id = 3, .abstractId = std::nullopt, .overrides = {}, .levels = {outline[0]}},
        {.id = 4, .abstractId = 1, .overrides = {}, .levels = running},
    };
    return numbering;
}

Paragraph item(std::uint64_t id, std::uint32_t numId, std::uint8_t level = 0) {
    Paragraph paragraph = text_paragraph(id, "item " + std::to_string(id));
    paragraph.props.numbering = NumberingRef{.numId = numId, .level = level};
    return paragraph;
}

model::Document numbered(model::BlockList body) {
    model::Document document = document_with(std::move(body));
    document.numbering = numbering();
    document.nextBlockId = 100;
    return document;
}

// The end of a paragraph, where Enter makes the next item.
SplitParagraph enter(std::uint64_t block) {
    return SplitParagraph{.block = block,
                          .offset =
                              static_cast<std::uint32_t>(("item " + std::to_string(block)).size()),
                          .newId = 40};
}

Labels body_labels(const DocState& state) {
    Labels labels;
    for (const Paragraph& paragraph : model::paragraphs_in(state.document.body))
        if (const auto label = state.list_labels.find(paragraph.id);
            label != state.list_labels.end())
            labels.emplace_back(paragraph.id, label->second);
    return labels;
}

// Enter and Backspace in each kind of list: the labels afterwards, and the
// paragraphs of other lists, which the step leaves alone and the patch does
// not send. The harness holds the labels and the kept members of every
// list, after the step, its undo and its redo, to a count of the whole
// document, so a count that stops too early or starts from the wrong
// counters fails there.
TEST(ListLabels, EnterAndBackspaceCountOnFromTheChangedItem) {
    const model::BlockList outline = {item(1, 1),    item(2, 1, 1), item(3, 1, 2), item(4, 1, 2),
                                      item(5, 1, 1), item(6, 1),    item(7, 1, 1)};
    const model::BlockList restarted = {item(1, 1), item(2, 1), item(3, 2), item(4, 2), item(5, 1)};
    const model::BlockList running = {item(1, 4), item(2, 4, 1), item(3, 4), item(4, 4, 1),
                                      item(5, 4, 1)};
    const model::BlockList interleaved = {item(1, 1), item(2, 3), item(3, 1),
                                          item(4, 3), item(5, 1), item(6, 3)};
    const model::BlockList across = {
        item(1, 1), table(10, {row(11, {cell(12, {item(13, 1), item(14, 1)})})}), item(2, 1)};
    struct Case {
        std::string_view name;
        model::BlockList body;
        WriteCommand command;
        Labels labels;
        std::vector<std::uint64_t> untouched;
    };
    const Case cases[] = {
        {"Enter at the third level",
         outline,
         enter(3),
         {{1, "1."},
          {2, "1.1"},
          {3, "a)"},
          {40, "b)"},
          {4, "c)"},
          {5, "1.2"},
          {6, "2."},
          {7, "2.1"}},
         {1, 2, 5, 6, 7}},
        {"Backspace joins the second level into the first",
         outline,
         JoinWithPrevious{.block = 2},
         {{1, "1."}, {3, "a)"}, {4, "b)"}, {5, "1.1"}, {6, "2."}, {7, "2.1"}},
         {6, 7}},
        {"Enter before a list that starts again",
         restarted,
         enter(2),
         {{1, "1."}, {2, "2."}, {40, "3."}, {3, "1."}, {4, "2."}, {5, "3."}},
         {1, 3, 4, 5}},
        {"Backspace into the first item of a list that starts again",
         restarted,
         JoinWithPrevious{.block = 3},
         {{1, "1."}, {2, "2."}, {4, "1."}, {5, "2."}},
         {1}},
        {"Enter at a level that never restarts",
         running,
         enter(2),
         {{1, "1."}, {2, "1.1"}, {40, "1.2"}, {3, "2."}, {4, "2.3"}, {5, "2.4"}},
         {1, 3}},
        {"Backspace at a level that never restarts",
         running,
         JoinWithPrevious{.block = 2},
         {{1, "1."}, {3, "2."}, {4, "2.1"}, {5, "2.2"}},
         {3}},
        {"Enter in one of two interleaved lists",
         interleaved,
         enter(1),
         {{1, "1."}, {40, "2."}, {2, "1."}, {3, "3."}, {4, "2."}, {5, "4."}, {6, "3."}},
         {2, 4, 6}},
        {"Backspace in the other",
         interleaved,
         JoinWithPrevious{.block = 2},
         {{1, "1."}, {3, "2."}, {4, "1."}, {5, "3."}, {6, "2."}},
         {3, 5}},
        {"Enter before a table the list runs through",
         across,
         enter(1),
         {{1, "1."}, {40, "2."}, {13, "3."}, {14, "4."}, {2, "5."}},
         {}},
        {"Enter in the table",
         across,
         enter(13),
         {{1, "1."}, {13, "2."}, {40, "3."}, {14, "4."}, {2, "5."}},
         {1}},
        {"Backspace in the table",
         across,
         JoinWithPrevious{.block = 14},
         {{1, "1."}, {13, "2."}, {2, "3."}},
         {1}},
        {"the items after a table deleted",
         across,
         DeleteBlocks{.ids = {10}},
         {{1, "1."}, {2, "2."}},
         {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = load(numbered(c.body));
        const auto applied = expect_undoable(state, c.command);
        ASSERT_TRUE(applied);
        EXPECT_EQ(body_labels(state), c.labels);
        const std::vector<std::uint64_t> sent = sent_ids(applied->patch);
        for (const std::uint64_t id : c.untouched)
            EXPECT_EQ(std::ranges::find(sent, id), sent.end()) << id << " is sent";
    }
}

// The items after the changed one in a long list move on by one label and
// nothing else: the patch names them by id in `labels`, not whole in
// `replaced`, whichever way the step goes. An item whose text the step
// changed as well is sent whole, with its label, and not named again.
TEST(ListLabels, ItemsRelabelledAloneAreNamedNotSent) {
    model::BlockList body;
    for (std::uint64_t id = 1; id <= 30; ++id)
        body.push_back(item(id, 1));
    const auto ids = [](std::uint64_t from, std::uint64_t to) {
        std::vector<std::uint64_t> out;
        for (std::uint64_t id = from; id <= to; ++id)
            out.push_back(id);
        return out;
    };
    const auto typed_and_split = [] {
        Compound both;
        both.commands.push_back(InsertText{.block = 10, .offset = 0, .text = "x"});
        both.commands.push_back(enter(3));
        return both;
    };
    struct Sent {
        std::vector<std::uint64_t> replaced;
        std::vector<std::uint64_t> labels;
    };
    struct Case {
        std::string_view name;
        WriteCommand command;
        // The step, its undo and its redo; an undo or redo may send a
        // paragraph it put back in `inserted`.
        Sent steps[3];
    };
    std::vector<std::uint64_t> after_ten = ids(4, 9);
    for (const std::uint64_t id : ids(11, 30))
        after_ten.push_back(id);
    const Case cases[] = {
        {"Enter at the third item",
         enter(3),
         {{{3}, ids(4, 30)}, {{}, ids(4, 30)}, {{}, ids(4, 30)}}},
        {"Backspace at the fourth",
         JoinWithPrevious{.block = 4},
         {{{3}, ids(5, 30)}, {{}, ids(5, 30)}, {{}, ids(5, 30)}}},
        {"text typed in the tenth item and Enter at the third",
         typed_and_split(),
         {{{3, 10}, after_ten}, {{10}, after_ten}, {{10}, after_ten}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = load(numbered(body));
        WriteCommand command = c.command;
        for (std::size_t step = 0; step < 3; ++step) {
            SCOPED_TRACE(step);
            auto applied = apply_command(state, command);
            ASSERT_TRUE(applied) << applied.error().text();
            std::vector<std::uint64_t> replaced = applied->patch.replaced;
            std::vector<std::uint64_t> labels = applied->patch.labels;
            std::ranges::sort(replaced);
            std::ranges::sort(labels);
            EXPECT_EQ(replaced, c.steps[step].replaced);
            EXPECT_EQ(labels, c.steps[step].labels);
            command = std::move(applied->inverse);
        }
    }
}

// Numbered paragraphs of a header and a note count in no list of the body:
// Enter in them or beside them leaves the body's labels as they were.
TEST(ListLabels, HeadersAndNotesCountApart) {
    model::Document document = numbered({item(1, 1), item(2, 1), item(3, 1)});
    model::normalize_sections(document);
    document.sections.back().headers.default_ = model::BlockList{item(50, 1), item(51, 1)};
    document.notes.push_back(note(1, {item(60, 1)}));
    struct Case {
        std::string_view name;
        WriteCommand command;
        Labels labels;
    };
    const Case cases[] = {
        {"Enter in the header", enter(50), {{1, "1."}, {2, "2."}, {3, "3."}}},
        {"Backspace in the header",
         JoinWithPrevious{.block = 51},
         {{1, "1."}, {2, "2."}, {3, "3."}}},
        {"Enter in the note", enter(60), {{1, "1."}, {2, "2."}, {3, "3."}}},
        {"Enter in the body", enter(1), {{1, "1."}, {40, "2."}, {2, "3."}, {3, "4."}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = load(document);
        ASSERT_TRUE(expect_undoable(state, c.command));
        EXPECT_EQ(body_labels(state), c.labels);
        for (const std::uint64_t id : {50, 51, 60})
            EXPECT_FALSE(state.list_labels.contains(id)) << id;
    }
}

// A table of contents and a REF field with \n show the label the item has
// after the step, the same the page is sent.
TEST(ListLabels, TablesOfContentsAndNumberReferencesFollowTheStep) {
    Paragraph heading = item(3, 1);
    heading.props.style = "Heading1";
    heading.inlines.insert(heading.inlines.begin(), model::BookmarkStart{.id = 1, .name = "third"});
    heading.inlines.push_back(model::BookmarkEnd{.id = 1});
    const Paragraph reference =
        paragraph(8, {model::Field{.kind = model::field::Ref{.bookmark = "third", .number = true},
                                   .cached = "old"}});
    DocState state = load(numbered({item(1, 1), item(2, 1), heading, reference}));
    ASSERT_TRUE(expect_undoable(state, InsertToc{.after = 8, .newId = -5}));
    ASSERT_TRUE(expect_undoable(state, enter(1)));
    EXPECT_EQ(state.list_labels.at(3), "4.");
    const WriteCommand update = UpdateFields{.refresh = FieldRefresh{}};
    ASSERT_TRUE(expect_undoable(state, update));
    const auto& field = std::get<model::Field>(
        std::get<Paragraph>(*model::find_block(state.document, 8)).inlines.front());
    EXPECT_EQ(field.cached, "4");
    const model::Toc* toc = nullptr;
    for (const model::Block& block : state.document.body)
        if (const auto* found = std::get_if<model::Toc>(&block)) toc = found;
    ASSERT_TRUE(toc);
    ASSERT_EQ(toc->entries.size(), 1u);
    EXPECT_EQ(toc->entries[0].text, "4. item 3");
}

} // namespace
} // namespace fennory::write
