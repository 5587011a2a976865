#pragma once

// One row per input: what reading it from JSON text gives and what reading
// it from a buffered value gives, each as the writer's output of the record
// read, or as the error text.

#include "fennory/json.hpp"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace fennory::model::fixtures {

struct JsonCase {
    std::string_view input;
    // The written record, or the error with its position.
    std::string_view from_text;
    // Empty: the same as from_text without its position; "parse: " and the
    // error when the text does not even parse into a buffered value.
    std::string_view from_value = {};
};

inline std::string without_position(std::string_view text) {
    const std::size_t at = text.rfind(" at line ");
    return std::string(at == std::string_view::npos ? text : text.substr(0, at));
}

template <class T, class Result>
std::string outcome(const Result& result) {
    return result ? json::write_json(*result) : result.error().text();
}

// Reads the input on both paths and compares each outcome with its row.
template <class T>
void check_json_case(const JsonCase& c) {
    SCOPED_TRACE(testing::Message() << "input: " << c.input);
    EXPECT_EQ(outcome<T>(json::read_json<T>(c.input)), c.from_text);
    const std::string expected =
        c.from_value.empty() ? without_position(c.from_text) : std::string(c.from_value);
    auto buffered = json::parse_buffered(c.input);
    if (!buffered) {
        EXPECT_EQ("parse: " + buffered.error().text(), expected);
        return;
    }
    EXPECT_EQ(outcome<T>(json::read_value<T>(buffered->root())), expected);
}

template <class T, std::size_t N>
void check_json_cases(const JsonCase (&cases)[N]) {
    for (const JsonCase& c : cases)
        check_json_case<T>(c);
}

} // namespace fennory::model::fixtures
