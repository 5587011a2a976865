/*
 * Pins the exact JSON text and error messages for page setups, columns, note numbering and whole
 * sections. Most checks are tables that pair an input with either the normalized output or the
 * expected error. The section tests build their inputs with section_with and their expected
 * outputs with written_section, both around the same page_json, so a case names only the members
 * it is about. Error columns are counted in that assembled text, which ties them to the length of
 * page_json. The last test runs the text and buffered paths itself, because its errors are
 * compared without positions.
 */
#include "fennory/model.hpp"
#include "json_cases.hpp"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace fennory::model {
namespace {

using fixtures::check_json_cases;
using fixtures::JsonCase;

TEST(PageSetupJson, MarginsSizeAndOrientation) {
    // Margins read from an array in field order or from an object, and are written as an object.
    // Both errors point at the closing bracket or brace, where the reader learns that something is
    // missing: column 5 of "[1,2]" and column 2 of "{}".
    const JsonCase margins[] = {
        {"[1,2,3,4,5,6]", R"({"top":1,"right":2,"bottom":3,"left":4,"header":5,"footer":6})"},
        {"[1,2]", "invalid length 2, expected struct Margins with 6 elements at line 1 column 5"},
        {"{}", "missing field `top` at line 1 column 2"},
    };
    check_json_cases<Margins>(margins);

    // A null footerText reads as absent and is left out of the output. Orientation names are
    // case-sensitive and have no default.
    const JsonCase pages[] = {
        {R"({"width":11906,"height":16838,"margins":[1440,1440,1440,1440,720,720],"orientation":"portrait","footerText":null})",
         R"({"width":11906,"height":16838,"margins":{"top":1440,"right":1440,"bottom":1440,"left":1440,"header":720,"footer":720},"orientation":"portrait"})"},
        {R"({"width":1,"height":2,"margins":[0,0,0,0,0,0],"orientation":"Portrait"})",
         "unknown variant `Portrait`, expected `portrait` or `landscape` at line 1 column 70"},
        {R"({"width":1,"height":2,"margins":[0,0,0,0,0,0]})",
         "missing field `orientation` at line 1 column 46"},
    };
    check_json_cases<PageSetup>(pages);
}

TEST(ColumnsJson, DefaultsAndNoteNumbering) {
    // Only count is required. "equal" defaults to true and is written even then, while an absent
    // spacing, widths or separator stays out. Entries of widths may mix the array and object
    // forms, so [100,20] comes back as width 100 and space 20.
    const JsonCase columns[] = {
        {R"({"count":1})", R"({"count":1,"equal":true})"},
        {R"({"count":2,"spacing":720,"equal":false,"widths":[[100,20],{"width":200,"space":0}],"separator":true})",
         R"({"count":2,"spacing":720,"equal":false,"widths":[{"width":100,"space":20},{"width":200,"space":0}],"separator":true})"},
        {R"({"equal":true})", "missing field `count` at line 1 column 14"},
    };
    check_json_cases<Columns>(columns);

    // A restart of "continuous" is the default and is dropped even when given, but a start of 0 is
    // kept, so zero is not taken for absent. The null case lists two messages for the same input,
    // one with a position and one without.
    const JsonCase numbering[] = {
        {"{}", "{}"},
        {R"({"restart":"continuous","format":"lowerRoman","start":0})",
         R"({"format":"lowerRoman","start":0})"},
        {R"({"restart":"eachPage"})", R"({"restart":"eachPage"})"},
        {R"({"restart":null})", "expected value at line 1 column 12",
         "invalid type: null, expected string or map"},
    };
    check_json_cases<NoteNumbering>(numbering);
}

// The section error columns below depend on this text's length. It has 143 characters and follows
// a 15-character prefix, so the comma after it is column 159 and the first added member starts at
// 160. Editing it means recounting those columns.
constexpr std::string_view page_json =
    R"({"width":11906,"height":16838,"margins":{"top":1440,"right":1440,"bottom":1440,"left":1440,"header":708,"footer":708},"orientation":"portrait"})";

// A section holding `members` beside its id and page, as input.
std::string section_with(std::string_view members) {
    // The members are pasted in as they are, already joined by commas and without a leading one.
    // Nothing checks them, which lets a test pass broken JSON on purpose.
    std::string text = R"({"id":1,"page":)";
    text.append(page_json);
    if (!members.empty()) text.append(",").append(members);
    return text.append("}");
}

// The same as written: the page, "kind", the members and "titlePage".
std::string written_section(std::string_view before_title, std::string_view after_title = {},
                            std::string_view kind = "nextPage") {
    // The pieces follow the writer's fixed order, not the input's: headers and columns go before
    // "titlePage", page numbers and note numbering after it. "kind" and "titlePage" appear even at
    // their defaults.
    std::string text = R"({"id":1,"page":)";
    text.append(page_json).append(R"(,"kind":")").append(kind).append("\"");
    if (!before_title.empty()) text.append(",").append(before_title);
    text.append(R"(,"titlePage":false)");
    if (!after_title.empty()) text.append(",").append(after_title);
    return text.append("}");
}

TEST(SectionJson, DefaultsStoriesAndNumbering) {
    const std::string plain = written_section({});
    // A story that is present but empty differs from an absent one: "first":[] survives the round
    // trip, while a set with no stories is dropped altogether.
    const std::string first_header = section_with(R"("headers":{"first":[]})");
    const std::string empty_sets = section_with(R"("headers":{},"footers":[])");
    // In the array form the second place is "first", so [null,[]] gives the same section as
    // {"first":[]}.
    const std::string only_first = section_with(R"("headers":[null,[]])");
    const std::string numbering = section_with(
        R"("pageNumberStart":null,"footnoteNumbering":null,"endnoteNumbering":{"restart":"eachPage"},"pageNumberFormat":"upperRoman","kind":"oddPage")");
    const std::string numbering_written = written_section(
        {}, R"("pageNumberFormat":"upperRoman","endnoteNumbering":{"restart":"eachPage"})",
        "oddPage");
    const std::string title_null = section_with(R"("titlePage":null)");
    const std::string headers_null = section_with(R"("headers":null)");
    const std::string kind_case = section_with(R"("kind":"NextPage")");
    const std::string base = section_with({});
    const std::string first_written = written_section(R"("headers":{"first":[]})");
    // Two elements are enough, since those after id and page have defaults. "[1]" fails because
    // page has none.
    const std::string array_form = std::string("[1,").append(page_json).append("]");
    // Null is accepted for pageNumberStart and footnoteNumbering but refused for titlePage and
    // headers. The null after "titlePage": fills columns 172 to 175, and the error gives its last
    // character.
    const JsonCase sections[] = {
        {base, plain},
        {first_header, first_written},
        {empty_sets, plain},
        {only_first, first_written},
        {numbering, numbering_written},
        {array_form, plain},
        {"[1]", "invalid length 1, expected struct Section with 11 elements at line 1 column 3"},
        {R"({"page":{}})", "missing field `width` at line 1 column 10"},
        {R"({"id":1})", "missing field `page` at line 1 column 8"},
        {title_null, "invalid type: null, expected a boolean at line 1 column 175"},
        {headers_null, "invalid type: null, expected struct HeaderFooterSet at line 1 column 173"},
        {kind_case,
         "unknown variant `NextPage`, expected one of `nextPage`, `continuous`, `evenPage`, "
         "`oddPage` at line 1 column 176"},
    };
    check_json_cases<Section>(sections);
}

TEST(SectionJson, ColumnsReadLeniently) {
    struct ColumnsCase {
        std::string_view columns;
        // The written "columns", empty when the writer leaves it out, or
        // the error without its position.
        std::string_view result;
    };
    // Also serves as the marker for failing rows: a result equal to this text means that an error
    // is expected.
    constexpr std::string_view untagged = "data did not match any variant of untagged enum Compat";
    // A bare number is a column count from 0 to 255. Bare 0 and 1 both mean the default single
    // column and are not written, but {"count":0} is kept as 0. Fractions, even 2.0, are refused.
    // The six-element array fails for having one more than the five fields, and a fault inside
    // widths yields the same general message as a wrong type.
    const ColumnsCase cases[] = {
        {"0", ""},
        {"1", ""},
        {"2", R"({"count":2,"equal":true})"},
        {"255", R"({"count":255,"equal":true})"},
        {R"({"count":0})", R"({"count":0,"equal":true})"},
        {R"({"count":1})", ""},
        {R"({"count":2,"equal":true,"separator":true})",
         R"({"count":2,"equal":true,"separator":true})"},
        {R"([3,null,false,[[100,20],[200,0],[300,0]]])",
         R"({"count":3,"equal":false,"widths":[{"width":100,"space":20},{"width":200,"space":0},{"width":300,"space":0}]})"},
        {"[2,720,true,[],false,1]", untagged},
        {"256", untagged},
        {"-1", untagged},
        {"2.5", untagged},
        {"2.0", untagged},
        {"\"2\"", untagged},
        {"true", untagged},
        {"null", untagged},
        {R"({"equal":true})", untagged},
        {R"({"count":2,"widths":[[100]]})", untagged},
    };
    for (const ColumnsCase& c : cases) {
        SCOPED_TRACE(c.columns);
        const std::string input = section_with(std::string(R"("columns":)").append(c.columns));
        const bool fails = c.result == untagged;
        // An empty result means that the section is written with no "columns" at all, as if the
        // input had not had it.
        const std::string expected =
            fails              ? std::string(c.result)
            : c.result.empty() ? written_section({})
                               : written_section(std::string(R"("columns":)").append(c.result));
        auto from_text = json::read_json<Section>(input);
        auto buffered = json::parse_buffered(input);
        // Fatal because root() is used next. Even the refused rows are well-formed JSON, so
        // buffering must succeed and only reading the section may fail.
        ASSERT_TRUE(buffered);
        auto from_value = json::read_value<Section>(buffered->root());
        // Only the text path knows line and column, so its position is stripped and one expected
        // string serves both paths.
        EXPECT_EQ(fixtures::without_position(fixtures::outcome<Section>(from_text)), expected);
        EXPECT_EQ(fixtures::outcome<Section>(from_value), expected);
    }
    // A syntax fault inside the value is reported as it is.
    EXPECT_EQ(json::read_json<Section>(section_with(R"("columns":[1,)")).error().text(),
              "expected value at line 1 column 173");
}

} // namespace
} // namespace fennory::model
