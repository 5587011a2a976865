/*
 * Checks the JSON of blocks, table parts, contents lists, comments and people, pairing each input
 * with the text written back or the error expected. Input may be objects with members in varied
 * order, or arrays in member order; output has one fixed order and drops many members that hold
 * their default. Some cases have a third string for reading from a buffered value, where the
 * array's length is already known and messages can differ.
 */
#include "fennory/model.hpp"
#include "json_cases.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

using fixtures::check_json_cases;
using fixtures::JsonCase;

TEST(BlockJson, KindsPayloadsAndTheirOrder) {
    // The payload may come before the kind. Empty props are dropped on writing, but an empty
    // listLabel is kept, so it stays distinct from an absent one. In length errors the number is
    // the zero-based place of the first required element that is missing: for [7] the props at
    // place 1 have a default and the rows at place 2 do not, hence "length 2" for a one-element
    // array.
    const JsonCase blocks[] = {
        {R"({"kind":"paragraph","value":{"id":5}})",
         R"({"kind":"paragraph","value":{"id":5,"inlines":[]}})"},
        {R"({"value":{"id":5,"props":{},"listLabel":""},"kind":"paragraph"})",
         R"({"kind":"paragraph","value":{"id":5,"inlines":[],"listLabel":""}})"},
        {R"(["table",[7,{},[]]])", R"({"kind":"table","value":{"id":7,"rows":[]}})"},
        {R"(["toc",[1,1,3]])",
         R"({"kind":"toc","value":{"id":1,"fromLevel":1,"toLevel":3,"entries":[]}})"},
        {R"({"kind":"Table","value":{}})", "unknown variant `Table`, expected one of `paragraph`, "
                                           "`table`, `toc` at line 1 column 15"},
        {R"({"kind":"table","value":[7]})",
         "invalid length 2, expected struct Table with 3 elements at line 1 column 27"},
        {R"({"kind":"paragraph","value":"x"})",
         "invalid type: string \"x\", expected struct Paragraph at line 1 column 31"},
        {R"({"kind":"paragraph","value":{}})", "missing field `id` at line 1 column 30"},
        {R"({"kind":"paragraph"})", "missing field `value` at line 1 column 20"},
        {"[\"paragraph\"]",
         "invalid length 1, expected adjacently tagged enum Block at line 1 column 13"},
        // A buffered array may name the kind by its index.
        {"[1,[2,{},[]]]",
         "invalid type: integer `1`, expected variant identifier at line 1 column 2",
         R"({"kind":"table","value":{"id":2,"rows":[]}})"},
    };
    check_json_cases<Block>(blocks);
}

TEST(TableJson, CellsKeepSpanAndMerge) {
    // A span of 1 and a null merge count as defaults and are not written, but a span of 0 is kept.
    // The span must fit 16 bits, so 70000 fails. The one-element array reports length 4 because
    // blocks, the only other required member, stands last at place 4.
    const JsonCase cells[] = {
        {R"({"id":3,"blocks":[]})", R"({"id":3,"blocks":[]})"},
        {R"({"id":3,"gridSpan":2,"vMerge":"continue","blocks":[]})",
         R"({"id":3,"gridSpan":2,"vMerge":"continue","blocks":[]})"},
        // Read as given; grid arithmetic counts a span of 0 as 1.
        {R"({"id":3,"gridSpan":0,"vMerge":null,"blocks":[]})",
         R"({"id":3,"gridSpan":0,"blocks":[]})"},
        {R"({"id":3,"gridSpan":70000,"blocks":[]})",
         "invalid value: integer `70000`, expected u16 at line 1 column 24"},
        {R"({"id":3})", "missing field `blocks` at line 1 column 8"},
        {"[3]", "invalid length 4, expected struct TableCell with 5 elements at line 1 column 3"},
    };
    check_json_cases<TableCell>(cells);

    // A header of false equals the default, so the whole props object disappears from the output.
    // Repeating a member is an error even when both values agree, and a negative id is refused
    // rather than wrapped round.
    const JsonCase rows[] = {
        {R"({"id":2,"props":{"header":false},"cells":[[3,{},1,null,[]]]})",
         R"({"id":2,"cells":[{"id":3,"blocks":[]}]})"},
        {R"({"id":2,"props":{"header":true},"cells":[]})",
         R"({"id":2,"props":{"header":true},"cells":[]})"},
        {R"({"id":2,"id":2,"cells":[]})", "duplicate field `id` at line 1 column 12"},
        {R"({"id":-1,"cells":[]})", "invalid value: integer `-1`, expected u64 at line 1 column 8"},
    };
    check_json_cases<TableRow>(rows);
}

TEST(TocJson, EntriesAndSwitches) {
    // Entries are written even when empty, whereas switches equal to their defaults are left out.
    // An empty title is kept, since it differs from having none.
    const JsonCase tocs[] = {
        {R"({"id":4,"fromLevel":1,"toLevel":3,"title":"","switches":{}})",
         R"({"id":4,"fromLevel":1,"toLevel":3,"title":"","entries":[]})"},
        {R"({"id":4,"fromLevel":1,"toLevel":3,"entries":[{"text":"A","level":1,"target":9}],"switches":{"omitPages":[1,3]}})",
         R"({"id":4,"fromLevel":1,"toLevel":3,"entries":[{"text":"A","level":1,"target":9}],"switches":{"omitPages":[1,3]}})"},
        {R"({"id":4,"fromLevel":1})", "missing field `toLevel` at line 1 column 22"},
    };
    check_json_cases<Toc>(tocs);

    // In the array form null holds the place of the absent page, so that 9 is read as the target.
    // The object form simply leaves the page out.
    const JsonCase entries[] = {
        {R"(["A",2,null,9])", R"({"text":"A","level":2,"target":9})"},
        {R"({"text":"A","level":2,"page":12,"target":9})",
         R"({"text":"A","level":2,"page":12,"target":9})"},
        {R"({"text":"A","level":2})", "missing field `target` at line 1 column 22"},
    };
    check_json_cases<TocEntry>(entries);

    // An empty array works because no switch is required. Null is accepted for omitPages, which is
    // optional, but not for a plain boolean. The range takes exactly two numbers of 8 bits: the
    // text reader stops at the third one, column 19, while the buffered reader reports the length
    // 3.
    const JsonCase switches[] = {
        {"{}", "{}"},
        {"[]", "{}"},
        {R"({"noLinks":true,"noHeadings":false,"omitPages":[1,9]})",
         R"({"noLinks":true,"omitPages":[1,9]})"},
        {R"({"omitPages":null,"styles":[["Title",1],{"style":"Sub","level":2}]})",
         R"({"styles":[{"style":"Title","level":1},{"style":"Sub","level":2}]})"},
        {R"({"omitPages":[2]})",
         "invalid length 1, expected an array of length 2 at line 1 column 16"},
        {R"({"omitPages":[1,2,3]})", "trailing characters at line 1 column 19",
         "invalid length 3, expected 2 elements in sequence"},
        {R"({"omitPages":"1-3"})",
         "invalid type: string \"1-3\", expected an array of length 2 at line 1 column 18"},
        {R"({"omitPages":[1,256]})",
         "invalid value: integer `256`, expected u8 at line 1 column 19"},
        {R"({"noLinks":null})", "invalid type: null, expected a boolean at line 1 column 15"},
    };
    check_json_cases<TocSwitches>(switches);
}

TEST(CommentJson, CommentsAndPeople) {
    // Empty initials are dropped, unlike an empty title or list label. A parent of 0 is a real id
    // and is written, while null means no parent. The third case gives its members in reverse to
    // show that the output order does not follow the input.
    const JsonCase comments[] = {
        {R"({"id":1,"author":"Ann"})", R"({"id":1,"author":"Ann","content":[]})"},
        {R"({"id":1,"author":"Ann","initials":"","resolved":false,"parent":null})",
         R"({"id":1,"author":"Ann","content":[]})"},
        {R"({"resolved":true,"parent":0,"date":"2024-01-01T00:00:00Z","initials":"A","author":"Ann","id":2})",
         R"({"id":2,"author":"Ann","initials":"A","date":"2024-01-01T00:00:00Z","content":[],"parent":0,"resolved":true})"},
        {R"({"id":1})", "missing field `author` at line 1 column 8"},
        {"[1]", "invalid length 1, expected struct Comment with 7 elements at line 1 column 3"},
    };
    check_json_cases<Comment>(comments);

    // The null keeps the place of providerId, so "u" is read as userId.
    const JsonCase people[] = {
        {R"({"author":"Ann"})", R"({"author":"Ann"})"},
        {R"({"userId":"u","providerId":"p","author":"Ann"})",
         R"({"author":"Ann","providerId":"p","userId":"u"})"},
        {R"(["Ann",null,"u"])", R"({"author":"Ann","userId":"u"})"},
        {"{}", "missing field `author` at line 1 column 2"},
    };
    check_json_cases<Person>(people);
}

} // namespace
} // namespace fennory::model
