/*
 * Checks how a server address and the paths within it turn into request URLs, and how the hrefs in
 * a server's answers turn back into paths. An address goes through normalize_base_url, a path
 * through normalize_path and encode_path; webdav_base joins both into the base that resource_url
 * extends. relative_path_of_href runs the other way and takes the encoded base path. Most cases
 * stand in tables whose expected text is either the result or the error message, so the exact
 * wording of a refusal is part of the contract.
 */
#include "fennory/app/connectors/webdav_paths.hpp"

#include <gtest/gtest.h>

namespace fennory::app {
namespace {

struct BaseCase {
    const char* text;
    bool allow_http;
    const char* result; // the base address, or the message
    // Compared only when the address is refused, so rows that succeed leave the default.
    ConnectorErrorKind kind = ConnectorErrorKind::invalid;
};

const BaseCase base_cases[] = {
    {"https://host/dav", false, "https://host/dav"},
    {"  https://host/dav//  ", false, "https://host/dav"},
    {"https://Host:443/", false, "https://Host:443"},
    {"https://", false, "invalid server URL https://"},
    {"HTTPS://host", false, "not an http(s) URL: HTTPS://host"},
    {"ftp://host", false, "not an http(s) URL: ftp://host"},
    {"http", true, "not an http(s) URL: http"},
    {"http://host", false, "plain http:// is not allowed for this connection",
     ConnectorErrorKind::insecure},
    {"http://", false, "plain http:// is not allowed for this connection",
     ConnectorErrorKind::insecure},
    {"http://", true, "invalid server URL http://"},
    {"http://host:8080/a", true, "http://host:8080/a"},
    // A password typed into the address never appears in the message.
    {"https://user:pw@host/dav", false, "invalid server URL https://***@host/dav"},
    {"https://a@b:pw@host/d@v", false, "invalid server URL https://***@host/d@v"},
    {"ftp://user:pw@host", false, "not an http(s) URL: ftp://***@host"},
    {"https://host/dav?to=a@b", false, "invalid server URL https://host/dav?to=a@b"},
    {"https://host/dav?x=1", false, "invalid server URL https://host/dav?x=1"},
    {"https://host/dav#top", false, "invalid server URL https://host/dav#top"},
    {"https://?x", false, "invalid server URL https://?x"},
};

TEST(BaseAddresses, SchemeAuthorityAndTrailingSlashes) {
    for (const BaseCase& c : base_cases) {
        SCOPED_TRACE(c.text);
        auto address = normalize_base_url(c.text, c.allow_http);
        if (address) {
            EXPECT_EQ(*address, c.result);
        } else {
            EXPECT_EQ(address.error().message, c.result);
            EXPECT_EQ(address.error().kind, c.kind);
            // No request has been made at this point, so there is no HTTP status to report.
            EXPECT_FALSE(address.error().status);
        }
    }
}

TEST(Paths, NormalisationRefusesClimbingOut) {
    // A ".." is refused even where it would stay inside the root, as in "/a/../b"; it is not
    // resolved. The percent sign passes unchanged because these paths are not yet encoded.
    const std::pair<const char*, const char*> cases[] = {
        {"", "/"},
        {"/", "/"},
        {".", "/"},
        {"//", "/"},
        {"a/b/", "/a/b"},
        {"/a/./b//c", "/a/b/c"},
        {"/A b/100%", "/A b/100%"},
        {"/a/../b", "invalid path /a/../b"},
        {"..", "invalid path .."},
        {"/a\\b", "invalid path /a\\b"},
    };
    for (const auto& [text, result] : cases) {
        SCOPED_TRACE(text);
        auto path = normalize_path(text);
        // One column can hold both outcomes: each good path here starts with a slash and each
        // message with "invalid".
        EXPECT_EQ(path ? *path : path.error().message, result);
    }
    // The explicit length keeps the NUL in the view; built from the bare literal it would end
    // after "a", which is a valid path.
    EXPECT_FALSE(normalize_path(std::string_view("a\0b", 3)));
}

TEST(Paths, SegmentsArePercentEncodedBytewise) {
    // The percent sign must itself be encoded, or decoding the URL would take it for the start of
    // an escape.
    EXPECT_EQ(encode_segment("100%"), "100%25");
    // The literal is split because a hex escape takes in all hex digits that follow, and the "be"
    // of the word would count as such.
    EXPECT_EQ(encode_segment("\xC3\x9C"
                             "bersicht"),
              "%C3%9Cbersicht");
    EXPECT_EQ(encode_segment("a b+c~d_e-f.g"), "a%20b%2Bc~d_e-f.g");
    EXPECT_EQ(encode_path("/My Files/x"), "/My%20Files/x");
}

TEST(Addresses, ClientBaseResourceUrlsAndBasePath) {
    const ConnectorTarget target{.baseUrl = "https://host/dav",
                                 .rootPath = "Documents/My Files",
                                 .auth = NoAuth{},
                                 .allowHttp = false};
    const WebDavBase base = webdav_base(target).value();
    EXPECT_EQ(base.client_base, "https://host/dav/Documents/My%20Files");
    EXPECT_EQ(base.origin, "https://host");
    EXPECT_EQ(base_path(base), "/dav/Documents/My%20Files");
    // The root gets its closing slash whatever the last argument says; other paths get one only
    // when it is true, as the next calls show.
    EXPECT_EQ(resource_url(base, "/", false).value(), "https://host/dav/Documents/My%20Files/");
    EXPECT_EQ(resource_url(base, "/", true).value(), "https://host/dav/Documents/My%20Files/");
    EXPECT_EQ(resource_url(base, "Reports", true).value(),
              "https://host/dav/Documents/My%20Files/Reports/");
    EXPECT_EQ(resource_url(base, "/Q1 plan.docx", false).value(),
              "https://host/dav/Documents/My%20Files/Q1%20plan.docx");
    EXPECT_EQ(resource_url(base, "/../x", false).error().message, "invalid path /../x");

    // With no path in the address and "/" as root, the base path is empty, yet the resource URL
    // still ends in a slash.
    const WebDavBase bare =
        webdav_base(
            {.baseUrl = "https://host", .rootPath = "/", .auth = NoAuth{}, .allowHttp = false})
            .value();
    EXPECT_EQ(base_path(bare), "");
    EXPECT_EQ(resource_url(bare, "", false).value(), "https://host/");
    EXPECT_EQ(
        webdav_base(
            {.baseUrl = "https://h", .rootPath = "a/../b", .auth = NoAuth{}, .allowHttp = false})
            .error()
            .message,
        "invalid path a/../b");
}

TEST(Hrefs, BackToPathsUnderTheBasePath) {
    // nullptr marks an href outside the base. "/dav/Documents2/x" starts with the base as text but
    // not at a segment border, so it has to be refused. Escapes are decoded, so "a%2Fb" comes back
    // as "/a/b".
    const std::pair<const char*, const char*> cases[] = {
        {"/dav/Documents/", "/"},         {"https://host/dav/Documents", "/"},
        {"/dav/Documents/./", "/"},       {"/dav/Documents/Q1%20plan.docx", "/Q1 plan.docx"},
        {"/dav/Documents/sub/", "/sub"},  {"/dav/Other/x", nullptr},
        {"/dav/Documents2/x", nullptr},   {"/dav/Documents/../x", nullptr},
        {"/dav/Documents/a%2Fb", "/a/b"},
    };
    for (const auto& [href, path] : cases) {
        SCOPED_TRACE(href);
        const auto result = relative_path_of_href(href, "/dav/Documents");
        if (path == nullptr) {
            EXPECT_FALSE(result) << *result;
        } else {
            EXPECT_EQ(result, path);
        }
    }
    EXPECT_EQ(relative_path_of_href("/dav/My%20Files/a", "/dav/My%20Files/"), "/a");
}

TEST(Addresses, LoopbackIsThisComputerOnly) {
    for (const char* address : {"http://127.0.0.1:8080/dav", "http://localhost",
                                "http://LOCALHOST:1", "http://127.1.2.3", "http://[::1]:80/x"})
        EXPECT_TRUE(is_loopback_address(address)) << address;
    // Names that merely begin like a loopback address, or have too few parts such as "127.0.0",
    // must not count.
    for (const char* address : {"http://127.0.0.1.example", "http://10.0.0.1", "http://[::2]",
                                "http://host", "http://127.0.0", "http://localhost.example"})
        EXPECT_FALSE(is_loopback_address(address)) << address;
}

} // namespace
} // namespace fennory::app
