#include "json_cases.hpp"

#include "fennory/model.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

using fixtures::check_json_cases;
using fixtures::JsonCase;

TEST(PageSetupJson, MarginsSizeAndOrientation) {
    const JsonCase margins[] = {
        {"[1,2,3,4,5,6]", R"({"top":1,"right":2,"bottom":3,"left":4,"header":5,"footer":6})"},
        {"[1,2]", "invalid length 2, expected struct Margins with 6 elements at line 1 column 5"},
        {"{}", "missing field `top` at line 1 column 2"},
    };
    check_json_cases<Margins>(margins);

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
    const JsonCase columns[] = {
        {R"({"count":1})", R"({"count":1,"equal":true})"},
        {R"({"count":2,"spacing":720,"equal":false,"widths":[[100,20],{"width":200,"space":0}],"separator":true})",
         R"({"count":2,"spacing":720,"equal":false,"widths":[{"width":100,"space":20},{"width":200,"space":0}],"separator":true})"},
        {R"({"equal":true})", "missing field `count` at line 1 column 14"},
    };
    check_json_cases<Columns>(columns);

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

} // namespace
} // namespace fennory::model
