#pragma once

// Decoding helpers shared by the decoding tests.

#include <expected>
#include <fennory/write/write_command.hpp>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace fennory::write {

// Failures show commands as their JSON.
inline void PrintTo(const WriteCommand& command, std::ostream* out) {
    std::string text;
    write_write_command(text, command);
    *out << text;
}

} // namespace fennory::write

namespace fennory::write::fixtures {

// A whole command from JSON text; the error is the message the page gets.
inline std::expected<WriteCommand, std::string> decode_text(std::string_view text) {
    auto buffered = json::parse_buffered(text);
    if (!buffered) return std::unexpected(buffered.error().text());
    auto command = decode_write_command(buffered->root());
    if (!command) return std::unexpected(command.error().text());
    return std::move(*command);
}

// The kind's members as its decoder receives them, an object or an array:
// the tag is put in front ("type" first, or the first element).
inline std::expected<WriteCommand, std::string> decode_kind(std::string_view kind,
                                                            std::string_view members) {
    std::string text(members.substr(0, 1));
    if (text == "{") {
        text += "\"type\":\"" + std::string(kind) + "\"";
        if (members.find_first_not_of(" }", 1) != std::string_view::npos) text += ",";
    } else {
        text += "\"" + std::string(kind) + "\"";
        if (members.find_first_not_of(" ]", 1) != std::string_view::npos) text += ",";
    }
    text += members.substr(1);
    return decode_text(text);
}

inline std::string to_json(const WriteCommand& command) {
    std::string text;
    write_write_command(text, command);
    return text;
}

// One decoding: the members of `kind` give `command`, or fail with `error`.
struct Case {
    std::string_view kind{};
    std::string_view json{};
    std::optional<WriteCommand> command{};
    std::string_view error{};
};

// Checks the decoding, and that a decoded command reads back from its own JSON.
inline void check(const Case& c) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::string(c.json));
    auto got = decode_kind(c.kind, c.json);
    if (c.command) {
        ASSERT_TRUE(got) << got.error();
        EXPECT_EQ(*got, *c.command);
        auto again = decode_text(to_json(*got));
        ASSERT_TRUE(again) << again.error() << " in " << to_json(*got);
        EXPECT_EQ(*again, *got);
    } else {
        ASSERT_FALSE(got) << "decoded " << to_json(*got);
        EXPECT_EQ(got.error(), c.error);
    }
}

} // namespace fennory::write::fixtures
