/*
 * Checks how the commands that set or remove a hyperlink rewrite the inlines of one paragraph. A
 * test loads a small document, runs a command through the harness and compares the resulting runs,
 * the ids in the patch or the shape of the inverse. The state still holds the change when
 * expect_undoable returns, so the checks on the result can follow directly. Refused commands are
 * matched by their message.
 */
#include "fennory/write/engine.hpp"
#include "support/fixtures.hpp"
#include "support/harness.hpp"

#include <gtest/gtest.h>

namespace fennory::write {
namespace {

using namespace fixtures;
using model::Inline;

model::Hyperlink to_url(std::string url) {
    return model::Hyperlink{
        .target = model::UrlTarget{std::move(url)}, .tooltip = std::nullopt, .field = false};
}

// Builds the run a link command should leave behind. The link alone is not enough: the run must
// also carry the "Hyperlink" style to compare equal.
model::Run linked(std::string text, const model::Hyperlink& link,
                  std::optional<std::string> style = "Hyperlink") {
    model::Run result = run(std::move(text));
    result.link = link;
    result.style = std::move(style);
    return result;
}

// The block must exist, since the lookup result is used without a test. The reference points into
// the state's document, so fetch it again after another command.
const std::vector<Inline>& inlines_of(DocState& state, std::uint64_t id) {
    return model::find_paragraph(state.document, id)->inlines;
}

TEST(Hyperlinks, LinkAndUnlinkARange) {
    const model::Hyperlink site = to_url("https://example.org");
    struct Case {
        std::string_view name;
        WriteCommand command;
        std::vector<Inline> result;
    };
    const Case cases[] = {
        {"a range is linked in place",
         SetHyperlink{.block = 1, .from = 0, .to = 4, .link = site},
         {linked("link", site), run(" text")}},
        {"a text replaces the range",
         SetHyperlink{.block = 1, .from = 5, .to = 9, .link = site, .text = "site"},
         {run("link "), linked("site", site)}},
        {"a text at a point is inserted",
         SetHyperlink{.block = 1, .from = 9, .to = 9, .link = site, .text = "!"},
         {run("link text"), linked("!", site)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case, because the offsets count on the nine characters of "link
        // text".
        DocState state = load(document_with({text_paragraph(1, "link text")}));
        expect_json_round_trip(c.command);
        const auto applied = expect_undoable(state, c.command);
        ASSERT_TRUE(applied);
        EXPECT_EQ(inlines_of(state, 1), c.result);
        EXPECT_EQ(sent_ids(applied->patch), (std::vector<std::uint64_t>{1}));
    }

    DocState state = load(document_with({text_paragraph(1, "link text")}));
    // Links all nine characters first, so that unlinking 5..9 has to split one run: "link " keeps
    // link and style, "text" loses both.
    ASSERT_TRUE(apply_command(state, SetHyperlink{.block = 1, .from = 0, .to = 9, .link = site}));
    const WriteCommand unlink = RemoveHyperlink{.block = 1, .from = 5, .to = 9};
    expect_json_round_trip(unlink);
    ASSERT_TRUE(expect_undoable(state, unlink));
    EXPECT_EQ(inlines_of(state, 1), (std::vector<Inline>{linked("link ", site), run("text")}));
}

TEST(Hyperlinks, AReplacedRangeKeepsOneSidedMarksOutsideTheLink) {
    const model::Hyperlink site = to_url("https://example.org");
    // A bookmark begun before the range ends inside it.
    DocState state =
        load(document_with({paragraph(1, {model::BookmarkStart{.id = 1, .name = "B"}, run("abc"),
                                          model::BookmarkEnd{.id = 1}, run("def")})}));
    // A bookmark mark takes one offset, like a character: the start is at 0, "abc" at 1 to 3, the
    // end at 4 and "def" from 5. So 2..5 covers "bc" and the bookmark end. That end is kept, ahead
    // of the new text, because its start lies outside the range and would otherwise lose its
    // partner.
    ASSERT_TRUE(expect_undoable(
        state, SetHyperlink{.block = 1, .from = 2, .to = 5, .link = site, .text = "XY"}));
    EXPECT_EQ(inlines_of(state, 1),
              (std::vector<Inline>{model::BookmarkStart{.id = 1, .name = "B"}, run("a"),
                                   model::BookmarkEnd{.id = 1}, linked("XY", site), run("def")}));
}

TEST(Hyperlinks, AMissingHyperlinkStyleIsAddedAndUndone) {
    model::Document document = document_with({text_paragraph(1, "link text")});
    // Without the style in the document, the command has to add it along with the link.
    std::erase_if(document.styles.styles,
                  [](const model::Style& style) { return style.id == "Hyperlink"; });
    DocState state = load(std::move(document));
    const auto applied = expect_undoable(
        state, SetHyperlink{.block = 1, .from = 0, .to = 4, .link = to_url("https://a")});
    ASSERT_TRUE(applied);
    ASSERT_TRUE(model::find_style(state.document.styles, "Hyperlink"));
    // The inverse is nested: a compound with one command comes first, then RestoreStyles for the
    // added style. The size is asserted before the entries are indexed.
    const auto& outer = std::get<Compound>(applied->inverse).commands;
    ASSERT_EQ(outer.size(), 2u);
    EXPECT_EQ(std::get<Compound>(outer[0]).commands.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<RestoreStyles>(outer[1]));
    EXPECT_TRUE(applied->patch.styles);
}

TEST(Hyperlinks, RefusalsChangeNothing) {
    struct Case {
        std::string_view name;
        WriteCommand command;
        std::string_view text;
    };
    // The paragraph has nine characters, so offset 9 is still valid and 10 is not. An empty text
    // at a point counts as no text, and an address of spaces as no address.
    const Case cases[] = {
        {"unlinking nothing", RemoveHyperlink{.block = 1, .from = 3, .to = 3},
         "invalid command: nothing to link"},
        {"an empty text at a point",
         SetHyperlink{.block = 1, .from = 3, .to = 3, .link = to_url("https://a"), .text = ""},
         "invalid command: nothing to link"},
        {"a line feed in the text",
         SetHyperlink{.block = 1, .from = 0, .to = 1, .link = to_url("https://a"), .text = "a\nb"},
         "invalid command: text must not contain line feeds"},
        {"an address of spaces",
         SetHyperlink{.block = 1, .from = 0, .to = 1, .link = to_url("   ")},
         "invalid command: a hyperlink needs an address"},
        {"an empty bookmark name",
         SetHyperlink{.block = 1,
                      .from = 0,
                      .to = 1,
                      .link = model::Hyperlink{.target = model::BookmarkTarget{}}},
         "invalid command: a hyperlink needs an address"},
        {"past the end", SetHyperlink{.block = 1, .from = 0, .to = 10, .link = to_url("https://a")},
         "offset 0..10 out of range 0..=9 in block 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = load(document_with({text_paragraph(1, "link text")}));
        expect_refused(state, c.command, c.text);
    }
}

} // namespace
} // namespace fennory::write
