/*
 * Notes and note separators are read from JSON in map and array form and checked against the
 * written record or the error. Notes have no defaults to fall back on, while separators are all
 * optional, so the two tables show the opposite ends of how missing members are treated.
 */
#include "fennory/model.hpp"
#include "json_cases.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

using fixtures::check_json_cases;
using fixtures::JsonCase;

// The length 2 reported for [2,"foot"] is the index of the missing blocks. An empty blocks list is
// still written, as is the empty inlines list of a paragraph inside it.
TEST(NoteJson, NotesNeedEveryMember) {
    const JsonCase notes[] = {
        {R"({"id":2,"kind":"foot","blocks":[]})", R"({"id":2,"kind":"foot","blocks":[]})"},
        {R"([2,"end",[{"kind":"paragraph","value":{"id":9}}]])",
         R"({"id":2,"kind":"end","blocks":[{"kind":"paragraph","value":{"id":9,"inlines":[]}}]})"},
        {R"({"id":2,"kind":"foot"})", "missing field `blocks` at line 1 column 22"},
        {R"([2,"foot"])",
         "invalid length 2, expected struct Note with 3 elements at line 1 column 10"},
        {R"({"id":2,"kind":"side","blocks":[]})",
         "unknown variant `side`, expected `foot` or `end` at line 1 column 21"},
    };
    check_json_cases<Note>(notes);
}

// A line separator is the default and is left out on writing, even when given explicitly, so only
// text separators appear in the output.
TEST(NoteJson, SeparatorsAreLinesUnlessGiven) {
    // A separator may be absent but not null. The array row fills the members by position: its
    // second and fourth entries are texts and come back as the two continuation separators, while
    // the two lines around them disappear.
    const JsonCase separators[] = {
        {"{}", "{}"},
        {"[]", "{}"},
        {R"({"endnote":{"kind":"text","value":{"text":"x"}}})",
         R"({"endnote":{"kind":"text","value":{"text":"x"}}})"},
        {R"({"endnote":{"value":{"text":"x"},"kind":"text"},"footnote":{"kind":"line","value":null}})",
         R"({"endnote":{"kind":"text","value":{"text":"x"}}})"},
        {R"([["line",null],["text",{"text":"a"}],{"kind":"line"},["text",{"text":"b"}]])",
         R"({"footnoteContinuation":{"kind":"text","value":{"text":"a"}},"endnoteContinuation":{"kind":"text","value":{"text":"b"}}})"},
        {R"({"footnote":null})",
         "invalid type: null, expected adjacently tagged enum NoteSeparator at line 1 column 16"},
        {R"({"footnote":{"kind":"line","value":{}}})",
         "invalid type: map, expected unit variant NoteSeparator::Line at line 1 column 35"},
        {R"({"footnote":{"kind":"text"}})", "missing field `value` at line 1 column 27"},
        {R"({"footnote":{"kind":"text","value":{}}})", "missing field `text` at line 1 column 37"},
        {R"({"footnote":{"kind":"text","value":["x"]}})",
         "invalid type: sequence, expected struct variant NoteSeparator::Text at line 1 column 35"},
        {R"({"footnote":["line"]})",
         "invalid length 1, expected adjacently tagged enum NoteSeparator at line 1 column 20"},
        {R"(["x"])", "invalid type: string \"x\", expected adjacently tagged enum NoteSeparator at "
                     "line 1 column 4"},
    };
    check_json_cases<NoteSeparators>(separators);
}

} // namespace
} // namespace fennory::model
