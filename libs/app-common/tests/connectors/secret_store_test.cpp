// The secret store round trip needs a Secret Service: CTest runs the
// SecretStore suite again under tests/support/with_keyring.sh, which gives
// it a session bus and an unlocked keyring of its own and sets
// FENNORY_TEST_KEYRING. Without one, the commands must fail clearly.

#include "fennory/app/connectors/connector_commands.hpp"

#include <cstdlib>
#include <gtest/gtest.h>

namespace fennory::app {
namespace {

// Only the presence of the variable counts; an empty value also turns the round trip tests on.
bool keyring_given() {
    return std::getenv("FENNORY_TEST_KEYRING") != nullptr;
}

// The ids are empty, one character too long (64 is accepted in the round trip below), or hold a
// dot, a space or a non-ASCII letter. Comparing the whole error shows that all three commands
// refuse in the same way, and since the refusal needs no store this test runs without a keyring.
TEST(SecretIds, RefusedBeforeTheStoreIsAsked) {
    for (const std::string& id : {std::string(), std::string(65, 'a'), std::string("a.b"),
                                  std::string("a b"), std::string("\xC3\xA9")}) {
        SCOPED_TRACE(id);
        const ConnectorError expected{.kind = ConnectorErrorKind::invalid,
                                      .status = {},
                                      .message = "invalid connection id " + id};
        EXPECT_EQ(connector_secret_get(id).error(), expected);
        EXPECT_EQ(connector_secret_set(id, "s").error(), expected);
        EXPECT_EQ(connector_secret_delete(id).error(), expected);
    }
}

// Relies on neither id being stored beforehand, so it deletes both at the end. Reading an absent
// secret gives an empty optional and deleting one succeeds; a second set replaces the first.
TEST(SecretStore, RoundTripInTheDesktopStore) {
    if (!keyring_given()) GTEST_SKIP() << "runs under with_keyring.sh";
    const std::string id = "c-1";
    const std::string long_id(64, 'k');
    EXPECT_EQ(connector_secret_get(id).value(), std::nullopt);
    EXPECT_TRUE(connector_secret_delete(id));
    ASSERT_TRUE(connector_secret_set(id, "first"));
    // The literal is split because the c of "cond" is a hex digit and would otherwise be taken
    // into the \xA9 escape.
    ASSERT_TRUE(connector_secret_set(id, "s\xC3\xA9"
                                         "cond \"quoted\""));
    ASSERT_TRUE(connector_secret_set(long_id, "other"));
    EXPECT_EQ(connector_secret_get(id).value(), "s\xC3\xA9"
                                                "cond \"quoted\"");
    EXPECT_EQ(connector_secret_get(long_id).value(), "other");
    ASSERT_TRUE(connector_secret_delete(id));
    EXPECT_EQ(connector_secret_get(id).value(), std::nullopt);
    EXPECT_EQ(connector_secret_get(long_id).value(), "other");
    ASSERT_TRUE(connector_secret_delete(long_id));
}

TEST(SecretStore, ASecretWithANulIsRefusedAndTheStoredOneKept) {
    if (!keyring_given()) GTEST_SKIP() << "runs under with_keyring.sh";
    const std::string id = "c-nul";
    ASSERT_TRUE(connector_secret_set(id, "before"));
    // The explicit lengths keep the bytes from the NUL on, which construction from a plain literal
    // would cut off.
    for (const std::string& secret : {std::string("ab\0cd", 5), std::string("\0", 1)}) {
        const auto refused = connector_secret_set(id, secret);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().kind, ConnectorErrorKind::invalid);
        EXPECT_EQ(refused.error().message,
                  "the secret holds a NUL character, which cannot be stored");
        EXPECT_EQ(connector_secret_get(id).value(), "before");
    }
    ASSERT_TRUE(connector_secret_delete(id));
}

// The environment changes last for the rest of the process; the SecretStore tests skip themselves
// whenever this one runs.
TEST(SecretStoreMissing, CommandsFailClearlyWithoutASecretService) {
    if (keyring_given()) GTEST_SKIP() << "a secret service is running";
    // A bus address where nothing listens: no store can answer.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/fennory-test-bus", 1);
    ::unsetenv("DISPLAY");
    // Set and delete share a result type and fit one list; get returns a value, so it is checked
    // on its own below.
    for (const auto& failed :
         {connector_secret_set("c-1", "hunter2"), connector_secret_delete("c-1")}) {
        ASSERT_FALSE(failed);
        EXPECT_EQ(failed.error().kind, ConnectorErrorKind::storage);
        EXPECT_TRUE(failed.error().message.starts_with("secret store unavailable: "))
            << failed.error().message;
        // The message may reach a log or the screen, so it must not repeat the secret.
        EXPECT_EQ(failed.error().message.find("hunter2"), std::string::npos);
    }
    EXPECT_EQ(connector_secret_get("c-1").error().kind, ConnectorErrorKind::storage);
}

} // namespace
} // namespace fennory::app
