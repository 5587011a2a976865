// Text, paragraph, hyperlink and bookmark commands.

#include "decode/support.hpp"

#include <gtest/gtest.h>

namespace fennory::write {
namespace {

using fixtures::Case;
using fixtures::check;

// The order of keys in an object does not matter, while an array is read by position. Ranges are
// not compared at this stage: deleteText from 5 to 2 decodes as it stands, as does the empty range
// from 2 to 2.
TEST(TextCommandDecoding, ObjectAndArrayForms) {
    // clearFormatting has five members, the last two with defaults, so arrays of three and four
    // elements decode and six elements are refused with length 6. replaceText has no defaults to
    // fall back on: `[7,1,2]` stops at the missing fourth. The JSON key `case` is held in the
    // field case_, since the plain word is reserved in C++.
    const Case cases[] = {
        {"insertText", R"({"block":7,"offset":0,"text":"Hello"})",
         InsertText{.block = 7, .text = "Hello"}, ""},
        {"insertText", R"([7,0,"Hello"])", InsertText{.block = 7, .text = "Hello"}, ""},
        {"insertText", R"({"block":7,"offset":0,"text":""})", InsertText{.block = 7}, ""},
        {"insertText", R"({"block":7,"offset":0,"text":"Hello","style":"Strong"})",
         InsertText{.block = 7, .text = "Hello", .style = "Strong"}, ""},
        {"deleteText", R"({"block":7,"from":2,"to":2})", DeleteText{.block = 7, .from = 2, .to = 2},
         ""},
        {"deleteText", R"({"block":7,"from":5,"to":2})", DeleteText{.block = 7, .from = 5, .to = 2},
         ""},
        {"deleteText", R"({"to":3,"from":0,"block":7})", DeleteText{.block = 7, .to = 3}, ""},
        {"deleteText", R"({"block":7,"from":0})", {}, "missing field `to`"},
        {"replaceText", R"([7,1,2,"x"])", ReplaceText{.block = 7, .from = 1, .to = 2, .text = "x"},
         ""},
        {"replaceText",
         R"([7,1,2])",
         {},
         "invalid length 3, expected struct variant WriteCommand::ReplaceText with 4 elements"},
        {"clearFormatting", R"([7,0,5])", ClearFormatting{.block = 7, .to = 5}, ""},
        {"clearFormatting", R"([7,0,5,true])",
         ClearFormatting{.block = 7, .to = 5, .paragraph = true}, ""},
        {"clearFormatting", R"({"block":7,"from":0,"to":5,"keepStyle":true})",
         ClearFormatting{.block = 7, .to = 5, .keepStyle = true}, ""},
        {"clearFormatting",
         R"([7,0,5,true,false,1])",
         {},
         "invalid length 6, expected 5 elements in sequence"},
        {"changeCase", R"({"block":7,"from":0,"to":5,"case":"upper"})",
         ChangeCase{.block = 7, .to = 5, .case_ = TextCase::upper}, ""},
        {"changeCase", R"([7,0,5,"toggle"])",
         ChangeCase{.block = 7, .to = 5, .case_ = TextCase::toggle}, ""},
        {"changeCase",
         R"({"block":7,"from":0,"to":5,"case":"Upper"})",
         {},
         "unknown variant `Upper`, expected one of `sentence`, `lower`, `upper`, `capitalize`, "
         "`toggle`"},
        {"changeCase", R"({"block":7,"from":0,"to":5})", {}, "missing field `case`"},
    };
    for (const Case& c : cases)
        check(c);
}

// Ids for new paragraphs are signed, unlike the ids of existing blocks, so newId accepts -1 as
// well as 12.
TEST(ParagraphCommandDecoding, ObjectAndArrayForms) {
    // A fraction is refused for an i64 rather than rounded, so 1.5 fails. A single number is not
    // taken as a list of one either: `"blocks":7` is an error, while joinWithPrevious takes its
    // one block directly.
    const Case cases[] = {
        {"splitParagraph", R"({"block":7,"offset":3,"newId":-1})",
         SplitParagraph{.block = 7, .offset = 3, .newId = -1}, ""},
        {"splitParagraph", R"([7,3,12])", SplitParagraph{.block = 7, .offset = 3, .newId = 12}, ""},
        {"splitParagraph", R"({"block":7,"offset":3})", {}, "missing field `newId`"},
        {"splitParagraph",
         R"({"block":7,"offset":3,"newId":1.5})",
         {},
         "invalid type: floating point `1.5`, expected i64"},
        {"joinWithPrevious", R"([7])", JoinWithPrevious{.block = 7}, ""},
        {"joinWithPrevious", R"({"block":7})", JoinWithPrevious{.block = 7}, ""},
        {"joinWithPrevious", R"([7,8])", {}, "invalid length 2, expected 1 element in sequence"},
        {"setParagraphProps",
         R"({"blocks":7,"patch":{}})",
         {},
         "invalid type: integer `7`, expected a sequence"},
    };
    for (const Case& c : cases)
        check(c);
}

// Object and array forms can be mixed within one command: an addBookmark object may hold its
// points as pairs, and each point is decoded by the same rules wherever it stands.
TEST(HyperlinkAndBookmarkDecoding, ObjectAndArrayForms) {
    // The `link` member is required by setHyperlink but unknown to removeHyperlink, which skips
    // it, so the same key fails one kind when absent and has no effect on the other when present.
    // The long bookmark name has 41 characters and still decodes whole: the decoder sets no limit
    // at that length and does not shorten the name.
    const Case cases[] = {
        {"setHyperlink",
         R"({"block":7,"from":0,"to":3,"text":"here"})",
         {},
         "missing field `link`"},
        {"removeHyperlink", R"({"block":7,"from":0,"to":3,"link":{}})",
         RemoveHyperlink{.block = 7, .to = 3}, ""},
        {"removeHyperlink",
         R"([7,0])",
         {},
         "invalid length 2, expected struct variant WriteCommand::RemoveHyperlink with 3 elements"},
        {"addBookmark",
         R"({"name":"intro","start":{"block":7,"offset":0},"end":{"block":7,"offset":5}})",
         AddBookmark{.name = "intro", .start = {.block = 7}, .end = {.block = 7, .offset = 5}}, ""},
        {"addBookmark", R"(["intro",[7,0],[7,5]])",
         AddBookmark{.name = "intro", .start = {.block = 7}, .end = {.block = 7, .offset = 5}}, ""},
        {"addBookmark",
         R"({"name":"intro","start":{"block":7,"offset":0}})",
         {},
         "missing field `end`"},
        {"addBookmark",
         R"({"name":"1234567890123456789012345678901234567890x","start":[7,0],"end":[7,0]})",
         AddBookmark{.name = "1234567890123456789012345678901234567890x",
                     .start = {.block = 7},
                     .end = {.block = 7}},
         ""},
        {"deleteBookmark", R"(["intro"])", DeleteBookmark{.name = "intro"}, ""},
        {"deleteBookmark", R"({})", {}, "missing field `name`"},
    };
    for (const Case& c : cases)
        check(c);
}

} // namespace
} // namespace fennory::write
