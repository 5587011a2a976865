/*
 * Field kinds and whole fields are read from JSON on the text path and the buffered path, then
 * written back or refused with an exact message. A kind is a pair of a tag and a payload, and a
 * field wraps such a pair with its cached text, properties and lock, so "kind" appears as a key on
 * two levels.
 */
#include "fennory/model.hpp"
#include "json_cases.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

using fixtures::check_json_cases;
using fixtures::JsonCase;

// Kinds without a payload take a missing or null value and refuse a map, while kinds with named
// members need a map and refuse an array.
TEST(FieldJson, KindsPayloadsAndFlags) {
    // A date keeps its empty value on writing, because the payload itself is required even when
    // format is not set. In seq a reset of 0 survives, as it is optional and differs from being
    // absent, but a false flag such as hyperlink is dropped. Columns point at the last character
    // consumed: in {"kind":"Page"} the closing quote of the bad name is column 14.
    const JsonCase kinds[] = {
        {R"({"kind":"page"})", R"({"kind":"page"})"},
        {R"(["sectionPages",null])", R"({"kind":"sectionPages"})"},
        {R"({"kind":"date","value":{}})", R"({"kind":"date","value":{}})"},
        {R"({"kind":"date","value":{"format":null}})", R"({"kind":"date","value":{}})"},
        {R"({"value":{"format":"d MMMM yyyy"},"kind":"saveDate"})",
         R"({"kind":"saveDate","value":{"format":"d MMMM yyyy"}})"},
        {R"({"kind":"date","value":[null]})",
         "invalid type: sequence, expected struct variant FieldKind::Date at line 1 column 23"},
        {R"({"kind":"docProperty","value":{}})", "missing field `name` at line 1 column 32"},
        {R"({"kind":"ref","value":{"bookmark":"_Ref1","hyperlink":false,"full":true}})",
         R"({"kind":"ref","value":{"bookmark":"_Ref1","full":true}})"},
        {R"({"kind":"ref","value":{"bookmark":"b","number":null}})",
         "invalid type: null, expected a boolean at line 1 column 51"},
        {R"({"kind":"seq","value":{"identifier":"Figure","format":"upperRoman","reset":0,"headingReset":null,"hidden":true}})",
         R"({"kind":"seq","value":{"identifier":"Figure","format":"upperRoman","reset":0,"hidden":true}})"},
        {R"({"kind":"styleRef","value":{"style":"Heading 1","last":true,"number":true}})",
         R"({"kind":"styleRef","value":{"style":"Heading 1","last":true,"number":true}})"},
        {R"({"kind":"pageRef","value":{"bookmark":"x","hyperlink":true}})",
         R"({"kind":"pageRef","value":{"bookmark":"x","hyperlink":true}})"},
        {R"({"kind":"noteRef","value":{"bookmark":"n","formatted":true}})",
         R"({"kind":"noteRef","value":{"bookmark":"n","formatted":true}})"},
        {R"({"kind":"page","value":{}})",
         "invalid type: map, expected unit variant FieldKind::Page at line 1 column 23"},
        {R"({"kind":"Page"})",
         "unknown variant `Page`, expected one of `page`, `numPages`, `date`, `time`, `fileName`, "
         "`author`, `title`, `subject`, `keywords`, `comments`, `lastSavedBy`, `saveDate`, "
         "`docProperty`, `ref`, `pageRef`, `noteRef`, `seq`, `sectionPages`, `styleRef` at line 1 "
         "column 14"},
    };
    check_json_cases<FieldKind>(kinds);

    // The cached text defaults to empty but is written regardless, unlike empty props and a false
    // locked.
    const JsonCase fields[] = {
        {"[]", "invalid length 0, expected struct Field with 4 elements at line 1 column 2"},
        {R"([{"kind":"numPages"}])", R"({"kind":{"kind":"numPages"},"cached":""})"},
        {R"({"kind":{"kind":"author"},"cached":"Ann","props":{},"locked":false})",
         R"({"kind":{"kind":"author"},"cached":"Ann"})"},
        {R"({"kind":{"kind":"title"},"props":{"bold":true},"locked":true})",
         R"({"kind":{"kind":"title"},"cached":"","props":{"bold":true},"locked":true})"},
        {R"({"cached":"x"})", "missing field `kind` at line 1 column 14"},
    };
    check_json_cases<Field>(fields);
}

} // namespace
} // namespace fennory::model
