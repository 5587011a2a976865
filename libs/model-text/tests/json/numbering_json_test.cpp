/*
 * Numbering levels, definitions, overrides and whole numbering tables are read from JSON and
 * checked against the written form or the error. The inner records appear inside the outer ones,
 * so a change to the member order of a level also affects overrides that give their definition as
 * an array. The last test calls the buffered reader directly, without the row tables.
 */
#include "fennory/model.hpp"
#include "json_cases.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

using fixtures::check_json_cases;
using fixtures::JsonCase;

// Kind, text and start have no default; the other eight members may be missing. Keys match by
// exact case, so "Kind" is skipped as unknown and the error is a missing kind.
TEST(LevelJson, RequiredMembersDefaultsAndNulls) {
    // An empty run and a restart of 0 are kept because both are optional and differ from absent,
    // while a null style is dropped. Start is a u32: 4294967295 is accepted, -1 is refused, and so
    // is 1.0 although it is a whole number. For a null suffix the text path gives up at the first
    // letter, column 45, while the buffered path already knows the type and names it.
    const JsonCase cases[] = {
        {R"({"kind":"decimal","text":"%1.","start":1,"legal":false,"suffix":"tab"})",
         R"({"kind":"decimal","text":"%1.","start":1})"},
        {R"(["decimal","%1.",1])", R"({"kind":"decimal","text":"%1.","start":1})"},
        {R"(["decimal","%1."])",
         "invalid length 2, expected struct Level with 11 elements at line 1 column 17"},
        {R"(["bullet","x",0,null])", R"({"kind":"bullet","text":"x","start":0})"},
        {"{}", "missing field `kind` at line 1 column 2"},
        {R"({"kind":"decimal","text":""})", "missing field `start` at line 1 column 28"},
        {R"({"Kind":"decimal","text":"","start":1})", "missing field `kind` at line 1 column 38"},
        {R"({"kind":"Decimal","text":"","start":1})",
         "unknown variant `Decimal`, expected one of `bullet`, `decimal`, `lowerLetter`, "
         "`upperLetter`, `lowerRoman`, `upperRoman`, `ordinal`, `decimalZero`, `none` at line 1 "
         "column 17"},
        {R"({"kind":{"decimal":null},"text":"","start":4294967295})",
         R"({"kind":"decimal","text":"","start":4294967295})"},
        {R"({"kind":"none","text":"","start":-1})",
         "invalid value: integer `-1`, expected u32 at line 1 column 35"},
        {R"({"kind":"none","text":"","start":1.0})",
         "invalid type: floating point `1.0`, expected u32 at line 1 column 36"},
        {R"({"kind":"none","text":"","start":1,"legal":null})",
         "invalid type: null, expected a boolean at line 1 column 47"},
        {R"({"kind":"none","text":"","start":1,"suffix":null})",
         "expected value at line 1 column 45", "invalid type: null, expected string or map"},
        {R"({"kind":"none","text":"","start":1,"restart":0,"style":null,"run":{}})",
         R"({"kind":"none","text":"","start":1,"run":{},"restart":0})"},
        {R"({"kind":"none","text":"","start":1,"restart":256})",
         "invalid value: integer `256`, expected u8 at line 1 column 48"},
        {R"({"kind":"none","text":"","start":1,"alignment":"right","suffix":"space","legal":true})",
         R"({"kind":"none","text":"","start":1,"legal":true,"suffix":"space","alignment":"right"})"},
        {R"(["none","",1,null,null,null,null,false,"tab","left",null,1])",
         "trailing characters at line 1 column 58",
         "invalid length 12, expected 11 elements in sequence"},
    };
    check_json_cases<Level>(cases);
}

TEST(NumberingJson, InstancesAbstractsAndOverrides) {
    // For "[5]" the abstract id and the overrides fall back to their defaults, so the error names
    // index 3, the required levels. An abstractId of 0 is a real value and is written.
    const JsonCase defs[] = {
        {"[5]",
         "invalid length 3, expected struct NumberingDef with 4 elements at line 1 column 3"},
        {"[5,null,[],[]]", R"({"id":5,"levels":[]})"},
        {R"({"id":5})", "missing field `levels` at line 1 column 8"},
        {R"({"id":1,"abstractId":0,"overrides":[{"level":9}],"levels":[]})",
         R"({"id":1,"abstractId":0,"overrides":[{"level":9}],"levels":[]})"},
    };
    check_json_cases<NumberingDef>(defs);

    // A start of 0 is kept, and a definition given as an array of three is written as a map.
    const JsonCase overrides[] = {
        {"[]",
         "invalid length 0, expected struct LevelOverride with 3 elements at line 1 column 2"},
        {R"([2,0])", R"({"level":2,"start":0})"},
        {R"({"level":2,"definition":["bullet","o",1]})",
         R"({"level":2,"definition":{"kind":"bullet","text":"o","start":1}})"},
    };
    check_json_cases<LevelOverride>(overrides);

    // The defs list is written even when empty, but an empty abstracts list is not.
    const JsonCase numberings[] = {
        {"{}", R"({"defs":[]})"},
        {"[]", R"({"defs":[]})"},
        {R"({"abstracts":[[3,[]]]})", R"({"defs":[],"abstracts":[{"id":3,"levels":[]}]})"},
        {R"({"abstracts":[[3]]})",
         "invalid length 1, expected struct AbstractNumbering with 2 elements at line 1 column 17"},
    };
    check_json_cases<Numbering>(numberings);
}

// A name that is only the beginning of a valid one must be refused, so matching has to compare the
// full length.
TEST(ListPresetJson, NamesMatchWhole) {
    // The raw string includes the quotes, which makes the input a JSON string and not a bare word.
    json::BufferedJson whole = *json::parse_buffered(R"("lowerLetterParen")");
    EXPECT_EQ(json::read_value<ListPreset>(whole.root()), ListPreset::lowerLetterParen);
    json::BufferedJson prefix = *json::parse_buffered(R"("lowerLet")");
    const auto refused = json::read_value<ListPreset>(prefix.root());
    // This stops the test if the prefix was accepted, as there would be no error to look at below.
    ASSERT_FALSE(refused);
    // Comparing just the start keeps the test independent of the presets listed after the first
    // two.
    EXPECT_TRUE(refused.error().text().starts_with("unknown variant `lowerLet`, expected one of "
                                                   "`decimal`, `decimalParen`"));
}

} // namespace
} // namespace fennory::model
