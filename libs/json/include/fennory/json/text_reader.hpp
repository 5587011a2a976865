#pragma once

#include "fennory/json/error.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace fennory::json {

// A number literal as read from text.
struct Number {
    enum class Kind : std::uint8_t { unsigned_integer, signed_integer, floating };
    Kind kind = Kind::unsigned_integer;
    std::uint64_t unsigned_integer = 0;
    std::int64_t signed_integer = 0;
    double floating = 0;

    Unexpected unexpected() const;
};

// A cursor over one strict JSON text (UTF-8). Readers call it standing
// before a value and leave it after the value. It counts nesting: 127 levels
// of arrays and objects are read, the 128th opening bracket fails with
// "recursion limit exceeded".
class TextReader {
public:
    static constexpr int max_depth = 128;

    explicit TextReader(std::string_view text) : text_(text) {}

    // Skips white space; returns the next byte, or -1 at the end of the text.
    int peek() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
                return static_cast<unsigned char>(c);
            ++pos_;
        }
        return -1;
    }
    // Consumes the byte peek() returned.
    void advance() { ++pos_; }

    // An error positioned after the bytes consumed so far.
    Error error(std::string_view message) const;
    // An error positioned on the next byte (it counts as consumed).
    Error peek_error(std::string_view message) const;
    // Gives an error without position the position reached now.
    Error positioned(Error error) const;

    // Standing at "[" or "{": opens one nesting level and consumes the bracket.
    Status enter();
    void leave() { ++depth_left_; }

    // Standing at '"': reads the string. The view lives until the next read.
    Status read_string(std::string_view& out);
    // Standing at '-' or a digit: reads a number.
    Status read_number(Number& out);
    // Standing at 'n', 't' or 'f': reads the literal `word`.
    Status read_literal(std::string_view word);
    // Reads over one well-formed value of any depth, without recursion
    // (numbers are checked for their grammar, not their range).
    Status skip_value();

    // Inside an array (after "[" or an element): whether an element follows;
    // consumes the separating comma.
    std::expected<bool, Error> next_element(bool& first);
    // Inside an object: whether a member follows; if so reads its key and
    // stops after the key's closing quotation mark.
    std::expected<bool, Error> next_key(bool& first, std::string_view& key);
    Status read_colon();
    // After the last element or member: the closing bracket.
    Status end_array();
    Status end_object();
    // Leaving a container on an error: passes white space and `close`.
    void settle(char close);

    // The invalid-type error for the value at the cursor; scalars are read
    // whole so the error stands after them. At the end of the text "EOF
    // while parsing a value", where no value starts "expected value".
    Error invalid_type_here(std::string_view expected);

    // Requires only white space to remain.
    Status finish();

private:
    struct NumberScan;
    Status scan_number(NumberScan& scan);
    Status read_escape();
    Status read_hex4(std::uint32_t& out);
    Status scan_utf8();

    std::string_view text_;
    std::size_t pos_ = 0;
    int depth_left_ = max_depth;
    std::string scratch_;
};

// Reads the array or object whose bracket `open` stands at the cursor:
// `inside` reads up to its closing bracket. An error the container's reader
// raises itself (no position yet) is positioned where the container is left:
// after white space and the closing bracket when it comes next.
template <typename Inside>
Status read_container(TextReader& in, int open, Inside&& inside) {
    if (auto entered = in.enter(); !entered) return entered;
    if (auto result = inside(); !result) {
        in.settle(open == '{' ? '}' : ']');
        in.leave();
        return std::unexpected(in.positioned(std::move(result.error())));
    }
    auto closed = open == '{' ? in.end_object() : in.end_array();
    in.leave();
    return closed;
}

} // namespace fennory::json
