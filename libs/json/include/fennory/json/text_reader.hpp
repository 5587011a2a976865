#pragma once

#include "fennory/json/bytes.hpp"
#include "fennory/json/error.hpp"

#include <algorithm>
#include <array>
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

// The bytes of a string of at most 15 bytes, a word for each 8 (see
// detail::first_bytes), zero beyond them.
struct ShortText {
    std::array<std::uint64_t, 2> words{};
    std::size_t length = 0;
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
    [[gnu::cold]] Error error(std::string_view message) const;
    // An error positioned on the next byte (it counts as consumed).
    [[gnu::cold]] Error peek_error(std::string_view message) const;
    // Gives an error without position the position reached now.
    [[gnu::cold]] Error positioned(Error error) const;

    // Standing at "[" or "{": opens one nesting level and consumes the bracket.
    [[nodiscard]] Status enter();
    void leave() { ++depth_left_; }
    // The levels open now (0 to max_depth - 1).
    int depth() const { return max_depth - depth_left_; }

    // Standing at '"': reads the string. The view lives until the next read.
    [[nodiscard]] Status read_string(std::string_view& out);
    // Standing at '"': reads the string into `out`, replacing its content.
    [[nodiscard]] Status read_string(std::string& out);
    // Standing at '-' or a digit: reads a number.
    [[nodiscard]] Status read_number(Number& out);
    // Standing at a digit: reads an integer of at most 19 digits, without
    // sign, fraction or exponent; leaves anything else (and the cursor) to
    // read_number and returns false.
    bool read_plain_unsigned(std::uint64_t& out);
    // Standing at 'n', 't' or 'f': reads the literal `word` ("null", "true" or "false").
    [[nodiscard]] Status read_literal(std::string_view word);
    // Reads over one well-formed value without recursion (numbers are
    // checked for their grammar, not their range); its brackets count
    // against the depth limit as read ones do.
    [[nodiscard]] Status skip_value();

    // Inside an array (after "[" or an element): whether an element follows;
    // consumes the separating comma.
    [[nodiscard]] std::expected<bool, Error> next_element(bool& first);
    // Inside an object: whether a member follows; if so reads its key and
    // stops after the key's closing quotation mark.
    [[nodiscard]] std::expected<bool, Error> next_key(bool& first, std::string_view& key);
    // Standing at '"': when the string closes within 15 bytes, its bytes
    // as they stand (escapes not decoded) and their count. Nothing is
    // consumed: only a text the caller knows (which has no escapes) is
    // taken, with take_short_string.
    bool peek_short_string(ShortText& out) const;
    void take_short_string(const ShortText& text) { pos_ += text.length + 2; }
    // The same for the key of the next member in the compact form, whose
    // closing quotation mark a colon follows; take_short_key consumes it.
    bool peek_short_key(bool first, ShortText& out) const;
    void take_short_key(bool& first, const ShortText& key);
    // Standing at "{": the first key as peek_short_key gives it, so that a
    // reader can choose its way before it enters the object.
    bool peek_first_short_key(ShortText& out) const;
    [[nodiscard]] Status read_colon();
    // After the last element or member: the closing bracket.
    [[nodiscard]] Status end_array();
    [[nodiscard]] Status end_object();
    // Leaving a container on an error: passes white space and `close`.
    void settle(char close);

    // The invalid-type error for the value at the cursor; scalars are read
    // whole so the error stands after them. At the end of the text "EOF
    // while parsing a value", where no value starts "expected value".
    [[gnu::cold]] Error invalid_type_here(std::string_view expected);

    // Requires only white space to remain.
    [[nodiscard]] Status finish();

private:
    struct NumberScan;
    [[nodiscard]] Status scan_number(NumberScan& scan);
    // peek_short_string for the string whose opening quotation mark is at `quote`.
    bool short_string_at(std::size_t quote, ShortText& out) const;
    // Where the string at the cursor ends when the words scanned hold
    // nothing but plain ASCII before its closing quotation mark (`closed`);
    // else the first byte that needs a look or the last word's start.
    std::size_t plain_string_end(bool& closed) const;
    // The bytes from the opening quotation mark to `at` need no look; the
    // unescaped text is built in `buffer`, and `out` views it or the text.
    // `buffer` is room only: its size is not the text's length.
    [[nodiscard]] Status read_string_general(std::size_t at, std::string_view& out,
                                             std::string& buffer);
    // The same byte by byte, finding the first fault and its position.
    [[nodiscard]] Status read_string_exact(std::size_t at, std::string_view& out,
                                           std::string& buffer);
    [[nodiscard]] Status enter_general();
    [[nodiscard]] std::expected<bool, Error> next_element_general(bool& first);
    [[nodiscard]] std::expected<bool, Error> next_key_general(bool& first, std::string_view& key);
    [[nodiscard, gnu::cold]] static std::expected<bool, Error> key_fault(Status&& failed);
    [[nodiscard]] Status read_colon_general();
    [[nodiscard]] Status read_literal_general(std::string_view word);
    [[nodiscard]] Status end_array_general();
    [[nodiscard]] Status end_object_general();
    // Decodes the escape after a backslash into `buffer`.
    [[nodiscard]] Status read_escape(std::string& buffer);
    [[nodiscard]] Status read_hex4(std::uint32_t& out);
    // Passes the ill-formed sequence utf8_sequence measured as `length`.
    [[gnu::cold]] Error ill_formed_utf8(int length);

    std::string_view text_;
    std::size_t pos_ = 0;
    int depth_left_ = max_depth;
    std::string scratch_;
};

// Inline: these run between every two values. Each takes the compact case
// (the next byte decides) itself and leaves the rest, white space and
// faults, to its general form.

// Plain ASCII strings (keys and most values) end in the first words: the
// rest is left to the general form.
inline std::size_t TextReader::plain_string_end(bool& closed) const {
    const char* const data = text_.data();
    std::size_t at = pos_ + 1;
    while (at + 8 <= text_.size()) {
        if (const std::uint64_t stops = detail::string_stops(detail::load_word(data + at))) {
            at += detail::first_flagged(stops);
            closed = data[at] == '"';
            return at;
        }
        at += 8;
    }
    closed = false;
    return at;
}

inline Status TextReader::read_string(std::string_view& out) {
    bool closed;
    const std::size_t at = plain_string_end(closed);
    if (!closed) return read_string_general(at, out, scratch_);
    out = text_.substr(pos_ + 1, at - pos_ - 1);
    pos_ = at + 1;
    return {};
}

inline Status TextReader::read_string(std::string& out) {
    bool closed;
    const std::size_t at = plain_string_end(closed);
    if (closed) {
        out.assign(text_.data() + pos_ + 1, at - pos_ - 1);
        pos_ = at + 1;
        return {};
    }
    // Escapes are decoded into the scratch buffer, which keeps its room,
    // and copied once: `out` takes no more room than its text needs.
    std::string_view text;
    if (auto read = read_string_general(at, text, scratch_); !read) return read;
    out.assign(text);
    return {};
}

inline bool TextReader::read_plain_unsigned(std::uint64_t& out) {
    const char* const data = text_.data();
    const std::size_t size = text_.size();
    const std::size_t last = std::min(size, pos_ + 19);
    std::size_t at = pos_;
    std::uint64_t value = 0;
    for (; at < last; ++at) {
        const unsigned digit = static_cast<unsigned char>(data[at]) - unsigned{'0'};
        if (digit > 9) break;
        value = value * 10 + digit;
    }
    if (at < size) {
        const char next = data[at];
        // A fraction, an exponent, a twentieth digit or a leading zero
        // before another digit: the general form decides.
        if (next == '.' || next == 'e' || next == 'E' || (next >= '0' && next <= '9')) return false;
    }
    if (data[pos_] == '0' && at - pos_ > 1) return false;
    pos_ = at;
    out = value;
    return true;
}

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
        if (first
                ? c > ' '
                : c == ',' && pos_ + 1 < size &&
                      static_cast<unsigned char>(text_[pos_ + 1]) > ' ' && text_[pos_ + 1] != ']') {
            if (!first) ++pos_;
            first = false;
            return true;
        }
    }
    return next_element_general(first);
}

[[gnu::always_inline]] inline std::expected<bool, Error>
TextReader::next_key(bool& first, std::string_view& key) {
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

inline bool TextReader::short_string_at(std::size_t quote, ShortText& out) const {
    // Two words after the quotation mark, and a byte after them.
    if (quote + 18 > text_.size() || text_[quote] != '"') return false;
    const char* const at = text_.data() + quote + 1;
    const std::uint64_t head = detail::load_word(at);
    if (const std::uint64_t closes = detail::bytes_equal(head, '"')) {
        out.length = detail::first_flagged(closes);
        out.words = {detail::first_bytes(head, out.length), 0};
        return true;
    }
    const std::uint64_t tail = detail::load_word(at + 8);
    const std::uint64_t closes = detail::bytes_equal(tail, '"');
    if (closes == 0) return false;
    out.length = 8 + detail::first_flagged(closes);
    out.words = {head, detail::first_bytes(tail, out.length - 8)};
    return true;
}

inline bool TextReader::peek_short_string(ShortText& out) const {
    return short_string_at(pos_, out);
}

inline bool TextReader::peek_short_key(bool first, ShortText& out) const {
    const std::size_t quote = first ? pos_ : pos_ + 1;
    if (!first && (pos_ >= text_.size() || text_[pos_] != ',')) return false;
    return short_string_at(quote, out) && text_[quote + out.length + 2] == ':';
}

inline bool TextReader::peek_first_short_key(ShortText& out) const {
    const std::size_t quote = pos_ + 1;
    return short_string_at(quote, out) && text_[quote + out.length + 2] == ':';
}

inline void TextReader::take_short_key(bool& first, const ShortText& key) {
    pos_ += (first ? 0 : 1) + key.length + 2;
    first = false;
}

[[gnu::always_inline]] inline Status TextReader::read_literal(std::string_view word) {
    // One word holds "true", "false" or "null" and what follows it.
    static constexpr std::uint64_t true_word = detail::short_word("true");
    static constexpr std::uint64_t false_word = detail::short_word("false");
    static constexpr std::uint64_t null_word = detail::short_word("null");
    const std::uint64_t expected = word.size() == 5 ? false_word
                                   : word[0] == 't' ? true_word
                                                    : null_word;
    if (text_.size() - pos_ >= 8) {
        if (detail::first_bytes(detail::load_word(text_.data() + pos_), word.size()) == expected) {
            pos_ += word.size();
            return {};
        }
        return read_literal_general(word);
    }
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
[[nodiscard]] Status read_container(TextReader& in, int open, Inside&& inside) {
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
