/*
 * Checks how a PROPFIND reply becomes a listing, in two steps: parse_multistatus turns XML into
 * DavResponse records, and entries_from_responses turns those into ConnectorEntry values with
 * paths relative to a base. Small helpers build the XML around the part that a test varies. The
 * dates that servers send in listings are tested on their own, as text in and milliseconds out.
 */
#include "fennory/app/connectors/webdav_listing.hpp"

#include <gtest/gtest.h>

namespace fennory::app {
namespace {

// A failed parse is recorded without stopping the test, and an empty vector is returned, so
// callers check the size or use at() before reading a record.
std::vector<DavResponse> parse(std::string_view xml) {
    auto responses = parse_multistatus(xml);
    EXPECT_TRUE(responses) << responses.error().message;
    return responses.value_or(std::vector<DavResponse>{});
}

// Href and properties are inserted unescaped, so callers pass text that is already valid XML. The
// D prefix is bound only by multistatus, which has to wrap the result.
std::string response(std::string_view href, std::string_view props,
                     std::string_view status = "HTTP/1.1 200 OK") {
    return "<D:response><D:href>" + std::string(href) + "</D:href><D:propstat><D:prop>" +
           std::string(props) + "</D:prop><D:status>" + std::string(status) +
           "</D:status></D:propstat></D:response>";
}

std::string multistatus(std::string_view body) {
    return R"(<?xml version="1.0" encoding="utf-8"?><D:multistatus xmlns:D="DAV:">)" +
           std::string(body) + "</D:multistatus>";
}

TEST(MultistatusParsing, AnyPrefixOrNoneButLowerCaseNamesOnly) {
    const auto prefixed = parse(multistatus(response("/a", "<D:displayname>A</D:displayname>")));
    const auto plain =
        parse(R"(<multistatus xmlns="DAV:"><response><href>/a</href><propstat><prop>)"
              R"(<displayname>A</displayname></prop><status>HTTP/1.1 200 OK</status>)"
              R"(</propstat></response></multistatus>)");
    EXPECT_EQ(prefixed, plain);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].display_name, "A");
    // Upper-case names are well-formed XML that matches nothing, so the result is an empty list
    // and not an error.
    EXPECT_TRUE(parse("<MULTISTATUS><RESPONSE><HREF>/a</HREF></RESPONSE></MULTISTATUS>").empty());
}

// The choice is made for each property, not for the whole block. With A, missing B and C in that
// order, the name and the tag "1" come from the first block, and size 7 comes from the last
// because the first has none. The name B is not used even when its 404 block comes first.
TEST(MultistatusParsing, TheFirstSuccessfulPropstatWins) {
    const std::string ok_a =
        "<D:propstat><D:prop><D:displayname>A</D:displayname><D:getetag>\"1\"</D:getetag>"
        "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat>";
    const std::string missing_b = "<D:propstat><D:prop><D:displayname>B</D:displayname></D:prop>"
                                  "<D:status>HTTP/1.1 404 Not Found</D:status></D:propstat>";
    const std::string ok_c =
        "<D:propstat><D:prop><D:getetag>\"2\"</D:getetag><D:getcontentlength>7"
        "</D:getcontentlength></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat>";
    for (const std::string& body : {ok_a + missing_b + ok_c, missing_b + ok_a + ok_c}) {
        const auto records =
            parse(multistatus("<D:response><D:href>/x</D:href>" + body + "</D:response>"));
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].display_name, "A");
        EXPECT_EQ(records[0].etag, "\"1\"");
        EXPECT_EQ(records[0].size, 7);
    }
}

TEST(MultistatusParsing, ValuesOfProperties) {
    struct Case {
        const char* props;
        std::optional<double> size;
        bool collection;
    };
    // Sizes are read as decimal numbers, with fraction or exponent, and text that is no number
    // leaves the size empty without failing the reply. A collection element counts only inside
    // resourcetype, whether self-closed or written as a pair.
    const Case cases[] = {
        {"<D:getcontentlength>12.5</D:getcontentlength>", 12.5, false},
        {"<D:getcontentlength>1e3</D:getcontentlength>", 1000, false},
        {"<D:getcontentlength>lots</D:getcontentlength>", std::nullopt, false},
        {"<D:resourcetype><D:collection/></D:resourcetype>", std::nullopt, true},
        {"<D:resourcetype><D:collection></D:collection></D:resourcetype>", std::nullopt, true},
        {"<D:collection/>", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.props);
        const auto records = parse(multistatus(response("/x", c.props)));
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].size, c.size);
        EXPECT_EQ(records[0].collection, c.collection);
    }
    // The comment splits the text in two; the pieces are joined, &amp; is decoded and the outer
    // spaces are trimmed, giving "ab & c".
    const auto text =
        parse(multistatus(response("/x", "<D:displayname> a<!-- c -->b &amp; c </D:displayname>")));
    EXPECT_EQ(text.at(0).display_name, "ab & c");
}

TEST(MultistatusParsing, ResponsesWithoutHrefAreDropped) {
    // An empty href and an absent one both drop the response. The third has an href and is kept,
    // although its own status is 404.
    const auto records = parse(multistatus(
        "<D:response><D:href></D:href></D:response><D:response><D:propstat/></D:response>"
        "<D:response><D:href>/gone</D:href><D:status>HTTP/1.1 404 Not "
        "Found</D:status></D:response>"));
    ASSERT_EQ(records.size(), 1u);
    // Only href differs from a default record, so the 404 leaves no trace in it.
    DavResponse gone;
    gone.href = "/gone";
    EXPECT_EQ(records[0], gone);
    // With an empty base the path is the whole href. Lacking a display name and a resource type,
    // the entry is named after its last segment and counts as a file.
    const auto entries = entries_from_responses(records, "", std::nullopt);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(
        json::write_json(entries[0]),
        R"({"name":"gone","path":"/gone","kind":"file","size":null,"modified":null,"etag":null})");
}

TEST(MultistatusParsing, MalformedXmlFails) {
    // Wrong nesting, a stray end tag, an unclosed element, and a comment left open after a
    // complete root.
    for (const char* xml : {"<a><b></a>", "</a>", "<a>", "<a></a><!--"}) {
        SCOPED_TRACE(xml);
        auto records = parse_multistatus(xml);
        ASSERT_FALSE(records);
        EXPECT_EQ(records.error().kind, ConnectorErrorKind::invalid);
        EXPECT_TRUE(records.error().message.starts_with("bad PROPFIND reply: "))
            << records.error().message;
    }
    // Empty text, unlike broken text, is a success without records.
    EXPECT_TRUE(parse_multistatus("").value().empty());
}

TEST(ListingEntries, SelfRootNamesAndFolders) {
    const auto records = parse(multistatus(
        response(
            "/dav/Docs/",
            "<D:displayname>Docs</D:displayname><D:resourcetype><D:collection/></D:resourcetype>") +
        response("/dav/Docs/Sub/", "<D:resourcetype><D:collection/></"
                                   "D:resourcetype><D:getcontentlength>4096</D:getcontentlength>") +
        response("/dav/Docs/a%20b.docx", "<D:getcontentlength>10</D:getcontentlength>"
                                         "<D:getlastmodified>Sun, 06 Nov 1994 08:49:37 "
                                         "GMT</D:getlastmodified><D:getetag>\"e\"</D:getetag>") +
        response("/elsewhere/x", "")));
    // The last argument names the folder being listed, which is left out. "/dav/Docs/" without its
    // base is "/", so it goes, and /elsewhere/x goes for lying outside the base, which leaves two
    // of the four records.
    const auto listing = entries_from_responses(records, "/dav/Docs", std::string("/"));
    ASSERT_EQ(listing.size(), 2u);
    // A folder gets no size even though the server sent 4096, and the trailing slash of its href
    // is not part of the path.
    EXPECT_EQ(listing[0], (ConnectorEntry{.name = "Sub",
                                          .path = "/Sub",
                                          .kind = ConnectorEntryKind::folder,
                                          .size = {},
                                          .modified = {},
                                          .etag = {}}));
    EXPECT_EQ(listing[1], (ConnectorEntry{.name = "a b.docx",
                                          .path = "/a b.docx",
                                          .kind = ConnectorEntryKind::file,
                                          .size = 10,
                                          .modified = 784111777000.0,
                                          .etag = "\"e\""}));
    // Without a path to leave out, the folder itself stays as the first entry; the record outside
    // the base is dropped all the same.
    const auto stat = entries_from_responses(records, "/dav/Docs", std::nullopt);
    ASSERT_EQ(stat.size(), 3u);
    EXPECT_EQ(stat[0].name, "Docs");
    EXPECT_EQ(stat[0].path, "/");
}

// Results are milliseconds since 1970 in UTC. The weekday may be missing, month names ignore case,
// extra spaces are skipped, and GMT, UTC and +0000 are the zones accepted here.
TEST(HttpDates, ImfFixdateAndItsVariants) {
    const double example = 784111777000.0; // 1994-11-06 08:49:37 UTC
    // The day is checked against 31 and not against the month: 31 February 2023 runs three days
    // past the 28th and gives 3 March, while 32 November is refused. The epoch gives 0.0, which is
    // a valid date and differs from no value, so callers have to test the optional and not the
    // number.
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", example},
        {"06 Nov 1994 08:49:37 GMT", example},
        {"Sun, 06 Nov 1994 08:49:37 UTC", example},
        {"  Sun,   06 nov 1994 08:49:37 +0000 ", example},
        {"Thu, 01 Jan 1970 00:00:00 GMT", 0.0},
        {"Fri, 31 Feb 2023 00:00:00 GMT", 1677801600000.0}, // rolls over to 3 March
        {"Sunday, 06-Nov-94 08:49:37 GMT", std::nullopt},   // RFC 850
        {"Sun Nov  6 08:49:37 1994", std::nullopt},         // asctime
        {"Sun, 06 11 1994 08:49:37 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 08:49 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:37 CET", std::nullopt},
        {"Sun, 32 Nov 1994 08:49:37 GMT", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parse_http_date(text), value);
    }
}

} // namespace
} // namespace fennory::app
