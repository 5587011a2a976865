// Comment, reference, caption, note and document commands.

#include "decode/support.hpp"

#include <gtest/gtest.h>

namespace fennory::write {
namespace {

using fixtures::Case;
using fixtures::check;

// Runs tables of JSON inputs for comment, reference, note, toc and field commands through the
// shared check. A row pairs a kind and its JSON with either the command expected or the exact
// error text. Object and array spellings of one command often stand side by side with the same
// expected value, and the refused rows near them mark where a form stops being accepted. The three
// tests differ in their tables alone and share no state.
TEST(CommentCommandDecoding, ObjectAndArrayForms) {
    // The start leaves its offset out and still has to equal a JSON position with offset 0, so
    // this value also relies on the default being 0.
    const AddComment check_comment{
        .start = {.block = 4}, .end = {.block = 4, .offset = 5}, .text = "Check"};
    // Unset and empty are kept apart: a null date equals no date, while "" is a date that is set
    // and empty, and content [] is a list that is set but holds nothing. Three of the seven array
    // elements are enough, as those after text may be left out. A member with a default is not
    // thereby nullable: resolvedOnly may be absent, but null is refused. The last id, 4294967295,
    // is the largest u32.
    const Case cases[] = {
        {"addComment",
         R"({"start":{"block":4,"offset":0},"end":{"block":4,"offset":5},"text":"Check"})",
         check_comment, ""},
        {"addComment", R"([{"block":4,"offset":0},{"block":4,"offset":5},"Check"])", check_comment,
         ""},
        {"addComment",
         R"([{"block":4,"offset":0},{"block":4,"offset":5}])",
         {},
         "invalid length 2, expected struct variant WriteCommand::AddComment with 7 elements"},
        {"addComment", R"({"start":[4,0],"end":[4,5],"text":"Check","date":null})", check_comment,
         ""},
        {"addComment", R"({"start":[4,0],"end":[4,5],"text":"x","date":"","author":"Ann"})",
         AddComment{.start = {.block = 4},
                    .end = {.block = 4, .offset = 5},
                    .text = "x",
                    .author = "Ann",
                    .date = ""},
         ""},
        {"addComment", R"({"start":[4,0],"end":[4,5],"text":"x","content":[]})",
         AddComment{.start = {.block = 4},
                    .end = {.block = 4, .offset = 5},
                    .text = "x",
                    .content = std::vector<NewBlock>{}},
         ""},
        {"replyComment", R"({"text":"ok"})", {}, "missing field `parent`"},
        {"replyComment", R"([2,"ok",null,"Ann","A","2024-01-01T00:00:00Z"])",
         ReplyComment{.parent = 2,
                      .text = "ok",
                      .author = "Ann",
                      .initials = "A",
                      .date = "2024-01-01T00:00:00Z"},
         ""},
        {"editComment", R"({"id":3,"text":"","content":[]})",
         EditComment{.id = 3, .content = std::vector<NewBlock>{}}, ""},
        {"editComment", R"({"id":3,"text":""})", EditComment{.id = 3}, ""},
        {"deleteComment", R"([3])", DeleteComment{.id = 3}, ""},
        {"deleteAllComments", R"({})", DeleteAllComments{}, ""},
        {"deleteAllComments", R"({"resolvedOnly":true})", DeleteAllComments{.resolvedOnly = true},
         ""},
        {"deleteAllComments",
         R"({"resolvedOnly":null})",
         {},
         "invalid type: null, expected a boolean"},
        {"resolveComment", R"({"id":-1})", {}, "invalid value: integer `-1`, expected u32"},
        {"reopenComment", R"({"id":4294967295})", ReopenComment{.id = 4294967295}, ""},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(ReferenceCommandDecoding, ObjectAndArrayForms) {
    // Shared by the object row and the array row, which stops after five of the six elements
    // because page may be left out. With four, hyperlink is lacking and the length is reported.
    const InsertCrossReference intro{.block = 9,
                                     .offset = 3,
                                     .target = BookmarkRef{"Intro"},
                                     .show = CrossReferenceShow::page,
                                     .hyperlink = true};
    // A choice without data can be written as a string or as an object with a null value:
    // {"text":null} gives the default show, which is why that row's expected command does not name
    // it. Names are case-sensitive, so "Text" is refused. For convertNotes, [] reports length 1
    // because ids, the first member, may be left out; ["end"] puts the string in the place of ids
    // and fails on its type. lockFields takes null for blocks but insists on locked.
    const Case cases[] = {
        {"insertCrossReference",
         R"({"block":9,"offset":3,"target":{"kind":"bookmark","value":"Intro"},"show":"page","hyperlink":true})",
         intro, ""},
        {"insertCrossReference", R"([9,3,["bookmark","Intro"],"page",true])", intro, ""},
        {"insertCrossReference",
         R"([9,3,["bookmark","Intro"],"page"])",
         {},
         "invalid length 4, expected struct variant WriteCommand::InsertCrossReference with 6 "
         "elements"},
        {"insertCrossReference", R"([9,3,["note",1],{"text":null},false,2])",
         InsertCrossReference{.block = 9, .offset = 3, .target = NoteTargetRef{1}, .page = 2}, ""},
        {"insertCrossReference",
         R"([9,3,["note",1],"Text",false])",
         {},
         "unknown variant `Text`, expected one of `text`, `page`, `number`, `noteFormatted`"},
        {"insertCaption", R"({"anchor":5,"below":true,"label":"Figure"})",
         InsertCaption{.anchor = 5, .below = true, .label = "Figure"}, ""},
        {"insertCaption", R"({"anchor":5,"below":true,"label":"Figure","newId":-3})",
         InsertCaption{.anchor = 5, .below = true, .label = "Figure", .newId = -3}, ""},
        {"insertCaption",
         R"({"anchor":5,"below":true,"label":"Figure","text":null})",
         {},
         "invalid type: null, expected a string"},
        {"convertNotes", R"(["end"])", {}, "invalid type: string \"end\", expected a sequence"},
        {"convertNotes",
         R"([])",
         {},
         "invalid length 1, expected struct variant WriteCommand::ConvertNotes with 2 elements"},
        {"lockFields", R"({"locked":false,"blocks":[12,14]})",
         LockFields{.blocks = std::vector<std::uint64_t>{12, 14}}, ""},
        {"lockFields", R"({"locked":true})", LockFields{.locked = true}, ""},
        {"lockFields", R"([null,true])", LockFields{.locked = true}, ""},
        {"lockFields", R"({"blocks":[]})", {}, "missing field `locked`"},
        {"setSettings", R"({})", {}, "missing field `settings`"},
        {"setProperties", R"({})", {}, "missing field `patch`"},
        {"setNoteSeparators",
         R"([])",
         {},
         "invalid length 0, expected struct variant WriteCommand::SetNoteSeparators with 1 "
         "element"},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(NoteAndFieldCommandDecoding, ObjectAndArrayForms) {
    // For updateFields, a null refresh equals none, while {} gives a FieldRefresh with default
    // contents. Pairs and triples have to be arrays of the exact size, and too few and too many
    // elements give different messages: [3,0] expects a tuple of size 3, [3,0,"7",1] expects 3
    // elements in sequence. The two page entries for block 12 are both kept, in order. A repeated
    // key is an error even though unknown keys are ignored elsewhere. Elements are read in order,
    // so ["2"] fails on its type before the lacking second element is noticed.
    const Case cases[] = {
        {"insertToc", R"({})", InsertToc{}, ""},
        {"insertToc", R"([null,1,3])", InsertToc{.fromLevel = 1, .toLevel = 3}, ""},
        {"insertToc",
         R"([null,1,3,null,null,null,null])",
         {},
         "invalid length 7, expected 6 elements in sequence"},
        {"insertToc", R"({"caption":"Figure"})", InsertToc{.caption = "Figure"}, ""},
        {"insertToc", R"({"title":"","newId":-4,"after":3})",
         InsertToc{.after = 3, .title = "", .newId = -4}, ""},
        {"updateToc", R"({"id":7})", UpdateToc{.id = 7}, ""},
        {"updateToc", R"({"id":7,"pages":null})", {}, "invalid type: null, expected a sequence"},
        {"updateToc", R"({"id":7,"pages":[[12,3],[12,4]]})",
         UpdateToc{.id = 7, .pages = {{12, 3}, {12, 4}}}, ""},
        {"updateToc",
         R"({"id":7,"pages":[[12]]})",
         {},
         "invalid length 1, expected a tuple of size 2"},
        {"updateToc",
         R"({"id":7,"pages":[{"block":12,"page":3}]})",
         {},
         "invalid type: map, expected a tuple of size 2"},
        {"updateFields", R"({"values":[]})", UpdateFields{}, ""},
        {"updateFields", R"({"values":[],"refresh":{}})", UpdateFields{.refresh = FieldRefresh{}},
         ""},
        {"updateFields", R"({"values":[],"refresh":null})", UpdateFields{}, ""},
        {"updateFields", R"({"values":[],"refresh":{"pages":[[3,1]],"blocks":[3]}})",
         UpdateFields{.refresh =
                          FieldRefresh{.pages = {{3, 1}}, .blocks = std::vector<std::uint64_t>{3}}},
         ""},
        {"updateFields",
         R"({"values":[],"refresh":[[],null,1]})",
         {},
         "invalid length 3, expected 2 elements in sequence"},
        {"updateFields",
         R"({"values":[],"refresh":5})",
         {},
         "invalid type: integer `5`, expected struct FieldRefresh"},
        {"updateFields", R"({"refresh":{}})", {}, "missing field `values`"},
        {"updateFields", R"({"values":[[3,0,"7"],[3,5,"ii"]]})",
         UpdateFields{.values = {{3, 0, "7"}, {3, 5, "ii"}}}, ""},
        {"updateFields",
         R"({"values":[[3,0]]})",
         {},
         "invalid length 2, expected a tuple of size 3"},
        {"updateFields",
         R"({"values":[[3,0,"7",1]]})",
         {},
         "invalid length 4, expected 3 elements in sequence"},
        {"deleteFootnote",
         R"({"id":4294967296})",
         {},
         "invalid value: integer `4294967296`, expected u32"},
        {"deleteFootnote", R"({"id":7,"id":8})", {}, "duplicate field `id`"},
        {"replaceNote", R"({"id":2,"blocks":[]})", ReplaceNote{.id = 2}, ""},
        {"replaceNote",
         R"([2])",
         {},
         "invalid length 1, expected struct variant WriteCommand::ReplaceNote with 2 elements"},
        {"replaceNote", R"(["2"])", {}, "invalid type: string \"2\", expected u32"},
        {"insertField", R"({"block":4,"offset":2})", {}, "missing field `field`"},
    };
    // Rows do not depend on one another, so a new case can go next to the ones it resembles.
    for (const Case& c : cases)
        check(c);
}

} // namespace
} // namespace fennory::write
