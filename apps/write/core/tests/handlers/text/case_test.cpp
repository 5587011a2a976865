/*
 * Checks changes of letter case on two levels: first `change_case_chars`, which maps one character
 * by looking at the text around it, then the `ChangeCase` command, which applies such changes to a
 * range of a paragraph's runs. Both cover results longer than their input and, for the command,
 * undo and refused ranges.
 */
#include "fennory/write/engine.hpp"
#include "handlers/text/case.hpp"
#include "support/fixtures.hpp"
#include "support/harness.hpp"

#include <fennory/text/scalars.hpp>
#include <gtest/gtest.h>

namespace fennory::write {
namespace {

using namespace fixtures;
using model::Inline;

// The whole text changed character by character, as the handler does.
std::string changed(std::string_view text, TextCase text_case) {
    // Works on whole scalars, since a character outside ASCII takes several bytes in UTF-8. The
    // function gets the unchanged text and an index into it, so word and sentence starts are
    // judged on the input even after the output has grown.
    const std::u32string scalars = text::decode_scalars(text);
    std::u32string out;
    for (std::size_t i = 0; i < scalars.size(); ++i)
        out += change_case_chars(scalars, i, scalars[i], text_case);
    return text::encode_scalars(out);
}

TEST(ChangeCaseChars, FollowWordsSentencesAndFullMappings) {
    struct Case {
        std::string_view text;
        TextCase text_case;
        std::string_view result;
    };
    // The expected results fix where words and sentences start. A straight apostrophe stays inside
    // a word, but U+2019 and an underscore begin a new one, giving "It’S" and "Snake_Case". The
    // digit in "3rd" already counts as the word's start. A sentence needs space after the full
    // stop, so "end.next" has one start, and U+000B counts as such space. An opening bracket is
    // passed over, while a closing quote at the front leaves the next letter small.
    const Case cases[] = {
        {"don't stop", TextCase::capitalize, "Don't Stop"},
        {"snake_case", TextCase::capitalize, "Snake_Case"},
        {"3rd", TextCase::capitalize, "3rd"},
        {"it\u2019s", TextCase::capitalize, "It\u2019S"},
        {"ÉTÉ chaud", TextCase::capitalize, "Été Chaud"},
        // Word starts take their title-case form, which differs from the
        // upper case for ligatures, the sharp s and digraphs.
        {"\uFB01ne \u00DF", TextCase::capitalize, "Fine Ss"},
        {"\u01C6ungla \uFB01NE", TextCase::capitalize, "\u01C5ungla Fine"},
        {"hello. world", TextCase::sentence, "Hello. World"},
        {"end.next", TextCase::sentence, "End.next"},
        {"(first) word", TextCase::sentence, "(First) word"},
        {"\u201Dquoted", TextCase::sentence, "\u201Dquoted"},
        {"done.\u000Bnext", TextCase::sentence, "Done.\u000BNext"},
        {"WHY? \"BECAUSE\"", TextCase::sentence, "Why? \"Because\""},
        {"a. \uFB01ne \uFB01ne", TextCase::sentence, "A. Fine \uFB01ne"},
        {"\u01C6ungla. \u01C4EMO", TextCase::sentence, "\u01C5ungla. \u01C5emo"},
        {"MiXeD 42!", TextCase::toggle, "mIxEd 42!"},
        {"straße", TextCase::upper, "STRASSE"},
        {"\u0130stanbul", TextCase::lower, "i\u0307stanbul"},
        {"ǅ", TextCase::lower, "ǆ"},
        {"ΑΒΓ", TextCase::lower, "αβγ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(changed(c.text, c.text_case), c.result);
    }
}

TEST(ChangeCase, RewritesTheRunsOfTheRangeAndUndoes) {
    struct Case {
        std::string_view name;
        ChangeCase command;
        std::vector<Inline> result;
    };
    // Offsets count characters of the text before the change, not bytes: "große " is 0 to 6 and
    // "straße" 6 to 12. The range 0 to 12 therefore still ends correctly although each sharp s
    // becomes two letters.
    const Case cases[] = {
        {"upper across runs keeps their looks",
         ChangeCase{.block = 1, .from = 0, .to = 12, .case_ = TextCase::upper},
         {run("GROSSE "), run("STRASSE", bold())}},
        {"a sharp s grows the run",
         ChangeCase{.block = 1, .from = 6, .to = 12, .case_ = TextCase::upper},
         {run("große "), run("STRASSE", bold())}},
        {"part of a run cuts it",
         ChangeCase{.block = 1, .from = 0, .to = 2, .case_ = TextCase::upper},
         {run("GRoße "), run("straße", bold())}},
        {"capitalize sees the text before the range",
         ChangeCase{.block = 1, .from = 6, .to = 12, .case_ = TextCase::capitalize},
         {run("große "), run("Straße", bold())}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state =
            load(document_with({paragraph(1, {run("große "), run("straße", bold())})}));
        const auto applied = expect_undoable(state, c.command);
        ASSERT_TRUE(applied);
        EXPECT_EQ(std::get<model::Paragraph>(state.document.body[0]).inlines, c.result);
    }
}

TEST(ChangeCase, NothingToChangeGivesAnEmptyInverse) {
    // The text has 7 characters, so 7 is a valid end and 8 is the first one refused. Capitals and
    // digits have nothing to turn into upper case, and the inverse is a compound without commands.
    DocState state = load(document_with({text_paragraph(1, "ABC 123")}));
    const auto applied = expect_undoable(
        state, ChangeCase{.block = 1, .from = 0, .to = 7, .case_ = TextCase::upper});
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->inverse, WriteCommand(Compound{}));
    expect_refused(state, ChangeCase{.block = 1, .from = 3, .to = 8, .case_ = TextCase::upper},
                   "offset 3..8 out of range 0..=7 in block 1");
    expect_refused(state, ChangeCase{.block = 5, .from = 0, .to = 0, .case_ = TextCase::upper},
                   "unknown block 5");
}

} // namespace
} // namespace fennory::write
