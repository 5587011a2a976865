// The connector commands against a real WebDAV server (Apache with mod_dav)
// on this computer.

#include "dav_server.hpp"
#include "fennory/app/connectors/connector_commands.hpp"

#include <algorithm>
#include <fennory/core.hpp>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace fennory::app {
namespace {

using fixtures::DavServer;

// connector_write takes file content as base64 text, while the encoder wants unsigned bytes, hence
// the cast.
std::string base64(std::string_view text) {
    return core::base64_encode(
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string unbase64(std::string_view text) {
    auto bytes = core::base64_decode(text).value();
    return std::string(bytes.begin(), bytes.end());
}

// GoogleTest builds a new fixture for each test, so each one starts its own server with an empty
// "My Files" folder and a fresh ConnectorState. That folder is the root of the target: "/a.docx"
// in a connector call and "a.docx" in age() or on_disk() mean the same file.
class RealWebDav : public ::testing::Test {
protected:
    void SetUp() override {
        // start() returns an empty text on success and otherwise the reason, which the assertion
        // then prints. A fatal failure in SetUp keeps the test body from running.
        const std::string failure = server.start();
        ASSERT_EQ(failure, "");
        std::filesystem::create_directories(server.documents() / "My Files");
        server.hand_over(server.documents() / "My Files");
        target = ConnectorTarget{
            .baseUrl = server.base_url(),
            .rootPath = "My Files",
            .auth = BasicAuth{.username = DavServer::user, .password = DavServer::password},
            .allowHttp = true};
    }

    // Apache gives a file changed within the last second a weak tag, which
    // If-Match never matches; dating the file back gives it a strong one.
    void age(const std::string& relative, int seconds) {
        const auto path = server.documents() / "My Files" / relative;
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() -
                                                   std::chrono::seconds(seconds));
    }

    // Reads the file past the connector, so a test sees what the server really stored. A missing
    // file reads as empty text; comparing with non-empty content therefore also proves that the
    // file exists.
    std::string on_disk(const std::string& relative) {
        std::ifstream file(server.documents() / "My Files" / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    DavServer server;
    // The total limit has to stay above the eight seconds that the slow transfer below would need,
    // or that test could end in a timeout instead of a broken connection.
    ConnectorState state{.directory = {},
                         .http_settings = {.connect_timeout = std::chrono::seconds(5),
                                           .total_timeout = std::chrono::seconds(20)},
                         .list_mutex = {},
                         .client_mutex = {},
                         .http_client = {},
                         .cancelled = {}};
    ConnectorTarget target;
};

TEST_F(RealWebDav, WriteListStatReadMkdirRenameDelete) {
    // A PROPFIND answer also describes the folder that was asked about; the list must leave that
    // entry out to be empty here.
    EXPECT_TRUE(connector_list(state, target, "/").value().empty());

    ASSERT_TRUE(connector_write(state, target, "/Q1 plan.docx", base64("first"), {}, {}));
    EXPECT_EQ(on_disk("Q1 plan.docx"), "first");
    // Paths are accepted with and without the leading slash, and an empty path means the root, as
    // in the next call.
    ASSERT_TRUE(connector_mkdir(state, target, "Reports"));

    auto listing = connector_list(state, target, "").value();
    ASSERT_EQ(listing.size(), 2u);
    // The server promises no order, so the entries are sorted by name before they are checked by
    // index.
    std::ranges::sort(listing, {}, &ConnectorEntry::name);
    EXPECT_EQ(listing[0].name, "Q1 plan.docx");
    EXPECT_EQ(listing[0].path, "/Q1 plan.docx");
    EXPECT_EQ(listing[0].kind, ConnectorEntryKind::file);
    EXPECT_EQ(listing[0].size, 5);
    EXPECT_TRUE(listing[0].modified);
    EXPECT_TRUE(listing[0].etag);
    // Time and tag are copied from the entry itself, so they are left unchecked; what counts is
    // that a folder has no size.
    EXPECT_EQ(listing[1], (ConnectorEntry{.name = "Reports",
                                          .path = "/Reports",
                                          .kind = ConnectorEntryKind::folder,
                                          .size = {},
                                          .modified = listing[1].modified,
                                          .etag = listing[1].etag}));

    const ConnectorEntry stat = connector_stat(state, target, "/Q1 plan.docx").value();
    // List and stat must describe a file alike, since a caller may compare an entry from one with
    // an entry from the other.
    EXPECT_EQ(stat, listing[0]);
    const ConnectorReadResult read = connector_read(state, target, "Q1 plan.docx").value();
    EXPECT_EQ(unbase64(read.bytesBase64), "first");
    // A read hands out the same tag as a stat, so a later conditional write can use either.
    EXPECT_EQ(read.etag, stat.etag);
    const ConnectorEntry root = connector_stat(state, target, "/").value();
    EXPECT_EQ(root.path, "/");
    EXPECT_EQ(root.kind, ConnectorEntryKind::folder);

    // The new name has a space, a non-ASCII letter and a percent sign. It must be encoded for the
    // request and decoded again from the listing, and a mistake in either step would show in the
    // name on disk or in the listed path.
    ASSERT_TRUE(
        connector_rename(state, target, "/Q1 plan.docx", "/Reports/Übersicht 100%.docx", {}));
    EXPECT_EQ(on_disk("Reports/Übersicht 100%.docx"), "first");
    EXPECT_EQ(connector_list(state, target, "/Reports").value().at(0).path,
              "/Reports/Übersicht 100%.docx");
    // Deleting a folder takes its content with it: the renamed file is still inside.
    ASSERT_TRUE(connector_delete(state, target, "/Reports"));
    EXPECT_TRUE(connector_list(state, target, "/").value().empty());
}

TEST_F(RealWebDav, ConditionalWritesDetectAnotherWritersChange) {
    ASSERT_TRUE(connector_write(state, target, "/a.docx", base64("mine"), {}, {}));
    age("a.docx", 20);
    // The tag is read after the file was dated back, because the server derives it from the
    // modification time and a tag taken earlier would no longer match.
    const auto tag = connector_read(state, target, "/a.docx").value().etag;
    ASSERT_TRUE(tag);
    EXPECT_FALSE(tag->starts_with("W/"));
    // Someone else changes the file on the server.
    {
        std::ofstream(server.documents() / "My Files" / "a.docx", std::ios::binary)
            << "theirs, longer";
    }
    // Ten seconds instead of the twenty above, so the two versions also differ in their
    // modification time and cannot end up with the same tag through it.
    age("a.docx", 10);
    auto conflict = connector_write(state, target, "/a.docx", base64("mine again"), tag, {});
    ASSERT_FALSE(conflict);
    EXPECT_EQ(conflict.error(), (ConnectorError{.kind = ConnectorErrorKind::conflict,
                                                .status = 412,
                                                .message = "PUT failed: HTTP 412"}));
    // A refused write must leave the other writer's content untouched.
    EXPECT_EQ(on_disk("a.docx"), "theirs, longer");
    // Create-only refuses an existing file and writes a new one.
    EXPECT_EQ(connector_write(state, target, "/a.docx", base64("x"), {}, true).error().status, 412);
    auto created = connector_write(state, target, "/b.docx", base64("new"), {}, true);
    ASSERT_TRUE(created) << created.error().message;
    // Apache answers a PUT without a tag: the write asks for it afterwards.
    EXPECT_TRUE(created->has_value());
    // The tag returned by a write has to be the one the server reports later, or the next
    // conditional write would conflict with the caller's own change.
    EXPECT_EQ(*created, connector_stat(state, target, "/b.docx").value().etag);
    // The way out of a conflict: read again, take the new tag and write the merged content with
    // it. The file is still the one dated back ten seconds, so its tag is strong and can match.
    const auto fresh = connector_read(state, target, "/a.docx").value().etag;
    ASSERT_NE(fresh, tag);
    auto merged = connector_write(state, target, "/a.docx", base64("merged"), fresh, {});
    ASSERT_TRUE(merged) << merged.error().message << " " << fresh.value_or("-");
    EXPECT_EQ(on_disk("a.docx"), "merged");
}

TEST_F(RealWebDav, StatusesMapToTheirKinds) {
    auto missing = connector_read(state, target, "/nothing.docx");
    EXPECT_EQ(missing.error(), (ConnectorError{.kind = ConnectorErrorKind::notFound,
                                               .status = 404,
                                               .message = "GET failed: HTTP 404"}));
    EXPECT_EQ(connector_list(state, target, "/no folder").error().kind,
              ConnectorErrorKind::notFound);

    // Changes a copy, since the target with the right password is needed again further down.
    ConnectorTarget wrong = target;
    wrong.auth = BasicAuth{.username = DavServer::user, .password = "guess"};
    auto refused = connector_list(state, wrong, "/");
    EXPECT_EQ(refused.error(), (ConnectorError{.kind = ConnectorErrorKind::auth,
                                               .status = 401,
                                               .message = "PROPFIND failed: HTTP 401"}));
    // The same state has already served requests with the right password. The 401 shows that
    // credentials come from the target of each call and do not carry over.
    ConnectorTarget anonymous = target;
    anonymous.auth = NoAuth{};
    EXPECT_EQ(connector_stat(state, anonymous, "/").error().status, 401);

    // The forbidden folder lies beside "My Files", not in it, so this target takes the server
    // address itself as its root.
    ConnectorTarget top = target;
    top.rootPath = "";
    auto forbidden = connector_list(state, top, "/forbidden");
    EXPECT_EQ(forbidden.error().kind, ConnectorErrorKind::forbidden);
    EXPECT_EQ(forbidden.error().status, 403);

    ASSERT_TRUE(connector_mkdir(state, target, "/twice"));
    // The server answers a second MKCOL with 405. That status is turned into a conflict with a
    // message of its own, because for this method it means that the name is taken.
    EXPECT_EQ(connector_mkdir(state, target, "/twice").error(),
              (ConnectorError{.kind = ConnectorErrorKind::conflict,
                              .status = 405,
                              .message = "a file or folder with this name already exists"}));
    ASSERT_TRUE(connector_write(state, target, "/x", base64("1"), {}, {}));
    ASSERT_TRUE(connector_write(state, target, "/y", base64("2"), {}, {}));
    // The refused rename must leave "/x" in place, since the next call moves it. Afterwards "y"
    // holds "1", the content of "/x", which proves that the overwrite took place.
    EXPECT_EQ(connector_rename(state, target, "/x", "/y", false).error().status, 412);
    ASSERT_TRUE(connector_rename(state, target, "/x", "/y", true));
    EXPECT_EQ(on_disk("y"), "1");
}

TEST_F(RealWebDav, RefusalsHappenBeforeAnyRequest) {
    // "/./" is the root only after normalisation, so the check against deleting the root must work
    // on the normalised path.
    EXPECT_EQ(connector_delete(state, target, "/./").error().message,
              "the root folder cannot be deleted");
    // Compares the first 16 characters, which are exactly the fixed prefix; the decoder's own
    // reason follows it.
    EXPECT_EQ(
        connector_write(state, target, "/a", "not*base64", {}, {}).error().message.substr(0, 16),
        "invalid base64: ");
    // The tag is sent as a header value. A line break in it would end that header and begin
    // another, so such a tag is refused as invalid.
    EXPECT_EQ(connector_write(state, target, "/a", base64("x"), "\"1\"\r\nX-Injected: 1", {})
                  .error()
                  .kind,
              ConnectorErrorKind::invalid);
    EXPECT_EQ(connector_read(state, target, "/../etc/passwd").error().message,
              "invalid path /../etc/passwd");
    // Both refused writes named "/a", so the file must not exist.
    EXPECT_FALSE(std::filesystem::exists(server.documents() / "My Files" / "a"));
}

TEST_F(RealWebDav, AServerThatStopsMidTransferGivesANetworkError) {
    // Half a megabyte at 64 KiB/s takes eight seconds; the server stops
    // long before.
    const std::string content(512 * 1024, 'z');
    { std::ofstream(server.documents() / "slow" / "big.bin", std::ios::binary) << content; }
    // The "slow" folder is outside "My Files", so the root of this target is the server address.
    ConnectorTarget top = target;
    top.rootPath = "/";
    // A default-built expected holds a value, so the check for an error below passes only if the
    // thread has stored one.
    std::expected<ConnectorReadResult, ConnectorError> read;
    std::thread reader([&] { read = connector_read(state, top, "/slow/big.bin"); });
    // Lets the transfer get under way: at the given rate about 32 of the 512 KiB are out after
    // half a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    server.stop();
    // The thread writes to "read" by reference; it may be looked at only after the join.
    reader.join();
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind, ConnectorErrorKind::network);
    // An answer that breaks off carries no status, so callers can tell it from a refusal by the
    // server.
    EXPECT_FALSE(read.error().status);
    std::ifstream kept(server.documents() / "slow" / "big.bin", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), content);
}

TEST_F(RealWebDav, AServerThatStopsGivesANetworkErrorAndKeepsLocalData) {
    ASSERT_TRUE(connector_write(state, target, "/keep.docx", base64("saved"), {}, {}));
    // The first write has to be complete before the server stops, as its content is the state that
    // must survive on disk.
    server.stop();
    const std::string local = base64("unsaved work");
    const std::string copy = local;
    auto failed = connector_write(state, target, "/keep.docx", local, {}, {});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, ConnectorErrorKind::network);
    EXPECT_FALSE(failed.error().status);
    // The caller's text must be unchanged after the failure, so the same write can be tried again.
    EXPECT_EQ(local, copy);
    EXPECT_EQ(on_disk("keep.docx"), "saved");
    EXPECT_EQ(connector_read(state, target, "/keep.docx").error().kind,
              ConnectorErrorKind::network);
}

} // namespace
} // namespace fennory::app
