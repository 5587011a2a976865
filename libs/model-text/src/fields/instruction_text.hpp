#pragma once

// The lexical conventions of field instructions: Unicode white space,
// tokens, unsigned numbers, and quoted values in which a backslash escapes a quotation mark
// or a backslash (every other backslash is an ordinary character).

#include "fennory/text.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::model {

// The text without its leading white space.
std::string_view skip_white_space(std::string_view text);

// The index of the first white-space character at or after `from`, or the
// text's size; `length` receives that character's byte length (0 at the end).
std::size_t find_white_space(std::string_view text, std::size_t from, std::size_t& length);

// Numbers in instructions: an optional "+", then digits only, within the
// range of the type.
using fennory::text::read_decimal_integer;

// The maximal runs of characters that are not white space.
std::vector<std::string_view> split_tokens(std::string_view text);

struct QuotedValue {
    std::string value;
    // What follows the closing quotation mark.
    std::string_view rest;
    bool closed = false;
};

// Reads a quoted value from just after its opening quotation mark up to the
// closing one (or the end), undoing the escapes.
QuotedValue read_quoted(std::string_view text);

// The value between quotation marks, with every quotation mark and
// backslash escaped.
std::string quoted(std::string_view value);

// The value as it is when it reads back bare, else quoted(): when it holds
// white space or a quotation mark or begins with a backslash.
std::string argument_text(std::string_view value);

} // namespace fennory::model
