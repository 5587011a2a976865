/*
 * Reads style records from JSON and checks either the text written back or the exact error
 * message. In the first two tests each case pairs an input with that expected text, and
 * check_json_cases runs a whole table for one record type. Records may come as objects or as
 * positional arrays, and empty formatting is dropped on writing, so input and output often differ.
 * The last test reads patches from a buffered tree instead, where the expected errors carry no
 * line or column.
 */
#include "fennory/model.hpp"
#include "json_cases.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

using fixtures::check_json_cases;
using fixtures::JsonCase;

TEST(StyleJson, RequiredMembersFlagsAndSkippedFormatting) {
    // An array may stop early once the required members are there: twelve of 17 elements pass, two
    // do not because the kind comes third. Columns point at the end of the offending value, so the
    // bad kind `list` is reported at 34, its closing quote. The last case also shows that output
    // follows the writer's member order, not the input's.
    const JsonCase cases[] = {
        {R"({"id":"Heading1","name":"heading 1","kind":"paragraph"})",
         R"({"id":"Heading1","name":"heading 1","kind":"paragraph"})"},
        {R"(["T","Table Grid","table",null,null,null,{},{},false,{"rowBandSize":1},true,99])",
         R"({"id":"T","name":"Table Grid","kind":"table","table":{"rowBandSize":1},"quickFormat":true,"priority":99})"},
        {R"(["a","b"])",
         "invalid length 2, expected struct Style with 17 elements at line 1 column 9"},
        {R"({"id":"a","name":"b"})", "missing field `kind` at line 1 column 21"},
        {R"({"id":"a","name":"b","kind":"list"})",
         "unknown variant `list`, expected one of `paragraph`, `character`, `linked`, `table`, "
         "`numbering` at line 1 column 34"},
        {R"({"id":"a","name":"b","kind":"character","hidden":null})",
         "invalid type: null, expected a boolean at line 1 column 53"},
        {R"({"id":"a","name":"b","kind":"linked","isDefault":false,"custom":true,"run":{"bold":true},"link":"aChar"})",
         R"({"id":"a","name":"b","kind":"linked","link":"aChar","run":{"bold":true},"custom":true})"},
    };
    check_json_cases<Style>(cases);

    const JsonCase conditionals[] = {
        {"[]", "invalid length 0, expected struct ConditionalFormat with 4 elements at line 1 "
               "column 2"},
        {R"(["firstRow",{},{"bold":true}])", R"({"kind":"firstRow","run":{"bold":true}})"},
        {R"({"kind":"FirstRow"})",
         "unknown variant `FirstRow`, expected one of `wholeTable`, `band1Vert`, `band2Vert`, "
         "`band1Horz`, `band2Horz`, `firstRow`, `lastRow`, `firstCol`, `lastCol`, `neCell`, "
         "`nwCell`, `seCell`, `swCell` at line 1 column 18"},
    };
    check_json_cases<ConditionalFormat>(conditionals);
}

TEST(StyleSheetJson, DefaultsLatentStylesAndSets) {
    // An empty array is fine here because no member is required. An explicit false in
    // defLockedState survives, unlike a style's isDefault, so absent and false stay distinct
    // there.
    const JsonCase sheets[] = {
        {"{}", R"({"defaults":{},"styles":[]})"},
        {"[]", R"({"defaults":{},"styles":[]})"},
        {R"({"latent":{"defLockedState":false,"exceptions":[["Normal",null,1]]}})",
         R"({"defaults":{},"styles":[],"latent":{"defLockedState":false,"exceptions":[{"name":"Normal","uiPriority":1}]}})"},
        {R"({"latent":{"exceptions":[[]]}})",
         "invalid length 0, expected struct LatentException with 6 elements at line 1 column 27"},
        {R"({"defaults":{"paragraph":{},"run":{"size":22}}})",
         R"({"defaults":{"run":{"size":22}},"styles":[]})"},
        {R"({"styles":null})", "invalid type: null, expected a sequence at line 1 column 14"},
    };
    check_json_cases<StyleSheet>(sheets);

    // Entries of a set need no kind, so two strings are enough for id and name.
    const JsonCase sets[] = {
        {R"({"id":"word","defaults":{},"styles":[["Normal","Normal"]]})",
         R"({"id":"word","defaults":{},"styles":[{"id":"Normal","name":"Normal"}]})"},
        {R"({"id":"word","styles":[]})", "missing field `defaults` at line 1 column 25"},
    };
    check_json_cases<StyleSet>(sets);
}

TEST(StylePatchJson, EveryMemberOptionalButReplaceFormattingRefusesNull) {
    const auto read = [](std::string_view text) {
        auto buffered = json::parse_buffered(text);
        EXPECT_TRUE(buffered);
        return json::read_value<StylePatch>(buffered->root());
    };
    EXPECT_EQ(read("{}"), StylePatch{});
    EXPECT_EQ(read("[]"), StylePatch{});
    auto only_name = read(R"(["Title"])");
    ASSERT_TRUE(only_name);
    EXPECT_EQ(only_name->name, "Title");
    // Null leaves a member absent, while an empty string is a value of its own and must not be
    // folded into absence.
    auto nulls = read(R"({"basedOn":null,"next":"","run":{"bold":true}})");
    ASSERT_TRUE(nulls);
    EXPECT_FALSE(nulls->basedOn);
    EXPECT_EQ(nulls->next, "");
    EXPECT_EQ(nulls->run, (RunProperties{.bold = true}));
    EXPECT_EQ(read(R"({"replaceFormatting":null})").error().text(),
              "invalid type: null, expected a boolean");
    // One element too many is an error, not ignored.
    EXPECT_EQ(read("[null,null,null,null,null,false,null,null,null,null,null,null]").error().text(),
              "invalid length 12, expected 11 elements in sequence");
}

} // namespace
} // namespace fennory::model
