#pragma once

#include "fennory/json/error.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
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
            const auto c = static_cast<unsigned char>(text_[pos_]);
            if (c > ' ' || (c != ' ' && c != '\n' && c != '\r' && c != '\t')) return c;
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
    Status enter_general();
    std::expected<bool, Error> next_element_general(bool& first);
    std::expected<bool, Error> next_key_general(bool& first, std::string_view& key);
    static std::expected<bool, Error> key_fault(Status&& failed);
    Status read_colon_general();
    Status read_literal_general(std::string_view word);
    Status end_array_general();
    Status end_object_general();
    Status read_escape();
    Status read_hex4(std::uint32_t& out);
    // Passes the ill-formed sequence utf8_sequence measured as `length`.
    Error ill_formed_utf8(int length);

    std::string_view text_;
    std::size_t pos_ = 0;
    int depth_left_ = max_depth;
    std::string scratch_;
};

// Inline: these run between every two values. Each takes the compact case
// (the next byte decides) itself and leaves the rest, white space and
// faults, to its general form.

inline Status TextReader::enter() {
    if (depth_left_ > 1) {
        --depth_left_;
        ++pos_;
        return {};
    }
    return enter_general();
}

inline std::expected<bool, Error> TextReader::next_element(bool& first) {
    const std::size_t size = text_.size();
    if (pos_ < size) {
        const auto c = static_cast<unsigned char>(text_[pos_]);
        if (c == ']') return false;
        if (first ? c > ' '
                  : c == ',' && pos_ + 1 < size &&
                        static_cast<unsigned char>(text_[pos_ + 1]) > ' ' && text_[pos_ + 1] != ']') {
            if (!first) ++pos_;
            first = false;
            return true;
        }
    }
    return next_element_general(first);
}

inline std::expected<bool, Error> TextReader::next_key(bool& first, std::string_view& key) {
    const std::size_t at = first ? pos_ : pos_ + 1;
    if (pos_ < text_.size() && text_[pos_] == '}') return false;
    if (at < text_.size() && text_[at] == '"' && (first || text_[pos_] == ',')) {
        first = false;
        pos_ = at;
        if (auto read = read_string(key); !read) return key_fault(std::move(read));
        return true;
    }
    return next_key_general(first, key);
}

inline Status TextReader::read_literal(std::string_view word) {
    if (text_.size() - pos_ >= word.size() &&
        std::memcmp(text_.data() + pos_ + 1, word.data() + 1, word.size() - 1) == 0) {
        pos_ += word.size();
        return {};
    }
    return read_literal_general(word);
}

inline Status TextReader::read_colon() {
    if (pos_ < text_.size() && text_[pos_] == ':') {
        ++pos_;
        return {};
    }
    return read_colon_general();
}

inline Status TextReader::end_array() {
    if (pos_ < text_.size() && text_[pos_] == ']') {
        ++pos_;
        return {};
    }
    return end_array_general();
}

inline Status TextReader::end_object() {
    if (pos_ < text_.size() && text_[pos_] == '}') {
        ++pos_;
        return {};
    }
    return end_object_general();
}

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
    in.leave(); // before the closing bracket, which is then returned in place
    return open == '{' ? in.end_object() : in.end_array();
}

} // namespace fennory::json
