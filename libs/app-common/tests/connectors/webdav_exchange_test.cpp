// What the connector commands send and how they read replies that a real
// server will not give on request, against a scripted server on this
// computer.

#include "dav_server.hpp"
#include "fake_http_server.hpp"
#include "fennory/app/connectors/connector_commands.hpp"

#include <fennory/core.hpp>
#include <gtest/gtest.h>

namespace fennory::app {
namespace {

using fixtures::FakeHttpServer;
using fixtures::http_reply;
using fixtures::RecordedRequest;

// One response with the tag "7". The tests also use it to answer status queries for other paths,
// such as /a b.docx, and connector_stat still takes the entry from it.
constexpr const char* one_file =
    R"(<?xml version="1.0"?><D:multistatus xmlns:D="DAV:"><D:response><D:href>/dav/a.docx</D:href>)"
    R"(<D:propstat><D:prop><D:getetag>"7"</D:getetag></D:prop><D:status>HTTP/1.1 200 OK</D:status>)"
    R"(</D:propstat></D:response></D:multistatus>)";

// GoogleTest builds a new fixture for each test, so limits changed in one test do not carry over
// to the next. The timeouts bound how long a test can hang on a server that does not answer.
struct Exchange : ::testing::Test {
    ConnectorState state{.directory = {},
                         .http_settings = {.connect_timeout = std::chrono::seconds(5),
                                           .total_timeout = std::chrono::seconds(10)},
                         .list_mutex = {},
                         .client_mutex = {},
                         .http_client = {},
                         .cancelled = {}};

    // The scripted server speaks plain HTTP, so allowHttp has to be true here, or the commands
    // would refuse the target before sending anything.
    ConnectorTarget target_of(const FakeHttpServer& server, ConnectorAuth auth = NoAuth{}) {
        return ConnectorTarget{.baseUrl = server.url("/dav"),
                               .rootPath = "",
                               .auth = std::move(auth),
                               .allowHttp = true};
    }
};

TEST_F(Exchange, RequestsCarryTheirMethodsHeadersAndBodies) {
    // The PUT reply carries no ETag on purpose, to bring about the extra status query. The last
    // line answers MKCOL with 201 and what remains, here MOVE, with 204.
    FakeHttpServer server([](const RecordedRequest& request, int) {
        if (request.method == "PROPFIND") return http_reply(207, {}, one_file);
        if (request.method == "PUT") return http_reply(201, {});
        return http_reply(request.method == "MKCOL" ? 201 : 204, {});
    });
    const auto basic = target_of(server, BasicAuth{.username = "u", .password = ""});
    ASSERT_TRUE(connector_list(state, basic, "/"));
    ASSERT_TRUE(connector_stat(state, target_of(server, BearerAuth{.token = "tok"}), "/a.docx"));
    // A PUT reply without a tag is followed by a status query for it, so
    // the next conditional save still has a tag to send.
    EXPECT_EQ(connector_write(state, target_of(server), "/a b.docx", "aGk=", "\"3\"", true).value(),
              "\"7\"");
    ASSERT_TRUE(connector_mkdir(state, target_of(server), "/New"));
    // The new path holds a non-ASCII letter and a space to exercise the encoding of the
    // Destination header.
    ASSERT_TRUE(connector_rename(state, target_of(server), "/a", "/Ü b", {}));

    const auto requests = server.requests();
    // Five commands make six requests, as the write sends a PUT and then a PROPFIND. This has to
    // be an ASSERT, since the lines below index up to 5.
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[0].method, "PROPFIND");
    // The root is asked for with a trailing slash and depth 1, which covers the folder and its
    // direct children; a status query uses depth 0 for the one resource.
    EXPECT_EQ(requests[0].target, "/dav/");
    EXPECT_EQ(requests[0].header("depth"), "1");
    EXPECT_EQ(requests[0].header("content-type"), "application/xml; charset=utf-8");
    // This is the Base64 form of "u:"; the colon is sent even with an empty password.
    EXPECT_EQ(requests[0].header("authorization"), "Basic dTo=");
    EXPECT_EQ(requests[0].header("user-agent"), "Fennory/3.14159.0");
    // Pins the length of the PROPFIND body, so any change to the properties asked for has to be
    // matched here.
    EXPECT_EQ(requests[0].body.size(), 182u);
    EXPECT_EQ(requests[1].target, "/dav/a.docx");
    EXPECT_EQ(requests[1].header("depth"), "0");
    EXPECT_EQ(requests[1].header("authorization"), "Bearer tok");
    EXPECT_EQ(requests[2].method, "PUT");
    EXPECT_EQ(requests[2].target, "/dav/a%20b.docx");
    // The tag passed to the write goes out as If-Match with its quotes, and the true after it as
    // If-None-Match with a star. Both are sent when both are given.
    EXPECT_EQ(requests[2].header("if-match"), "\"3\"");
    EXPECT_EQ(requests[2].header("if-none-match"), "*");
    EXPECT_EQ(requests[2].header("content-type"), "application/octet-stream");
    // The command takes Base64 ("aGk=") but sends the decoded bytes.
    EXPECT_EQ(requests[2].body, "hi");
    EXPECT_FALSE(requests[2].has_header("authorization"));
    EXPECT_EQ(requests[3].method, "PROPFIND");
    EXPECT_EQ(requests[3].target, "/dav/a%20b.docx");
    EXPECT_EQ(requests[3].header("depth"), "0");
    EXPECT_EQ(requests[4].method, "MKCOL");
    // A folder to be created is addressed with a trailing slash, although the caller passed
    // "/New".
    EXPECT_EQ(requests[4].target, "/dav/New/");
    EXPECT_EQ(requests[5].method, "MOVE");
    // Destination is a full URL with the path percent-encoded as UTF-8: Ü becomes %C3%9C and the
    // space %20.
    EXPECT_EQ(requests[5].header("destination"), server.url("/dav/%C3%9C%20b"));
    EXPECT_EQ(requests[5].header("overwrite"), "F");
}

TEST_F(Exchange, StatusesKeepTheirNumbers) {
    // Several statuses share a kind: 404 and 410 are both notFound, 409 and 412 both conflict, and
    // 405, 423 and 507 fall under the general http. The number is kept beside the kind so that a
    // caller can still tell them apart.
    const std::pair<int, ConnectorErrorKind> cases[] = {
        {401, ConnectorErrorKind::auth},     {403, ConnectorErrorKind::forbidden},
        {404, ConnectorErrorKind::notFound}, {410, ConnectorErrorKind::notFound},
        {409, ConnectorErrorKind::conflict}, {412, ConnectorErrorKind::conflict},
        {423, ConnectorErrorKind::http},     {507, ConnectorErrorKind::http},
        {405, ConnectorErrorKind::http},
    };
    for (const auto& [status, kind] : cases) {
        SCOPED_TRACE(status);
        FakeHttpServer server(
            [status](const RecordedRequest&, int) { return http_reply(status, {}); });
        EXPECT_EQ(connector_delete(state, target_of(server), "/a").error(),
                  (ConnectorError{.kind = kind,
                                  .status = static_cast<std::uint16_t>(status),
                                  .message = "DELETE failed: HTTP " + std::to_string(status)}));
    }
}

TEST_F(Exchange, RedirectsStayWithinTheOrigin) {
    // A folder address answered with its trailing-slash form is followed,
    // and hosts compare without regard to case.
    FakeHttpServer slash([](const RecordedRequest& request, int port) {
        // The second argument is the server's own port, which the handler needs to build an
        // absolute Location for itself.
        if (request.target == "/dav/a")
            return http_reply(
                301, {{"Location", "http://localhost:" + std::to_string(port) + "/dav/a/"}});
        return http_reply(200, {{"ETag", "\"r\""}}, "body");
    });
    ConnectorTarget upper = target_of(slash);
    upper.baseUrl = "http://LocalHost:" + std::to_string(slash.port()) + "/dav";
    // The tag is sent only with the second reply, so having it proves that the redirect was
    // followed.
    EXPECT_EQ(connector_read(state, upper, "/a").value().etag, "\"r\"");
    ASSERT_EQ(slash.requests().size(), 2u);
    EXPECT_EQ(slash.requests()[1].target, "/dav/a/");

    // Another host (another port is another origin) is never asked.
    FakeHttpServer other([](const RecordedRequest&, int) { return http_reply(200, {}, "stolen"); });
    // The handler holds a reference to other, which therefore has to be declared first so that it
    // is destroyed last.
    FakeHttpServer away([&other](const RecordedRequest&, int) {
        return http_reply(302, {{"Location", other.url("/x")}});
    });
    // The target carries credentials, so following the redirect could hand them to a different
    // server. The 302 appears only in the message, and status stays empty.
    EXPECT_EQ(
        connector_list(state, target_of(away, BasicAuth{.username = "u", .password = "p"}), "/")
            .error(),
        (ConnectorError{
            .kind = ConnectorErrorKind::insecure,
            .status = {},
            .message =
                "PROPFIND: the server redirected to another host or to plain HTTP (HTTP 302)"}));
    EXPECT_TRUE(other.requests().empty());

    // Four redirects are followed, the fifth is not.
    FakeHttpServer chain([](const RecordedRequest& request, int) {
        // Skips the slash and the letter s, so "/dav/s3" gives 3 and redirects to "/dav/s4". The
        // chain has no end of its own; only the client's limit stops it.
        const int step = std::stoi(request.target.substr(request.target.rfind('/') + 2));
        return http_reply(307, {{"Location", "/dav/s" + std::to_string(step + 1)}});
    });
    auto failed = connector_read(state, target_of(chain), "/s0");
    // Being cut off for length gives the same message as a redirect to another host, so the text
    // does not tell the two apart.
    EXPECT_EQ(failed.error().message,
              "GET: the server redirected to another host or to plain HTTP (HTTP 307)");
    // These are s0 and the four redirects s1 to s4; the reply to s4 points to s5, which is not
    // requested.
    EXPECT_EQ(chain.requests().size(), 5u);
}

TEST_F(Exchange, RepliesWithOddHeadersOrBodies) {
    // Each path picks one odd reply, and whatever is not listed gets the truncated one.
    FakeHttpServer server([](const RecordedRequest& request, int) {
        if (request.target == "/dav/latin") return http_reply(200, {{"ETag", "\"caf\xE9\""}}, "x");
        if (request.target == "/dav/bad-xml") return http_reply(207, {}, "<a><b></a>");
        if (request.target == "/dav/outside")
            return http_reply(
                207, {},
                R"(<multistatus xmlns="DAV:"><response><href>/elsewhere/x</href></response></multistatus>)");
        // Headers promise more than the server sends before it stops.
        return std::string(
            "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\npartial");
    });
    const auto target = target_of(server);
    // The tag holds a lone 0xE9 byte, which is not valid UTF-8. It is dropped and the read still
    // succeeds, so the document is not lost over its tag.
    EXPECT_EQ(connector_read(state, target, "/latin").value().etag, std::nullopt);
    EXPECT_TRUE(connector_stat(state, target, "/bad-xml")
                    .error()
                    .message.starts_with("bad PROPFIND reply: "));
    // The only href lies outside the base path /dav, which leaves no entry. Status is empty
    // because the HTTP exchange itself succeeded with 207.
    EXPECT_EQ(connector_stat(state, target, "/outside").error(),
              (ConnectorError{.kind = ConnectorErrorKind::notFound,
                              .status = {},
                              .message = "/outside not found"}));
    // Seven bytes arrive of the 100000 announced. That has to be a network failure and not a short
    // document, and the 200 already received is not reported as its status.
    auto cut = connector_read(state, target, "/cut");
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error().kind, ConnectorErrorKind::network);
    EXPECT_FALSE(cut.error().status);
}

// A reply of `body`, its length announced or not (then the connection's end
// ends it), or sent in chunks.
enum class Framing { length, none, chunked };
// Builds the raw reply text for one framing. Every enumerator returns inside the switch; the
// return after it only covers a value outside the enum.
std::string framed_reply(int status, const std::string& body, Framing framing) {
    switch (framing) {
    case Framing::length:
        return http_reply(status, {}, body);
    case Framing::none:
        return "HTTP/1.1 " + std::to_string(status) + " OK\r\nConnection: close\r\n\r\n" + body;
    case Framing::chunked: {
        std::string reply = "HTTP/1.1 " + std::to_string(status) +
                            " OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
        // Pieces of at most 100 bytes stay far below the limits tested, so only a running total
        // can notice the excess: 2001 bytes make twenty chunks and a last one of 1 byte. Sizes are
        // written in hex, as chunked encoding demands, so 100 becomes "64".
        for (std::size_t at = 0; at < body.size(); at += 100) {
            const std::string chunk = body.substr(at, 100);
            char size[16];
            std::snprintf(size, sizeof size, "%zx", chunk.size());
            reply += std::string(size) + "\r\n" + chunk + "\r\n";
        }
        // The chunk of size zero marks the end; without it the reply would count as cut short.
        return reply + "0\r\n\r\n";
    }
    }
    return {};
}

TEST_F(Exchange, RepliesPastTheirKindsLimitAreRefusedWhileTheyArrive) {
    // Listings and documents have separate limits, set to different values so that a mix-up of the
    // two would show.
    state.http_settings.max_listing_size = 2000;
    state.http_settings.max_document_size = 3000;
    // A listing padded with white space to the size wanted.
    const auto listing = [](std::size_t size) {
        std::string text = one_file;
        // The size asked for must be at least the length of one_file, or the unsigned subtraction
        // wraps around. White space after the root element keeps the XML well formed.
        text.append(size - text.size(), ' ');
        return text;
    };
    struct Case {
        const char* name;
        Framing framing;
    };
    for (const Case c : {Case{"length", Framing::length}, Case{"no length", Framing::none},
                         Case{"chunked", Framing::chunked}}) {
        SCOPED_TRACE(c.name);
        // The handler refers to c and listing, and the server is destroyed at the end of each
        // round, before either of them.
        FakeHttpServer server([&](const RecordedRequest& request, int) {
            // A prefix match, so it holds for both "/under" and "/under.docx".
            const bool under = request.target.starts_with("/dav/under");
            // The limits are inclusive: replies of exactly 3000 and 2000 bytes are taken, and one
            // byte more is refused.
            if (request.method == "GET")
                return framed_reply(200, std::string(under ? 3000 : 3001, 'd'), c.framing);
            return framed_reply(207, listing(under ? 2000 : 2001), c.framing);
        });
        const auto target = target_of(server);
        EXPECT_EQ(connector_list(state, target, "/under").value().size(), 1u);
        EXPECT_EQ(connector_stat(state, target, "/under").value().etag, "\"7\"");
        const ConnectorError listing_over{
            .kind = ConnectorErrorKind::invalid,
            .status = {},
            .message = "PROPFIND: the reply is larger than 2000 bytes, the most taken for this "
                       "request"};
        EXPECT_EQ(connector_list(state, target, "/over").error(), listing_over);
        EXPECT_EQ(connector_stat(state, target, "/over").error(), listing_over);
        // The limit counts the bytes of the body, not the Base64 text made from them, which is
        // 4000 characters long for 3000 bytes.
        EXPECT_EQ(
            core::base64_decode(connector_read(state, target, "/under.docx")->bytesBase64)->size(),
            3000u);
        EXPECT_EQ(connector_read(state, target, "/over.docx").error(),
                  (ConnectorError{.kind = ConnectorErrorKind::invalid,
                                  .status = {},
                                  .message = "GET: the reply is larger than 3000 bytes, the most "
                                             "taken for this request"}));
    }
    // A length past the limit is refused from its header, before any body.
    FakeHttpServer promise([](const RecordedRequest&, int) {
        // Announces 2 to the power of 40 bytes but sends two. The kind expected below is invalid
        // and not network, which sets a refusal by size apart from a reply that broke off.
        return std::string("HTTP/1.1 200 OK\r\nContent-Length: 1099511627776\r\n\r\nPK");
    });
    EXPECT_EQ(connector_read(state, target_of(promise), "/huge.docx").error().kind,
              ConnectorErrorKind::invalid);
    // Headers without end are cut off too.
    FakeHttpServer headers([](const RecordedRequest&, int) {
        std::string reply = "HTTP/1.1 200 OK\r\n";
        // Each line is at least 114 bytes, so the headers come to more than 570000 bytes, over
        // twice the 262144 that 256 KiB allows.
        for (int i = 0; i < 5000; ++i)
            reply += "X-Filler-" + std::to_string(i) + ": " + std::string(100, 'h') + "\r\n";
        return reply + "Content-Length: 0\r\n\r\n";
    });
    EXPECT_EQ(connector_read(state, target_of(headers), "/a.docx").error(),
              (ConnectorError{.kind = ConnectorErrorKind::invalid,
                              .status = {},
                              .message = "GET: the reply's headers are larger than 256 KiB"}));
}

TEST_F(Exchange, NoServerAndNoSafeRouteGiveTheirErrors) {
    // Nothing listens on this port, so the connection attempt itself fails; the test depends on
    // the port staying free until then.
    const int port = fixtures::free_loopback_port();
    const ConnectorTarget nobody{.baseUrl = "http://127.0.0.1:" + std::to_string(port),
                                 .rootPath = "",
                                 .auth = NoAuth{},
                                 .allowHttp = true};
    auto refused = connector_list(state, nobody, "/");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ConnectorErrorKind::network);
    EXPECT_NE(refused.error().message.find(": "), std::string::npos) << refused.error().message;

    // Credentials never go in the clear to another computer, even where
    // the connection allows HTTP; the address is never contacted.
    const ConnectorTarget remote{.baseUrl = "http://files.example/dav",
                                 .rootPath = "",
                                 .auth = BasicAuth{.username = "u", .password = "secret"},
                                 .allowHttp = true};
    auto insecure = connector_list(state, remote, "/");
    EXPECT_EQ(insecure.error().kind, ConnectorErrorKind::insecure);
    EXPECT_EQ(insecure.error().message.find("secret"), std::string::npos);
    // A line break in the token would end the Authorization header and start another one. The
    // address uses https so that the plain HTTP rule cannot be what refuses it.
    const ConnectorTarget bad_token{.baseUrl = "https://files.example",
                                    .rootPath = "",
                                    .auth = BearerAuth{.token = "a\r\nX: y"},
                                    .allowHttp = false};
    EXPECT_EQ(connector_stat(state, bad_token, "/").error().kind, ConnectorErrorKind::invalid);
    // An invalid target fails with its own failure before the root check.
    ConnectorTarget https_only = nobody;
    https_only.allowHttp = false;
    EXPECT_EQ(connector_delete(state, https_only, "/").error().kind, ConnectorErrorKind::insecure);
}

} // namespace
} // namespace fennory::app
