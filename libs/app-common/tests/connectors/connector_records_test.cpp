/*
 * Reads JSON text into a ConnectorTarget and compares the result, or the exact wording of the
 * failure, with the expected one; then writes entries, read results and errors back to JSON and
 * compares the whole text. The reading tests share one helper that runs the parser and the record
 * reader in turn. Member order, null handling and number format are all part of what is compared,
 * so a change to any of them shows up here.
 */
#include "fennory/app/connectors/connector_error.hpp"
#include "fennory/app/connectors/connector_records.hpp"

#include <gtest/gtest.h>

namespace fennory::app {
namespace {

// Syntax errors get a "parse: " prefix, so a mistyped row in the table below cannot pass for a
// message of the record reader.
std::expected<ConnectorTarget, std::string> read_target(std::string_view text) {
    auto parsed = json::parse_buffered(text);
    if (!parsed) return std::unexpected("parse: " + parsed.error().text());
    auto target = read_connector_target_json_value(parsed->root());
    if (!target) return std::unexpected(target.error().text());
    return std::move(*target);
}

struct TargetCase {
    const char* json;
    const char* error; // empty when it reads
};

// Members are judged in name order, so with both baseUrl and auth wrong the complaint is about
// auth. Missing fields are reported baseUrl first, and username before password. In the array form
// a too short input reports the position of the first required element it lacks, not its own
// length: ["b"] gives 2, because rootPath at position 1 may be left out and auth at 2 may not.
// Inside auth, positions count from after the tag, so ["basic","a"] gives 1. Left out is not the
// same as null: a null rootPath is refused.
const TargetCase target_cases[] = {
    {R"({"baseUrl":"b","auth":{"kind":"none"}})", ""},
    {R"({"baseUrl":"b","auth":{"kind":"none"},"rootPath":null})",
     "invalid type: null, expected a string"},
    {R"({"baseUrl":"b","auth":{"kind":"none"},"allowHttp":"yes"})",
     "invalid type: string \"yes\", expected a boolean"},
    {R"({"rootPath":"/"})", "missing field `baseUrl`"},
    {R"({"baseUrl":"b"})", "missing field `auth`"},
    {R"({"baseUrl":5,"auth":7})",
     "invalid type: integer `7`, expected internally tagged enum ConnectorAuth"},
    {R"({"baseUrl":"b","auth":null})",
     "invalid type: null, expected internally tagged enum ConnectorAuth"},
    {R"(["b"])", "invalid length 2, expected struct ConnectorTarget with 4 elements"},
    {R"([])", "invalid length 0, expected struct ConnectorTarget with 4 elements"},
    {R"(["b","/r",["none"]])", ""},
    {R"(["b",null,["none"]])", "invalid type: null, expected a string"},
    {R"({"baseUrl":"b","auth":{"kind":"basic","username":"u"}})", "missing field `password`"},
    {R"({"baseUrl":"b","auth":{"kind":"basic"}})", "missing field `username`"},
    {R"({"baseUrl":"b","auth":{"kind":"Basic"}})",
     "unknown variant `Basic`, expected one of `basic`, `bearer`, `none`"},
    {R"({"baseUrl":"b","auth":{"kind":1}})",
     "invalid type: integer `1`, expected variant identifier"},
    {R"({"baseUrl":"b","auth":{"user":"x"}})", "missing field `kind`"},
    {R"({"baseUrl":"b","auth":[]})", "missing field `kind`"},
    {R"({"baseUrl":"b","auth":["none",1]})", "invalid length 1, expected 0 elements in sequence"},
    {R"({"baseUrl":"b","auth":["basic","a","b","c"]})",
     "invalid length 3, expected 2 elements in sequence"},
    {R"({"baseUrl":"b","auth":["basic","a"]})",
     "invalid length 1, expected struct variant ConnectorAuth::Basic with 2 elements"},
    {R"({"baseUrl":"b","auth":["bearer"]})",
     "invalid length 0, expected struct variant ConnectorAuth::Bearer with 1 element"},
    {R"({"baseUrl":"b","auth":["bearer","t","u"]})",
     "invalid length 2, expected 1 element in sequence"},
    {R"({"baseUrl":"b","auth":{"kind":"bearer"}})", "missing field `token`"},
};

TEST(ConnectorTargetReading, MessagesFollowTheValueTreeOrder) {
    for (const TargetCase& c : target_cases) {
        SCOPED_TRACE(c.json);
        auto target = read_target(c.json);
        if (std::string_view(c.error).empty()) {
            // The streamed error() is evaluated only when the expectation fails, so it is not
            // called on a target that holds a value.
            EXPECT_TRUE(target) << target.error();
        } else {
            ASSERT_FALSE(target);
            EXPECT_EQ(target.error(), c.error);
        }
    }
}

TEST(ConnectorTargetReading, DefaultsAndVariants) {
    // Members that the chosen kind does not use, here token, are ignored, and absent rootPath and
    // allowHttp become an empty string and false.
    EXPECT_EQ(
        read_target(R"({"baseUrl":"https://h","auth":{"kind":"none","token":"dropped"}})").value(),
        (ConnectorTarget{
            .baseUrl = "https://h", .rootPath = "", .auth = NoAuth{}, .allowHttp = false}));
    // Neither the order of members nor an unknown one such as x matters, even with kind in second
    // place.
    EXPECT_EQ(
        read_target(
            R"({"auth":{"password":"p","kind":"basic","username":"u","x":1},"baseUrl":"b","allowHttp":true,"rootPath":"r"})")
            .value(),
        (ConnectorTarget{.baseUrl = "b",
                         .rootPath = "r",
                         .auth = BasicAuth{.username = "u", .password = "p"},
                         .allowHttp = true}));
    // The array form of auth holds the kind first and then its members in order.
    EXPECT_EQ(read_target(R"({"baseUrl":"b","auth":["bearer","t"]})").value().auth,
              ConnectorAuth(BearerAuth{.token = "t"}));
}

TEST(ConnectorResultsWriting, NullsForAbsentMembersAndDoublesWithAFraction) {
    // Sizes are doubles, so 10 is written as 10.0, and an absent member is written as null instead
    // of being left out.
    EXPECT_EQ(
        json::write_json(ConnectorEntry{.name = "a.docx",
                                        .path = "/a.docx",
                                        .kind = ConnectorEntryKind::file,
                                        .size = 10,
                                        .modified = {},
                                        .etag = {}}),
        R"({"name":"a.docx","path":"/a.docx","kind":"file","size":10.0,"modified":null,"etag":null})");
    const std::vector<ConnectorEntry> listing{ConnectorEntry{.name = "F",
                                                             .path = "/F",
                                                             .kind = ConnectorEntryKind::folder,
                                                             .size = {},
                                                             .modified = 1.5,
                                                             .etag = "\"x\""}};
    // The quotes belong to the tag's value, so they are escaped in the JSON and not stripped.
    EXPECT_EQ(
        json::write_json(listing),
        R"([{"name":"F","path":"/F","kind":"folder","size":null,"modified":1.5,"etag":"\"x\""}])");
    EXPECT_EQ(json::write_json(ConnectorReadResult{.bytesBase64 = "AA==", .etag = {}}),
              R"({"bytesBase64":"AA==","etag":null})");
}

TEST(ConnectorErrorWriting, KindMessageStatusInNameOrder) {
    // The status is an integer, written as 404 without a fraction, and is null when no HTTP status
    // belongs to the failure.
    EXPECT_EQ(connector_error_to_json(ConnectorError{
                  .kind = ConnectorErrorKind::network, .status = {}, .message = "no route"}),
              R"({"kind":"network","message":"no route","status":null})");
    EXPECT_EQ(connector_error_to_json(ConnectorError{.kind = ConnectorErrorKind::notFound,
                                                     .status = 404,
                                                     .message = "GET failed: HTTP 404"}),
              R"({"kind":"notFound","message":"GET failed: HTTP 404","status":404})");
    EXPECT_EQ(connector_error_kind_name(ConnectorErrorKind::storage), "storage");
}

} // namespace
} // namespace fennory::app
