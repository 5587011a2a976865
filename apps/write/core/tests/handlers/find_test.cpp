/*
 * Checks searching and replacing in a document: find_matches is called with plain, wildcard and
 * format queries, and FindReplace commands are applied to loaded documents. Queries go to
 * find_matches, which returns entries of a block id with its ranges of positions, or an error
 * whose text is compared word for word. The search tests mostly go through hits_in, which cuts
 * that down to the ranges of a single paragraph. The replace tests load a DocState, apply the
 * command, then compare the text, the patch and the inverse. Positions count characters, and a
 * mark, a field or a line break takes one position too, so expected ranges have to be worked out
 * over the inlines and not over bytes.
 */
#include "fennory/write/engine.hpp"
#include "handlers/find.hpp"
#include "primitives/text_primitives.hpp"
#include "support/fixtures.hpp"
#include "support/harness.hpp"

#include <gtest/gtest.h>

namespace fennory::write {
namespace {

using namespace fixtures;
using model::Inline;
using Ranges = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

// The ranges found in paragraph 1 of a one-paragraph document.
Ranges hits_in(const model::Paragraph& paragraph, const FindQuery& query,
               const FindLimits& limits = {}) {
    const model::Document document = document_with({paragraph});
    auto found = find_matches(document, query, limits);
    // A refused query is reported as a test failure here, so a case that expects no ranges can't
    // pass just because its query was rejected.
    if (!found) {
        ADD_FAILURE() << found.error().text();
        return {};
    }
    // A paragraph without hits gets no entry at all, so an empty result has to be turned into
    // empty ranges before front() is read.
    return found->empty() ? Ranges{} : found->front().ranges;
}

// Pins how much each construct takes. `*` takes as little as it can: a*b on aXbYb stops at the
// first b and gives 0 to 3. `@` and the braces take as much as they can: x{1,2} on xxx gives 0 to
// 2, then 2 to 3 with what is left.
TEST(FindWildcards, MatchTheirOwnLanguage) {
    struct Case {
        std::string_view pattern;
        std::string_view text;
        Ranges hits;
    };
    // Several rows are edge cases of the syntax. With a{0}b the a may not be consumed, so in "ab"
    // the hit starts at the b, position 1. A ] placed first in a set and a - placed last are
    // ordinary characters. The pair < and > ties a match to the start and end of a word, so the
    // cat inside "scatter" is passed over.
    const Case cases[] = {
        {"a*b", "aXbYb", {{0, 3}}},
        {"a@", "aaab", {{0, 3}}},
        {"<c?t>", "cat scatter", {{0, 3}}},
        {"[a-c]{2}", "abcd", {{0, 2}}},
        {"[!0-9]", "1a", {{1, 2}}},
        {"a{0}b", "ab", {{1, 2}}},
        {"x{2,}", "xxxxy", {{0, 4}}},
        {"x{1,2}", "xxx", {{0, 2}, {2, 3}}},
        {"\\*[]a]", "*] *a", {{0, 2}, {3, 5}}},
        {"(ab)", "xab", {{1, 3}}},
        {"[a-]", "-b", {{0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(hits_in(text_paragraph(1, std::string(c.text)),
                          FindQuery{.text = std::string(c.pattern), .wildcards = true}),
                  c.hits);
    }
}

// A malformed pattern refuses the whole query instead of finding nothing. Repeats may not be
// stacked: a@@ and a{2}{3} are refused because the second repeat has no item of its own, and *@ is
// refused in the same way.
TEST(FindWildcards, CompileErrorsAreRefusals) {
    struct Case {
        std::string_view pattern;
        std::string_view text;
    };
    // An unclosed brace is reported as missing, even with a valid number in it as in a{2, while a
    // closed brace with unusable contents is a bad count that quotes those contents. {3,2} is bad
    // because its lower bound is above its upper one.
    const Case cases[] = {
        {"[z-a]", "bad range z-a"},
        {"a{x}", "bad count {x}"},
        {"a{3,2}", "bad count {3,2}"},
        {"a{-1}", "bad count {-1}"},
        {"{2}", "{} without an item before it"},
        {"*@", "@ without an item before it"},
        {"a@@", "@ without an item before it"},
        {"a{2}{3}", "{} without an item before it"},
        {"a{2", "missing }"},
        {"a{", "missing }"},
        {"[ab", "missing ]"},
        {"ab\\", "pattern ends with \\"},
        {"()", "empty pattern"},
    };
    const model::Document document = document_with({text_paragraph(1, "text")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const auto found =
            find_matches(document, FindQuery{.text = std::string(c.pattern), .wildcards = true});
        ASSERT_FALSE(found);
        // The prefix is shared by the pattern errors, so the table holds only the part after it.
        EXPECT_EQ(found.error().text(), "invalid command: wildcards: " + std::string(c.text));
    }
    // A default query has neither text nor format. Empty text alone is not the reason for the
    // refusal: a query with only a format is accepted, as the bold stretches in the format test
    // show.
    const auto nothing = find_matches(document, FindQuery{});
    ASSERT_FALSE(nothing);
    EXPECT_EQ(nothing.error().text(), "invalid command: nothing to find");
}

TEST(FindWildcards, APathologicalPatternStaysWithinItsBudget) {
    // The text has no b, so the pattern can never succeed here, yet its many stars allow a huge
    // number of ways to divide the a's before that is known.
    const std::string long_text(5000, 'a');
    const FindQuery query{.text = "*a*a*a*a*a*a*a*a*b", .wildcards = true};
    // Bounded: the default budget ends the paragraph, and the next one is
    // still searched.
    const model::Document document =
        document_with({text_paragraph(1, long_text), text_paragraph(2, "aaaaaaaab")});
    const auto found = find_matches(document, query);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1u);
    // A hit in block 2 shows two things: running out of steps in paragraph 1 is not an error, and
    // it does not use up what paragraph 2 may spend.
    EXPECT_EQ(found->front().block, 2u);
    // A budget too small for a match finds nothing, one large enough does.
    EXPECT_EQ(hits_in(text_paragraph(1, "aab"), FindQuery{.text = "a*b", .wildcards = true},
                      FindLimits{.wildcard_steps = 2}),
              Ranges{});
    // Same text and pattern as with the budget of 2, so the step limit alone decides between no
    // hit and 0 to 3.
    EXPECT_EQ(hits_in(text_paragraph(1, "aab"), FindQuery{.text = "a*b", .wildcards = true},
                      FindLimits{.wildcard_steps = 50}),
              (Ranges{{0, 3}}));
    // A long pattern is matched without deep recursion.
    const std::string many(20000, '?');
    EXPECT_EQ(hits_in(text_paragraph(1, "short"), FindQuery{.text = many, .wildcards = true}),
              Ranges{});
}

// Covers plain search, where the fast paths for ASCII bytes must give the same hits as a
// comparison by characters. Folding maps one character to one character, so ß never equals SS, and
// U+0130 is not taken for a plain i.
TEST(FindPlain, FoldsOneCharacterAtATimeAndSeesThroughMarks) {
    struct Case {
        std::string_view name;
        model::Paragraph paragraph;
        FindQuery query;
        Ranges hits;
    };
    // A hit that spans a mark includes the mark's position: in xa, mark, b the letters stand at 1
    // and 3, so "ab" is found from 1 to 4. For whole words, an underscore and letters beyond ASCII
    // count as part of the word, while a full stop and the quotes « and » do not; "_cat" is
    // therefore no hit and "cat." is. The backquote row guards capital handling: @ and the
    // backquote differ by the same bit as a letter's two cases, so folding by that bit alone would
    // also hit "@1".
    const Case cases[] = {
        {"a bookmark between the letters",
         paragraph(1, {run("xa"), model::BookmarkStart{.id = 1, .name = "m"}, run("b"),
                       model::BookmarkEnd{.id = 1}}),
         FindQuery{.text = "ab"},
         {{1, 4}}},
        {"no multi-character folding",
         text_paragraph(1, "straße"),
         FindQuery{.text = "STRASSE"},
         {}},
        {"U+0130 matches only itself",
         text_paragraph(1, "i\u0130"),
         FindQuery{.text = "\u0130"},
         {{1, 2}}},
        {"case folds", text_paragraph(1, "Cat cAT"), FindQuery{.text = "cat"}, {{0, 3}, {4, 7}}},
        {"match case",
         text_paragraph(1, "Cat cat"),
         FindQuery{.text = "cat", .matchCase = true},
         {{4, 7}}},
        {"whole words",
         text_paragraph(1, "cats _cat cat."),
         FindQuery{.text = "cat", .wholeWord = true},
         {{10, 13}}},
        {"never overlapping", text_paragraph(1, "aaaa"), FindQuery{.text = "aa"}, {{0, 2}, {2, 4}}},
        // ASCII text is searched as bytes, any other as characters.
        {"a sign that folds to ASCII",
         text_paragraph(1, "\u212A2 k2"),
         FindQuery{.text = "K2"},
         {{0, 2}, {3, 5}}},
        // Paragraphs are told ASCII eight bytes at a time.
        {"the sign in a later word of eight bytes",
         text_paragraph(1, "ascii words \u212A2 and more"),
         FindQuery{.text = "K2"},
         {{12, 14}}},
        {"the sign in the bytes after the last word",
         text_paragraph(1, "ascii words, then \u212A2"),
         FindQuery{.text = "K2"},
         {{18, 20}}},
        {"Greek capitals fold",
         text_paragraph(1, "ΠΟΤΆΜΙ ποτάμι, ОТЧЁТ отчёт"),
         FindQuery{.text = "Ποτάμι"},
         {{0, 6}, {7, 13}}},
        {"Cyrillic capitals fold",
         text_paragraph(1, "ΠΟΤΆΜΙ ποτάμι, ОТЧЁТ отчёт"),
         FindQuery{.text = "отчёт"},
         {{15, 20}, {21, 26}}},
        {"offsets in characters after a two-byte one",
         text_paragraph(1, "\u00e9 Cat"),
         FindQuery{.text = "cat"},
         {{2, 5}}},
        {"whole words beside letters beyond ASCII",
         text_paragraph(1, "\u00e9cat cat\u00e9 \u65e5cat \u00abcat\u00bb"),
         FindQuery{.text = "CAT", .wholeWord = true},
         {{16, 19}}},
        {"match case keeps the sign apart",
         text_paragraph(1, "\u212A2 K2 k2"),
         FindQuery{.text = "K2", .matchCase = true},
         {{3, 5}}},
        {"a line break is one position",
         paragraph(1, {run("a"), model::BreakKind::line, run("cat")}),
         FindQuery{.text = "CAT", .wholeWord = true},
         {{2, 5}}},
        // Eight bytes are passed at once where none is the first character.
        {"capitals in later words of eight bytes",
         text_paragraph(1, "12345678 CaT caT cat"),
         FindQuery{.text = "cat"},
         {{9, 12}, {13, 16}, {17, 20}}},
        {"a first character other than a letter has no capital",
         text_paragraph(1, "@1 `1 [1 {1"),
         FindQuery{.text = "`1"},
         {{3, 5}}},
    };
    // The trace prints the case's name on failure, since the ranges alone would not tell which
    // case they belong to.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hits_in(c.paragraph, c.query), c.hits);
    }
}

TEST(FindFormat, FiltersRunsParagraphsAndStyles) {
    // This page field takes one position between the bold runs, so "three" starts at 8 and not at
    // 7.
    const model::Field image{
        .kind = model::field::Page{}, .cached = "1", .props = {}, .locked = false};
    model::Run sub = run("low");
    sub.props.verticalAlign = model::RunVerticalAlign::baseline;
    // Positions: "one " 0 to 4, "two" 4 to 7, the field at 7, "three" 8 to 13, " plain" 13 to 19,
    // "base" 19 to 23. The expected ranges below are read off this layout.
    const model::Paragraph mixed = paragraph(1, {run("one ", bold()), run("two", bold()), image,
                                                 run("three", bold()), run(" plain"), run("base")});
    struct Case {
        std::string_view name;
        FindQuery query;
        Ranges hits;
    };
    // Without text, a hit is a whole stretch that has the format: the adjacent bold runs "one "
    // and "two" join into 0 to 7. With text, both must hold, so the t of "two" and of "three" are
    // found. A property the run leaves unset doesn't equal one set to its baseline value, but a
    // highlight left unset does satisfy highlight = false.
    const Case cases[] = {
        {"bold stretches split by an image",
         FindQuery{.format = FindFormat{.run = bold()}},
         {{0, 7}, {8, 13}}},
        {"text with a format",
         FindQuery{.text = "t", .format = FindFormat{.run = bold()}},
         {{4, 5}, {8, 9}}},
        {"an unknown style finds nothing",
         FindQuery{.text = "one", .format = FindFormat{.style = "Nope"}},
         {}},
        {"a table style is ignored",
         FindQuery{.text = "one", .format = FindFormat{.style = "TableGrid"}},
         {{0, 3}}},
        {"a paragraph style must be the paragraph's",
         FindQuery{.text = "one", .format = FindFormat{.style = "Heading1"}},
         {}},
        {"baseline needs a set alignment",
         FindQuery{
             .text = "base",
             .format =
                 FindFormat{.run = model::RunProperties{.verticalAlign =
                                                            model::RunVerticalAlign::baseline}}},
         {}},
        {"not highlighted",
         FindQuery{.text = "plain", .format = FindFormat{.highlight = false}},
         {{14, 19}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hits_in(mixed, c.query), c.hits);
    }
}

TEST(FindFormat, SearchesTheBodyOnly) {
    DocState state = load(rich_document());
    const auto found = find_matches(state.document, FindQuery{.text = "e"});
    ASSERT_TRUE(found);
    // Ids are gathered in the order of the result, so the comparison also pins document order: 13
    // and 15 come before 2 and 3 although their numbers are higher.
    std::vector<std::uint64_t> blocks;
    for (const auto& entry : *found)
        blocks.push_back(entry.block);
    // The cells' paragraphs; not the text box, the note or the header.
    EXPECT_EQ(blocks, (std::vector<std::uint64_t>{13, 15, 2, 3}));
}

// Paragraph 1 holds two matches, so replacing the first differs from replacing all; paragraph 2
// holds none and must come through unchanged.
model::Document three_cats() {
    return document_with({text_paragraph(1, "cat and cat"), text_paragraph(2, "no match"),
                          text_paragraph(3, "cat")});
}

TEST(FindReplace, ReplacesAndCountsAndUndoes) {
    struct Case {
        std::string_view name;
        FindReplace command;
        std::string_view info;
        std::vector<std::string> texts;
    };
    // Finding nothing is a success that reports "0 replacements", not a refusal. The deleting case
    // searches for "cat " with its space, so just the first cat goes: the others end their
    // paragraphs.
    const Case cases[] = {
        {"the first only",
         FindReplace{.find = "cat", .replace = "dog"},
         "1 replacement",
         {"dog and cat", "no match", "cat"}},
        {"every match",
         FindReplace{.find = "cat", .replace = "dog", .all = true},
         "3 replacements",
         {"dog and dog", "no match", "dog"}},
        {"no match",
         FindReplace{.find = "cow", .replace = "dog", .all = true},
         "0 replacements",
         {"cat and cat", "no match", "cat"}},
        {"deleting",
         FindReplace{.find = "cat ", .replace = "", .all = true},
         "1 replacement",
         {"and cat", "no match", "cat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = load(three_cats());
        // The command is still in effect when expect_undoable returns, which is why the texts can
        // be read from the same state below.
        const auto applied = expect_undoable(state, c.command);
        ASSERT_TRUE(applied);
        EXPECT_EQ(applied->patch.info, std::optional<std::string>(c.info));
        for (std::size_t i = 0; i < c.texts.size(); ++i)
            EXPECT_EQ(paragraph_text(std::get<model::Paragraph>(state.document.body[i])),
                      c.texts[i]);
    }
}

TEST(FindReplace, FormatsTheReplacementOrOnlyTheMatch) {
    DocState state = load(three_cats());
    // An empty replacement together with a replaceFormat formats the match and keeps its text.
    // Without the format, the same empty text deletes the match.
    ASSERT_TRUE(expect_undoable(state, FindReplace{.find = "cat",
                                                   .replace = "",
                                                   .all = true,
                                                   .replaceFormat = FindFormat{.run = bold()}}));
    EXPECT_EQ(std::get<model::Paragraph>(state.document.body[2]).inlines,
              (std::vector<Inline>{run("cat", bold())}));
    // Goes on from the state above, so the cats are expected to be bold already. Replacing "and"
    // splits the middle run in three, and only "or" carries the highlight.
    const auto highlighted = expect_undoable(
        state, FindReplace{
                   .find = "and", .replace = "or", .replaceFormat = FindFormat{.highlight = true}});
    ASSERT_TRUE(highlighted);
    model::RunProperties yellow;
    // highlight = true gives no colour; the command applies this yellow.
    yellow.highlight = model::Color{core::Rgb{.red = 0xFF, .green = 0xFF, .blue = 0}};
    EXPECT_EQ(std::get<model::Paragraph>(state.document.body[0]).inlines,
              (std::vector<Inline>{run("cat", bold()), run(" "), run("or", yellow), run(" "),
                                   run("cat", bold())}));
    const std::string normal =
        model::default_style_of_kind(state.document.styles, model::StyleKind::paragraph)->id;
    // Set directly on the document and not by a command, so that the paragraph has a style for the
    // next replacement to take away.
    std::get<model::Paragraph>(state.document.body[2]).props.style = "Heading1";
    const auto restyled =
        expect_undoable(state, FindReplace{.find = "cat",
                                           .replace = "cat",
                                           .all = true,
                                           .replaceFormat = FindFormat{.style = normal}});
    ASSERT_TRUE(restyled);
    // Applying the default paragraph style clears the style field instead of storing the default's
    // id, so the paragraph ends up equal to one that never named a style.
    EXPECT_FALSE(std::get<model::Paragraph>(state.document.body[2]).props.style);
    // The last paragraph is restored first.
    const auto& commands = std::get<Compound>(restyled->inverse).commands;
    // Stops the test before front() is called, which is undefined on an empty vector.
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(std::get<RestoreParagraphProps>(commands.front()).items.front().first, 3u);
}

// Every match replaced at once gives the document, patch and undo that
// replacing the matches one by one, last first, gives: matches inside one
// run, across runs of two looks, at a run's edges, beside marks and links,
// and replacements that empty a run.
TEST(FindReplace, ReplacingAllMatchesEachReplacedInTurn) {
    // A second look beside bold. Runs that differ in properties stay apart, so the cases can place
    // matches exactly at the border between them.
    model::RunProperties red;
    red.color = model::Color{core::Rgb{.red = 0xFF, .green = 0, .blue = 0}};
    model::Run linked = run("the link");
    linked.link = model::Hyperlink{.target = model::UrlTarget{"https://example.com/"}};
    struct Case {
        std::string_view name;
        std::vector<Inline> inlines;
        std::string find;
        std::string replace;
    };
    // Replacements are shorter, longer or empty, so an offset that isn't adjusted shows up in the
    // result. In the case beyond ASCII, "ä" finds the capital at 0 and 11, and each one-character
    // match grows to the two characters "ae".
    const Case cases[] = {
        {"inside one run", {run("the cat and the other cat")}, "the", "a"},
        {"a longer replacement", {run("the cat and the cat")}, "cat", "tiger"},
        {"a whole run emptied", {run("cat", bold()), run(" and "), run("cat")}, "cat", ""},
        {"across two looks", {run("ca", bold()), run("t and cat")}, "cat", "dog"},
        {"at the edges of runs", {run("cat", bold()), run("cat"), run("xcat", red)}, "cat", "d"},
        {"beside marks",
         {model::BookmarkStart{.id = 1, .name = "m"}, run("cat"), model::BookmarkEnd{.id = 1},
          model::CommentStart{.id = 2}, run("a cat"), model::CommentEnd{.id = 2}},
         "cat",
         "dog"},
        {"across a mark",
         {run("ca"), model::BookmarkStart{.id = 1, .name = "m"}, run("t"),
          model::BookmarkEnd{.id = 1}},
         "cat",
         "dog"},
        {"in a link", {run("the "), linked, run(" the")}, "the", "one"},
        {"beyond ASCII", {run("Ärger über Äpfel")}, "ä", "ae"},
        {"an ASCII word among other scripts",
         {run("отчёт District", bold()), run(" 报告district dist"), run("rict район", red)},
         "district",
         "zone"},
        // Such text is searched in its bytes: a field stands for three.
        {"after a field beyond ASCII",
         {run("é cat "),
          model::Field{.kind = model::field::Seq{.identifier = "Figure"},
                       .cached = "1",
                       .props = {},
                       .locked = false},
          run(" cat, a cat in the end")},
         "cat",
         "dog"},
        {"across two looks beyond ASCII", {run("é ca", bold()), run("t ü cat")}, "cat", "dog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening drops the comment where no marks anchor it.
        model::Document document = document_with({paragraph(1, c.inlines)});
        document.comments.push_back(model::Comment{.id = 2,
                                                   .author = "R",
                                                   .initials = "R",
                                                   .date = std::nullopt,
                                                   .content = {},
                                                   .parent = std::nullopt,
                                                   .resolved = false});
        DocState all = load(document);
        // Both ways start from copies of one loaded state, so a difference at the end can come
        // only from the commands.
        DocState each = all;
        const DocState before = all;
        // The ranges are taken before anything changes, and they are offsets into the original
        // text.
        const auto found = find_matches(all.document, FindQuery{.text = c.find});
        ASSERT_TRUE(found && found->size() == 1);
        Compound one_by_one;
        // Inserting at the front puts the last match first, which keeps the earlier offsets valid.
        // In "the cat and the cat" the matches are 4 to 7 and 16 to 19; replacing the first one by
        // "tiger" beforehand would move the second to 18.
        for (const auto& [from, to] : found->front().ranges)
            one_by_one.commands.insert(one_by_one.commands.begin(),
                                       ReplaceText{.block = 1,
                                                   .from = static_cast<std::uint32_t>(from),
                                                   .to = static_cast<std::uint32_t>(to),
                                                   .text = c.replace});
        const auto replaced =
            apply_command(all, FindReplace{.find = c.find, .replace = c.replace, .all = true});
        const auto stepped = apply_command(each, one_by_one);
        ASSERT_TRUE(replaced && stepped);
        // The whole documents are compared, so runs must be split and joined in the same way too,
        // not just hold the same text.
        EXPECT_EQ(all.document, each.document);
        EXPECT_EQ(replaced->patch.replaced, stepped->patch.replaced);
        // The inverse must bring back the original exactly, including run borders and the marks a
        // match covered.
        ASSERT_TRUE(apply_command(all, replaced->inverse));
        EXPECT_EQ(all.document, before.document);
    }
}

// The paragraphs of a table are sent themselves, in document order, found
// through the place of the table that holds them, beside a paragraph that
// holds a text box the search does not enter; undo sends them again.
TEST(FindReplace, SendsTheParagraphsItChangedInsideTables) {
    DocState state = load(rich_document());
    const auto applied =
        expect_undoable(state, FindReplace{.find = "e", .replace = "E", .all = true});
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->patch.replaced, (std::vector<std::uint64_t>{13, 15, 2, 3}));
    // Block 15 sits in a table cell and is not an entry of the body, so it is looked up by id. The
    // capital O shows that nothing but the e's was touched.
    EXPECT_EQ(paragraph_text(*model::find_paragraph(state.document, 15)), "OthEr cEll");
    auto undone = apply_command(state, applied->inverse);
    ASSERT_TRUE(undone);
    // Undo takes the paragraphs in the opposite order, last changed first, so the list is the
    // reverse of the one above.
    EXPECT_EQ(undone->patch.replaced, (std::vector<std::uint64_t>{3, 2, 15, 13}));
    EXPECT_EQ(paragraph_text(*model::find_paragraph(state.document, 15)), "Other cell");
}

// The match "ab" covers the bookmark's start but not its end, which stands after the c. Removing
// the start along with the matched text would leave that end without a partner.
TEST(FindReplace, KeepsMarksWhosePartnerIsOutside) {
    DocState state =
        load(document_with({paragraph(1, {run("a"), model::BookmarkStart{.id = 1, .name = "m"},
                                          run("bc"), model::BookmarkEnd{.id = 1}})}));
    ASSERT_TRUE(expect_undoable(state, FindReplace{.find = "ab", .replace = "X"}));
    const auto& inlines = std::get<model::Paragraph>(state.document.body[0]).inlines;
    // Counts the starts instead of comparing the inlines, so the test does not fix where the start
    // ends up beside the X.
    EXPECT_EQ(std::ranges::count_if(
                  inlines,
                  [](const Inline& i) { return std::holds_alternative<model::BookmarkStart>(i); }),
              1);
}

TEST(FindReplace, RefusalsChangeNothing) {
    struct Case {
        std::string_view name;
        FindReplace command;
        std::string_view text;
    };
    // The first two rows search for "cat", which the document contains, so the refusal comes from
    // the replacement and not from a lack of matches. An unknown style is an error when it is to
    // be applied, whereas in a query's format it just finds nothing.
    const Case cases[] = {
        {"a line feed", FindReplace{.find = "cat", .replace = "a\nb"},
         "invalid command: replacement must not contain line feeds"},
        {"an unknown style",
         FindReplace{.find = "cat", .replace = "x", .replaceFormat = FindFormat{.style = "Nope"}},
         "unknown paragraph style \"Nope\""},
        {"nothing to find", FindReplace{.find = "", .replace = "x"},
         "invalid command: nothing to find"},
        {"a bad pattern", FindReplace{.find = "[", .replace = "x", .wildcards = true},
         "invalid command: wildcards: missing ]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A newly loaded document for each row keeps one case from affecting the next.
        DocState state = load(three_cats());
        expect_refused(state, c.command, c.text);
    }
}

} // namespace
} // namespace fennory::write
