/*
 * Feeds JSON texts for anchors, positions, insets and shape lines to a shared checker, each paired
 * with the JSON written back or the error message expected. Records may come as objects or as
 * arrays in member order, but they are written as objects. The cases therefore fix both what the
 * reader tolerates and the single form the writer gives. A third string, where present, is the
 * result expected when the input is read from a buffered value instead of directly from text.
 */
#include "fennory/model.hpp"
#include "json_cases.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

using fixtures::check_json_cases;
using fixtures::JsonCase;

constexpr std::string_view h = R"({"relativeTo":"page","place":{"kind":"offset","value":-914400}})";
// The place is given as an array of kind and value; it is written back as an object with both
// names.
constexpr std::string_view v = R"({"relativeTo":"line","place":["align","bottom"]})";

TEST(AnchorJson, PositionsDefaultsAndSkippedMembers) {
    const std::string hv = "\"h\":" + std::string(h) + ",\"v\":" + std::string(v);
    const std::string written_hv =
        R"("h":{"relativeTo":"page","place":{"kind":"offset","value":-914400}},)"
        R"("v":{"relativeTo":"line","place":{"kind":"align","value":"bottom"}})";
    // These three members are written even when the input leaves them out. The side, z, locked and
    // layoutInCell members appear only when given.
    const std::string defaults =
        R"("wrap":"square","distance":{"top":0,"bottom":0,"left":0,"right":0},"allowOverlap":false)";
    const std::string minimal = "{" + hv + "}";
    const std::string minimal_written = "{" + written_hv + "," + defaults + "}";
    // The distance array is read in the order top, bottom, left, right, so 4 lands in right.
    const std::string full = "{" + hv +
                             R"(,"wrap":"behind","wrapSide":"largest","distance":[1,2,3,4],)"
                             R"("allowOverlap":true,"z":7,"locked":true,"layoutInCell":false})";
    const std::string full_written =
        "{" + written_hv +
        R"(,"wrap":"behind","wrapSide":"largest","distance":{"top":1,"bottom":2,"left":3,"right":4},)"
        R"("allowOverlap":true,"z":7,"locked":true,"layoutInCell":false})";
    const std::string array_form = "[" + std::string(h) + "," + std::string(v) + "]";
    // The second position is required, so one element is too few, while two suffice because the
    // later members have defaults. The constant is 63 characters long, which puts the closing
    // bracket at column 65.
    const std::string only_h = "[" + std::string(h) + "]";
    // In the last case h is missing too, yet the fault inside v is told first: nested values are
    // read as they come, and missing members are looked for only at the end of the object.
    const JsonCase cases[] = {
        {minimal, minimal_written},
        {full, full_written},
        {array_form, minimal_written},
        {only_h, "invalid length 1, expected struct Anchor with 9 elements at line 1 column 65"},
        {"{}", "missing field `h` at line 1 column 2"},
        {R"({"wrapSide":"both","z":0,"locked":false,"layoutInCell":true,"v":{}})",
         "missing field `relativeTo` at line 1 column 66"},
    };
    check_json_cases<Anchor>(cases);

    // Horizontal positions have their own names: "top" and "paragraph" are refused here, though
    // "bottom" and "line" are fine for v above. The largest 64-bit signed offset must come back
    // digit for digit.
    const JsonCase placements[] = {
        {R"({"relativeTo":"margin","place":{"kind":"percent","value":100000}})",
         R"({"relativeTo":"margin","place":{"kind":"percent","value":100000}})"},
        {R"({"relativeTo":"margin","place":{"kind":"align","value":"top"}})",
         "unknown variant `top`, expected one of `left`, `center`, `right` at line 1 column 60"},
        {R"({"relativeTo":"paragraph","place":["align","left"]})",
         "unknown variant `paragraph`, expected one of `margin`, `page`, `column`, `character`, "
         "`leftMargin`, `rightMargin`, `insideMargin`, `outsideMargin` at line 1 column 25"},
        {R"({"relativeTo":"margin","place":"left"})",
         "invalid type: string \"left\", expected adjacently tagged enum Placement at line 1 "
         "column 37"},
        {R"({"relativeTo":"margin","place":["offset",9223372036854775807]})",
         R"({"relativeTo":"margin","place":{"kind":"offset","value":9223372036854775807}})"},
    };
    check_json_cases<HPos>(placements);

    // No inset has a default, so an array needs four elements. Negative values are kept.
    const JsonCase insets[] = {
        {"[1,2,3]", "invalid length 3, expected struct Insets with 4 elements at line 1 column 7"},
        {R"({"top":-1,"bottom":0,"left":0,"right":0})",
         R"({"top":-1,"bottom":0,"left":0,"right":0})"},
    };
    check_json_cases<Insets>(insets);
}

TEST(ShapeLineJson, FillsWidthsAndDashes) {
    // A solid dash is the default and is not written back. The fill's value may come before its
    // kind, and a dash may be spelled as an object with a null payload. With a fourth array
    // element the text reader stops where it stands, while the buffered one already knows the
    // length and reports 4.
    const JsonCase cases[] = {
        {R"({"fill":{"kind":"none"},"width":0})", R"({"fill":{"kind":"none"},"width":0})"},
        {R"({"width":5,"dash":"solid","fill":{"value":{"kind":"auto"},"kind":"solid"}})",
         R"({"fill":{"kind":"solid","value":{"kind":"auto"}},"width":5})"},
        {R"([["none",null],9525])", R"({"fill":{"kind":"none"},"width":9525})"},
        {R"([["none",null]])",
         "invalid length 1, expected struct ShapeLine with 3 elements at line 1 column 15"},
        {R"([["none"],1])",
         "invalid length 1, expected adjacently tagged enum ShapeFill at line 1 column 9"},
        {R"([["none",null],1,"dash",1])", "trailing characters at line 1 column 25",
         "invalid length 4, expected 3 elements in sequence"},
        {R"({"fill":{"kind":"none"}})", "missing field `width` at line 1 column 24"},
        {R"({"fill":{"kind":"none"},"width":1.5})",
         "invalid type: floating point `1.5`, expected i64 at line 1 column 35"},
        {R"({"fill":{"kind":"none"},"width":-5,"dash":{"longDash":null}})",
         R"({"fill":{"kind":"none"},"width":-5,"dash":"longDash"})"},
        {R"({"fill":{"kind":"none"},"width":1,"dash":null})", "expected value at line 1 column 42",
         "invalid type: null, expected string or map"},
        {R"({"fill":{"kind":"none"},"width":1,"dash":"Dot"})",
         "unknown variant `Dot`, expected one of `solid`, `dot`, `squareDot`, `dash`, `dashDot`, "
         "`longDash`, `longDashDot` at line 1 column 46"},
    };
    check_json_cases<ShapeLine>(cases);
}

} // namespace
} // namespace fennory::model
