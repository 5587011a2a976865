/*
 * Walks JSON text with one byte cursor, pos_, and turns a departure from the grammar into an Error
 * with a line and a column. The caller goes in the order of the text: enter a container, ask for
 * the next element or key, read the value, step over the closing bracket. The methods share text_,
 * pos_ and depth_left_, so each counts on the cursor standing where the last call left it. Strings
 * take a quick pass first and a slower one that places the fault. Numbers are checked against the
 * grammar before they are converted, so skip_value can use the check alone.
 */
#include "fennory/json/text_reader.hpp"

#include "fennory/json/bytes.hpp"
#include "fennory/text.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace fennory::json {

namespace {

Position position_of(std::string_view text, std::size_t consumed) {
    Position position;
    const std::string_view seen = text.substr(0, consumed);
    const std::size_t last_line_feed = seen.rfind('\n');
    position.line = 1 + static_cast<std::size_t>(std::count(seen.begin(), seen.end(), '\n'));
    position.column =
        last_line_feed == std::string_view::npos ? consumed : consumed - last_line_feed - 1;
    return position;
}

inline bool is_digit(int c) {
    return c >= '0' && c <= '9';
}

} // namespace

Unexpected Number::unexpected() const {
    switch (kind) {
    case Kind::unsigned_integer:
        return Unexpected::of_unsigned(unsigned_integer);
    case Kind::signed_integer:
        return Unexpected::of_signed(signed_integer);
    case Kind::floating:
        break;
    }
    return Unexpected::of_double(floating);
}

// Counts the bytes before pos_, so the position names the last byte consumed. Code that wants the
// error on an offending byte must step past that byte before calling this.
Error TextReader::error(std::string_view message) const {
    return {std::string(message), position_of(text_, pos_)};
}

// Names the byte under the cursor, which is not yet consumed. At the end of the text the clamp
// makes this the same position as error() gives.
Error TextReader::peek_error(std::string_view message) const {
    return {std::string(message), position_of(text_, std::min(pos_ + 1, text_.size()))};
}

// A position set closer to the fault is kept; only an error without one gets the cursor's.
Error TextReader::positioned(Error error) const {
    if (!error.position) error.position = position_of(text_, pos_);
    return error;
}

// The count is put back on refusal, so a failed call leaves depth_left_ unchanged. With
// depth_left_ at 2 a container still opens and leaves 1; the next one inside it is refused, with
// the cursor still on its bracket.
Status TextReader::enter_general() {
    if (--depth_left_ == 0) {
        ++depth_left_;
        return std::unexpected(peek_error(syntax::recursion_limit));
    }
    ++pos_;
    return {};
}

// Returns false with the cursor still on the "]", which the caller has to step over, and true with
// the cursor at the next value. `first` must be true on the first call for an array; it is cleared
// here and decides whether a comma is due.
std::expected<bool, Error> TextReader::next_element_general(bool& first) {
    int c = peek();
    if (c == ']') return false;
    // In "[,1]" the comma comes while `first` is still true, so it does not match here. The call
    // returns true with the cursor on the comma, and the reading of the value has to refuse it.
    if (c == ',' && !first) {
        ++pos_;
        c = peek();
        if (c == ']') return std::unexpected(peek_error(syntax::trailing_comma));
        if (c == -1) return std::unexpected(peek_error(syntax::eof_value));
        return true;
    }
    if (c == -1) return std::unexpected(peek_error(syntax::eof_list));
    if (!first) return std::unexpected(peek_error(syntax::expected_list_comma_or_end));
    first = false;
    return true;
}

// False leaves the cursor on the "}". On true the key has been read but its colon has not, so
// read_colon must come next.
std::expected<bool, Error> TextReader::next_key_general(bool& first, std::string_view& key) {
    int c = peek();
    if (c == '}') return false;
    if (c == ',' && !first) {
        ++pos_;
        c = peek();
    } else if (c == -1) {
        return std::unexpected(peek_error(syntax::eof_object));
    } else if (first) {
        first = false;
    } else {
        return std::unexpected(peek_error(syntax::expected_object_comma_or_end));
    }
    // Reached after a comma or at the first key. In "{,", the comma lands here as a byte that is
    // no quotation mark and ends as key_must_be_string; a "}" can only get here after a comma.
    if (c == '"') {
        if (auto read = read_string(key); !read) return std::unexpected(std::move(read.error()));
        return true;
    }
    if (c == '}') return std::unexpected(peek_error(syntax::trailing_comma));
    if (c == -1) return std::unexpected(peek_error(syntax::eof_value));
    return std::unexpected(peek_error(syntax::key_must_be_string));
}

Status TextReader::read_colon_general() {
    const int c = peek();
    if (c == ':') {
        ++pos_;
        return {};
    }
    return std::unexpected(peek_error(c == -1 ? syntax::eof_object : syntax::expected_colon));
}

// For a caller that wants no further elements: even a well-formed further element is an error
// here. The comma is stepped over first so that for ",]" the error sits on the bracket.
Status TextReader::end_array_general() {
    int c = peek();
    if (c == ']') {
        ++pos_;
        return {};
    }
    if (c == ',') {
        ++pos_;
        c = peek();
        return std::unexpected(
            peek_error(c == ']' ? syntax::trailing_comma : syntax::trailing_characters));
    }
    return std::unexpected(peek_error(c == -1 ? syntax::eof_list : syntax::trailing_characters));
}

Status TextReader::end_object_general() {
    const int c = peek();
    if (c == '}') {
        ++pos_;
        return {};
    }
    // Unlike in end_array_general, the error sits on the comma itself, and what follows the comma
    // is not looked at.
    if (c == ',') return std::unexpected(peek_error(syntax::trailing_comma));
    return std::unexpected(peek_error(c == -1 ? syntax::eof_object : syntax::trailing_characters));
}

// Carries the error over into the result type of the key readers. `failed` must hold an error,
// since calling error() on a successful Status is undefined.
std::expected<bool, Error> TextReader::key_fault(Status&& failed) {
    return std::unexpected(std::move(failed.error()));
}

namespace {

// The byte each one-letter escape stands for; 0 where the letter is no escape.
constexpr auto escaped_bytes = [] {
    // "u" is not among the letters and gives 0 too, so code that finds 0 must still test for "u"
    // before it calls the escape invalid.
    std::array<char, 256> table{};
    constexpr std::string_view letters = "\"\\/bfnrt";
    constexpr std::string_view bytes = "\"\\/\b\f\n\r\t";
    // The two strings pair up by index and must keep the same order and length: letters[5] is "n"
    // and bytes[5] is the line feed.
    for (std::size_t i = 0; i < letters.size(); ++i)
        table[static_cast<unsigned char>(letters[i])] = bytes[i];
    return table;
}();

} // namespace

namespace {

// The four hex digits of a \\u escape, when `available` bytes hold them.
bool hex4(const char* p, std::size_t available, std::uint32_t& out) {
    // The length is tested before any byte is read. On false `out` may be untouched or hold the
    // digits read so far, so it counts only when the result is true.
    if (available < 4) return false;
    out = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = text::hex_digit_value(p[i]);
        if (digit < 0) return false;
        out = out * 16 + static_cast<std::uint32_t>(digit);
    }
    return true;
}

} // namespace

// Well-formed strings take one pass: the closing quotation mark is found as
// the bytes are checked (a backslash hides the byte after it), and from the
// first escape on the text is decoded into `buffer` as it goes, a word at a
// time up to the next byte that needs a look. `buffer` only grows: its size
// is room, not the text's length. Anything amiss is left to
// read_string_exact, which finds and positions the fault.
Status TextReader::read_string_general(std::size_t at, std::string_view& out, std::string& buffer) {
    const char* const data = text_.data();
    const std::size_t size = text_.size();
    // pos_ stands on the opening quotation mark and must stay there until the whole string is
    // accepted, because read_string_exact works out the start of the text from it. Bytes between
    // `start` and `at` are not examined in this pass, so `at` may only skip bytes already known to
    // be plain.
    const std::size_t start = pos_ + 1;
    std::size_t end = at;
    char* written = nullptr; // where the next decoded byte goes, once decoding
    char* room_end = nullptr;
    // Room for a word after `written` (a decoded escape or character takes at most 4 bytes).
    const auto make_room = [&] {
        if (room_end - written >= 8) return;
        // resize can move the storage, so the offset is saved first and both pointers are rebuilt
        // from it.
        const auto used = static_cast<std::size_t>(written - buffer.data());
        buffer.resize(std::max(2 * buffer.size(), used + 64));
        written = buffer.data() + used;
        room_end = buffer.data() + buffer.size();
    };
    for (;;) {
        if (written == nullptr) {
            // Without an escape so far nothing is copied; the result can be a view of the input
            // itself.
            while (end + 8 <= size) {
                if (const std::uint64_t stops =
                        detail::string_stops(detail::load_word(data + end))) {
                    end += detail::first_flagged(stops);
                    break;
                }
                end += 8;
            }
        } else {
            while (end + 8 <= size) {
                make_room();
                const std::uint64_t word = detail::load_word(data + end);
                // The word is copied before its stops are known, hence the 8 bytes of room. With
                // `abc"defg` the first stop is at 3: `written` moves on by 3, and the five bytes
                // copied beyond it are overwritten or stay outside the result.
                std::memcpy(written, &word, 8);
                if (const std::uint64_t stops = detail::string_stops(word)) {
                    const std::size_t plain = detail::first_flagged(stops);
                    end += plain;
                    written += plain;
                    break;
                }
                end += 8;
                written += 8;
            }
        }
        // With fewer than 8 bytes left the word loops do not run, and the last bytes are taken one
        // at a time below, plain ASCII included. Running out of text here means that the closing
        // quotation mark is missing.
        if (end >= size) return read_string_exact(start, out, buffer);
        const auto c = static_cast<unsigned char>(data[end]);
        if (c == '"') break;
        if (c == '\\') {
            if (end + 1 >= size) return read_string_exact(start, out, buffer);
            if (written == nullptr) {
                const std::size_t plain = end - start;
                if (buffer.size() < plain + 64)
                    buffer.resize(std::max(2 * buffer.size(), plain + 64));
                // The first escape starts the decoding: all text before it is copied at once, and
                // from here on `written` is not null.
                std::memcpy(buffer.data(), data + start, plain);
                written = buffer.data() + plain;
                room_end = buffer.data() + buffer.size();
            }
            // The word loop may have stopped with only a byte or so of room left, so room is
            // checked again before an escape is written.
            make_room();
            const auto next = static_cast<unsigned char>(data[end + 1]);
            if (const char decoded = escaped_bytes[next]) {
                *written++ = decoded;
                end += 2;
                continue;
            }
            std::uint32_t unit = 0;
            if (next != 'u' || !hex4(data + end + 2, size - std::min(size, end + 2), unit) ||
                (unit >= 0xD800 && unit <= 0xDFFF)) {
                // Invalid escapes and surrogates (rare: pairs) take the exact path.
                return read_string_exact(start, out, buffer);
            }
            written += text::encode_utf8(unit, written);
            end += 6;
        } else if (c < 0x20) {
            return read_string_exact(start, out, buffer);
        } else {
            // The only other bytes that stop the scan lead or continue multi-byte characters.
            const int length = text::utf8_sequence(text_, end);
            if (length < 0) return read_string_exact(start, out, buffer);
            if (written != nullptr) {
                make_room();
                std::memcpy(written, data + end, static_cast<std::size_t>(length));
                written += length;
            }
            end += static_cast<std::size_t>(length);
        }
    }
    // Without escapes the view points into the input; otherwise it points into `buffer` and holds
    // only until that is changed or destroyed. The length comes from `written`, as buffer.size()
    // also counts spare room.
    out = written == nullptr
              ? text_.substr(start, end - start)
              : std::string_view(buffer.data(), static_cast<std::size_t>(written - buffer.data()));
    pos_ = end + 1;
    return {};
}

// Checks from `at` on, with pos_ still on the opening quotation mark. Unlike the quick pass it
// appends to `buffer`, so here the size of the buffer is the length of the text. On a fault it
// moves pos_ to where error() should point.
Status TextReader::read_string_exact(std::size_t at, std::string_view& out, std::string& buffer) {
    const char* const data = text_.data();
    const std::size_t size = text_.size();
    std::size_t run = pos_ + 1; // where the bytes not yet copied begin
    bool unescaped = false;     // whether the text so far is in `buffer`
    for (;;) {
        if (at >= size) {
            pos_ = at;
            return std::unexpected(error(syntax::eof_string));
        }
        // Tested in the order of how often they come.
        const auto c = static_cast<unsigned char>(data[at]);
        if (c == '"') {
            if (unescaped) {
                // The last run is still waiting to be copied. For `a\nb` the escape appended "a"
                // and a line feed, and this adds the "b".
                buffer.append(data + run, at - run);
                out = buffer;
            } else {
                out = std::string_view(data + run, at - run);
            }
            pos_ = at + 1;
            return {};
        }
        if (c == '\\') {
            // The quick pass may have left partly decoded text or spare room in the buffer, so it
            // is emptied at the first escape, and only then, since later escapes add to what is
            // there.
            if (!unescaped) buffer.clear();
            unescaped = true;
            buffer.append(data + run, at - run);
            // A backslash as the last byte gives 0 as well, and read_escape then reports the end
            // of the text.
            const char decoded =
                at + 1 < size ? escaped_bytes[static_cast<unsigned char>(data[at + 1])] : 0;
            if (decoded != 0) {
                buffer.push_back(decoded);
                at += 2;
            } else {
                pos_ = at + 1;
                if (auto escaped = read_escape(buffer); !escaped) return escaped;
                at = pos_;
            }
            run = at;
        } else if (c >= 0x80) {
            const int length = text::utf8_sequence(text_, at);
            if (length < 0) {
                pos_ = at;
                return std::unexpected(ill_formed_utf8(length));
            }
            at += static_cast<std::size_t>(length);
        } else if (c < 0x20) {
            // Steps past the control character so that error() names it.
            pos_ = at + 1;
            return std::unexpected(error(syntax::control_character));
        } else {
            ++at;
        }
        // Plain ASCII passes a word at a time, up to the first byte that needs a look.
        while (at + 8 <= size) {
            if (const std::uint64_t stops = detail::string_stops(detail::load_word(data + at))) {
                at += detail::first_flagged(stops);
                break;
            }
            at += 8;
        }
    }
}

// Expects pos_ on the first byte of the bad sequence and `length` as the negated size of its
// subpart. For E2 82 41 the subpart is 2 bytes: pos_ moves on by 3, and the error names the 41. If
// the text ends right after the subpart, it is reported as an unfinished string instead.
Error TextReader::ill_formed_utf8(int length) {
    // The error sits on the byte that broke the sequence: the lead itself,
    // or the first byte after the maximal ill-formed subpart.
    const auto subpart = static_cast<std::size_t>(-length);
    if (!text::is_utf8_lead(static_cast<unsigned char>(text_[pos_]))) {
        ++pos_;
        return error(syntax::invalid_code_point);
    }
    if (pos_ + subpart >= text_.size()) {
        pos_ = text_.size();
        return error(syntax::eof_string);
    }
    pos_ += subpart + 1;
    return error(syntax::invalid_code_point);
}

Status TextReader::read_hex4(std::uint32_t& out) {
    out = 0;
    for (int i = 0; i < 4; ++i) {
        if (pos_ >= text_.size()) return std::unexpected(error(syntax::eof_string));
        // The byte is consumed before it is judged, so the error names the bad digit itself.
        const int digit = text::hex_digit_value(text_[pos_++]);
        if (digit < 0) return std::unexpected(error(syntax::invalid_escape));
        out = out * 16 + static_cast<std::uint32_t>(digit);
    }
    return {};
}

// Starts with pos_ on the byte after the backslash and, on success, leaves it after the escape,
// where read_string_exact picks up again.
Status TextReader::read_escape(std::string& buffer) {
    if (pos_ >= text_.size()) return std::unexpected(error(syntax::eof_string));
    const char c = text_[pos_++];
    if (c != 'u') {
        const char decoded = escaped_bytes[static_cast<unsigned char>(c)];
        if (decoded == 0) return std::unexpected(error(syntax::invalid_escape));
        buffer.push_back(decoded);
        return {};
    }
    std::uint32_t unit = 0;
    if (auto hex = read_hex4(unit); !hex) return hex;
    // A trailing surrogate has no meaning without a leading one before it.
    if (unit >= 0xDC00 && unit <= 0xDFFF) return std::unexpected(error(syntax::invalid_code_point));
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        for (const char expected : {'\\', 'u'}) {
            if (pos_ >= text_.size()) return std::unexpected(error(syntax::eof_string));
            if (text_[pos_++] != expected)
                return std::unexpected(error(syntax::unexpected_end_of_hex_escape));
        }
        std::uint32_t trail = 0;
        if (auto hex = read_hex4(trail); !hex) return hex;
        if (trail < 0xDC00 || trail > 0xDFFF)
            return std::unexpected(error(syntax::lone_leading_surrogate));
        unit = 0x10000 + ((unit - 0xD800) << 10) + (trail - 0xDC00);
    }
    text::append_utf8(buffer, unit);
    return {};
}

// What scanning a number literal learnt, for converting it.
struct TextReader::NumberScan {
    std::size_t start = 0;
    bool negative = false;
    bool integral = true;           // no fraction, no exponent
    bool overflow = false;          // the integer digits exceed 64 bits
    std::uint64_t magnitude = 0;    // the integer digits
    std::size_t integer_digits = 0; // significant digits before the point
    std::size_t fraction_zeros = 0; // zeros after the point before the first other digit
    long long exponent = 0;         // the exponent part, capped far beyond any double
};

// Needs pos_ on a "-" or a digit, as the first byte is read without a bounds check. On success
// pos_ is just past the literal; the byte that follows is left for the caller to judge.
Status TextReader::scan_number(NumberScan& scan) {
    const std::size_t size = text_.size();
    const auto at = [&](std::size_t i) {
        return i < size ? static_cast<unsigned char>(text_[i]) : -1;
    };
    scan.start = pos_;
    scan.negative = text_[pos_] == '-';
    if (scan.negative) ++pos_;

    // Integer part: "0" alone or a digit 1-9 and more digits.
    const int first = at(pos_);
    if (first == '0') {
        ++pos_;
        // A lone "0" leaves integer_digits at 0, which read_number relies on. In "01" the error
        // names the "1".
        if (is_digit(at(pos_))) return std::unexpected(peek_error(syntax::invalid_number));
    } else if (is_digit(first)) {
        const std::size_t from = pos_;
        std::uint64_t magnitude = 0;
        for (; is_digit(at(pos_)); ++pos_) {
            const auto digit = static_cast<std::uint64_t>(at(pos_) - '0');
            // Nineteen digits always fit; from the twentieth on they may not.
            if (pos_ - from >= 19 && magnitude > (UINT64_MAX - digit) / 10) scan.overflow = true;
            magnitude = magnitude * 10 + digit;
        }
        scan.magnitude = magnitude;
        scan.integer_digits = pos_ - from;
    } else {
        // After a lone "-" the error names the byte that should have been a digit, or the "-"
        // itself at the end of the text.
        if (first != -1) ++pos_;
        return std::unexpected(error(syntax::invalid_number));
    }

    // A point or an "e" must be followed by a digit.
    const auto need_digit = [&]() -> Status {
        if (is_digit(at(pos_))) return {};
        return std::unexpected(
            peek_error(pos_ >= size ? syntax::eof_value : syntax::invalid_number));
    };
    if (at(pos_) == '.') {
        scan.integral = false;
        ++pos_;
        if (auto digit = need_digit(); !digit) return digit;
        const std::size_t from = pos_;
        while (at(pos_) == '0')
            ++pos_;
        // 0.0012 gives 2 here, and 0.5 gives 0.
        scan.fraction_zeros = pos_ - from;
        while (is_digit(at(pos_)))
            ++pos_;
    }
    if (at(pos_) == 'e' || at(pos_) == 'E') {
        scan.integral = false;
        ++pos_;
        bool exponent_negative = false;
        if (at(pos_) == '+' || at(pos_) == '-') {
            exponent_negative = at(pos_) == '-';
            ++pos_;
        }
        if (auto digit = need_digit(); !digit) return digit;
        for (; is_digit(at(pos_)); ++pos_) {
            // Further digits are still consumed but no longer counted, so the exponent stays below
            // 10^10 and cannot overflow however long it is.
            if (scan.exponent < 1'000'000'000)
                scan.exponent = scan.exponent * 10 + (at(pos_) - '0');
        }
        if (exponent_negative) scan.exponent = -scan.exponent;
    }
    return {};
}

// Integers that fit 64 bits stay exact; a fraction, an exponent, -0 or an integer out of range
// falls through to the conversion to double. So 18446744073709551616 is accepted, as a
// floating-point number.
Status TextReader::read_number(Number& out) {
    NumberScan scan;
    if (auto scanned = scan_number(scan); !scanned) return scanned;
    if (scan.integral && !scan.overflow) {
        if (!scan.negative) {
            out.kind = Number::Kind::unsigned_integer;
            out.unsigned_integer = scan.magnitude;
            return {};
        }
        // -0 is no negative integer: it reads as the floating-point -0.0.
        if (scan.magnitude != 0 && scan.magnitude <= static_cast<std::uint64_t>(INT64_MAX) + 1) {
            out.kind = Number::Kind::signed_integer;
            // The subtraction is done unsigned, where wrapping is defined. A magnitude of 2^63
            // therefore gives INT64_MIN, which could not be had by negating a signed 2^63.
            out.signed_integer = static_cast<std::int64_t>(0 - scan.magnitude);
            return {};
        }
    }
    double value = 0;
    const auto result = std::from_chars(text_.data() + scan.start, text_.data() + pos_, value);
    if (result.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; only a magnitude too large is refused.
        const long long first_digit_exponent =
            scan.integer_digits > 0 ? static_cast<long long>(scan.integer_digits) - 1
                                    : -static_cast<long long>(scan.fraction_zeros) - 1;
        if (first_digit_exponent + scan.exponent >= 0)
            return std::unexpected(error(syntax::number_out_of_range));
        value = scan.negative ? -0.0 : 0.0;
    }
    out.kind = Number::Kind::floating;
    out.floating = value;
    return {};
}

// The first byte is skipped unchecked, so the caller must have seen word[0] under the cursor. What
// follows the word is not looked at: "truex" succeeds with the cursor on the "x".
Status TextReader::read_literal_general(std::string_view word) {
    ++pos_;
    for (std::size_t i = 1; i < word.size(); ++i) {
        if (pos_ >= text_.size()) return std::unexpected(error(syntax::eof_value));
        if (text_[pos_++] != word[i]) return std::unexpected(error(syntax::expected_ident));
    }
    return {};
}

// A missing `close` is no error here; the cursor then stays before whatever comes next.
void TextReader::settle(char close) {
    if (peek() == static_cast<unsigned char>(close)) ++pos_;
}

// Uses a string as its stack instead of recursion, so nesting costs one byte a level. The outer
// loop reads one value or opens one container; the inner loop closes what is finished. In
// [1,{"a":2}] the stack is "[{" when 2 has been read, and the two closing brackets empty it.
Status TextReader::skip_value() {
    std::string open; // the brackets still open, innermost last
    // A skipped value counts against the same depth limit as a read one.
    const auto room_to_open = [&] {
        // With depth() at 3 and two brackets open here, one more needs max_depth above 6. Empty
        // containers are tested too, although they are not pushed.
        return depth() + static_cast<int>(open.size()) + 1 < max_depth;
    };
    const auto read_key = [&]() -> Status {
        std::string_view key;
        // Keys and strings are fully read and checked even though their text is dropped, so a
        // skipped value must still be well-formed.
        if (auto read = read_string(key); !read) return read;
        return read_colon();
    };
    for (;;) {
        const int c = peek();
        // Starts out as success, so an empty [] or {} passes the test after the switch like a
        // scalar that was read.
        Status scalar;
        switch (c) {
        case -1:
            return std::unexpected(peek_error(syntax::eof_value));
        case '"': {
            std::string_view ignored;
            scalar = read_string(ignored);
            break;
        }
        case 't':
            scalar = read_literal("true");
            break;
        case 'f':
            scalar = read_literal("false");
            break;
        case 'n':
            scalar = read_literal("null");
            break;
        case '[': {
            if (!room_to_open()) return std::unexpected(peek_error(syntax::recursion_limit));
            ++pos_;
            const int next = peek();
            if (next == -1) return std::unexpected(peek_error(syntax::eof_list));
            if (next != ']') {
                // A non-empty container is not yet a complete value, so `continue` goes on to its
                // first element and leaves out the closing loop.
                open.push_back('[');
                continue;
            }
            ++pos_;
            break;
        }
        case '{': {
            if (!room_to_open()) return std::unexpected(peek_error(syntax::recursion_limit));
            ++pos_;
            const int next = peek();
            if (next == '}') {
                ++pos_;
                break;
            }
            if (next == -1) return std::unexpected(peek_error(syntax::eof_object));
            if (next != '"') return std::unexpected(peek_error(syntax::key_must_be_string));
            if (auto key = read_key(); !key) return key;
            open.push_back('{');
            continue;
        }
        default:
            if (c == '-' || is_digit(c)) {
                // Only the grammar: a skipped number is never converted.
                NumberScan ignored;
                scalar = scan_number(ignored);
                break;
            }
            return std::unexpected(peek_error(syntax::expected_value));
        }
        if (!scalar) return scalar;

        // After a value: close what is complete, stop before the next value.
        for (;;) {
            if (open.empty()) return {};
            const char top = open.back();
            const char close = top == '[' ? ']' : '}';
            int next = peek();
            if (next == close) {
                ++pos_;
                open.pop_back();
                continue;
            }
            if (next == ',') {
                ++pos_;
                next = peek();
                if (next == close) return std::unexpected(peek_error(syntax::trailing_comma));
                if (next == -1) return std::unexpected(peek_error(syntax::eof_value));
                if (top == '{') {
                    if (next != '"') return std::unexpected(peek_error(syntax::key_must_be_string));
                    if (auto key = read_key(); !key) return key;
                }
                // Leaves only the inner loop: the comma, and in an object the key and colon, are
                // behind the cursor, and the outer loop reads the next value.
                break;
            }
            if (next == -1)
                return std::unexpected(
                    peek_error(top == '[' ? syntax::eof_list : syntax::eof_object));
            return std::unexpected(peek_error(top == '[' ? syntax::expected_list_comma_or_end
                                                         : syntax::expected_object_comma_or_end));
        }
    }
}

// Describes the value at the cursor as the wrong type. Scalars are read to their end first, so if
// they are malformed the syntax error is returned instead, and otherwise the position falls at the
// end of the scalar. Brackets are not consumed, so what is inside a container is not checked.
Error TextReader::invalid_type_here(std::string_view expected) {
    const int c = peek();
    Unexpected found;
    switch (c) {
    case 'n':
        if (auto read = read_literal("null"); !read) return std::move(read.error());
        found = Unexpected::null();
        break;
    case 't':
    case 'f':
        if (auto read = read_literal(c == 't' ? "true" : "false"); !read)
            return std::move(read.error());
        found = Unexpected::of_bool(c == 't');
        break;
    case '"': {
        std::string_view text;
        if (auto read = read_string(text); !read) return std::move(read.error());
        return positioned(invalid_type(Unexpected::of_string(text), expected));
    }
    case '[':
        found = Unexpected::sequence();
        break;
    case '{':
        found = Unexpected::map();
        break;
    default:
        if (c == '-' || is_digit(c)) {
            Number number;
            if (auto read = read_number(number); !read) return std::move(read.error());
            found = number.unexpected();
            break;
        }
        return peek_error(c == -1 ? syntax::eof_value : syntax::expected_value);
    }
    return positioned(invalid_type(found, expected));
}

// To be called once the outermost value has been read; without it, extra text after the value
// would go unnoticed.
Status TextReader::finish() {
    if (peek() == -1) return {};
    return std::unexpected(peek_error(syntax::trailing_characters));
}

} // namespace fennory::json
