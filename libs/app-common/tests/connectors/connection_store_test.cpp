/*
 * Saves JSON text with connector_store_save, then compares both the text of connections.json and
 * what connector_store_load returns with the expected value. A fixture ties one temporary
 * directory to one ConnectorState, so a test that needs a clean start builds a new fixture, while
 * the others run several saves against the same file.
 */
#include "fennory/app/connectors/connector_commands.hpp"
#include "fennory/app/sessions/session_files.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

namespace fennory::app {
namespace {

using fixtures::TempDir;

struct StoreFixture {
    // Must stay declared before state, whose initializer reads dir.path().
    TempDir dir;
    ConnectorState state{.directory = dir.path(),
                         .http_settings = {},
                         .list_mutex = {},
                         .client_mutex = {},
                         .http_client = {},
                         .cancelled = {}};

    // An empty result means there is no file; a read that fails throws from value() instead.
    std::optional<std::string> stored() {
        return read_session_file(dir.path(), "connections.json").value();
    }
};

TEST(ConnectionList, StoredWithoutSecretsInNameOrder) {
    // Secret members go at any depth, but names match by exact case, so "Password" stays while
    // "token" goes. Members come out in name order, the last duplicate wins, and -2.5e3 is
    // rewritten as -2500.0.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"version":1,"connections":[{"id":"c-1","auth":{"kind":"basic","username":"u","password":"p"}}]})",
         R"({"connections":[{"auth":{"kind":"basic","username":"u"},"id":"c-1"}],"version":1})"},
        {R"({"a":[{"b":{"token":"t","Password":"kept","n":-2.5e3,"z":null}}]})",
         R"({"a":[{"b":{"Password":"kept","n":-2500.0,"z":null}}]})"},
        {" [1, 2.0, true, \"x\"] ", R"([1,2.0,true,"x"])"},
        {"7", "7"},
        {R"({"k":1,"k":2})", R"({"k":2})"},
    };
    for (const auto& [json, expected] : cases) {
        SCOPED_TRACE(json);
        StoreFixture store;
        ASSERT_TRUE(connector_store_save(store.state, json));
        EXPECT_EQ(store.stored(), expected);
        EXPECT_EQ(connector_store_load(store.state).value(), expected);
    }
}

TEST(ConnectionList, NullOrBlankRemovesTheFile) {
    StoreFixture store;
    ASSERT_TRUE(connector_store_save(store.state, "[]"));
    // The first "null" removes the file, so the later rounds also show that removing an absent
    // file succeeds.
    for (const char* json : {"null", "  null \n", " ", "null"}) {
        SCOPED_TRACE(json);
        ASSERT_TRUE(connector_store_save(store.state, json));
        EXPECT_FALSE(store.stored());
        EXPECT_EQ(connector_store_load(store.state).value(), std::nullopt);
    }
}

TEST(ConnectionList, TextThatIsNotJsonLeavesTheFileAlone) {
    StoreFixture store;
    ASSERT_TRUE(connector_store_save(store.state, R"({"a":1})"));
    // The text stops after its fifth character, hence column 5 in the message.
    auto failed = connector_store_save(store.state, R"({"a":)");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, ConnectorErrorKind::invalid);
    EXPECT_EQ(failed.error().message,
              "invalid records: EOF while parsing a value at line 1 column 5");
    EXPECT_EQ(store.stored(), R"({"a":1})");
    // A file damaged by hand is handed back as it is.
    ASSERT_TRUE(write_session_file(store.dir.path(), "connections.json", "{oops"));
    EXPECT_EQ(connector_store_load(store.state).value(), "{oops");
}

} // namespace
} // namespace fennory::app
