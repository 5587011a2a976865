#include "fennory/json/write.hpp"

#include "fennory/json/bytes.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace fennory::json {

namespace {

// Input bytes write_string escapes per room it makes: the room is bounded
// however long the text.
constexpr std::size_t string_chunk = 4096;

// Writes the bytes of `in` up to `end` into `out`, which has room for every
// byte escaped in six and eight bytes more for the word stores running
// ahead; returns the end of what was written.
char* escape_chunk(const char*& in, const char* const end, char* out) {
    while (in < end) {
        if (end - in >= 8) {
            const std::uint64_t word = detail::load_word(in);
            std::memcpy(out, &word, 8);
            const std::uint64_t flagged = detail::escape_bytes(word);
            if (flagged == 0) {
                in += 8;
                out += 8;
                continue;
            }
            const std::size_t plain = detail::first_flagged(flagged);
            in += plain;
            out += plain;
        }
        const detail::Escape& escape = detail::escapes[static_cast<unsigned char>(*in)];
        if (escape.size == 0) {
            *out++ = *in++;
            continue;
        }
        std::memcpy(out, escape.text.data(), escape.text.size());
        out += escape.size;
        ++in;
    }
    return out;
}

// Appends at most `room` bytes that `fill` writes from the pointer it is
// given, returning the end of what it wrote.
template <typename Fill>
void append_with(std::string& out, std::size_t room, Fill fill) {
    const std::size_t start = out.size();
    out.resize_and_overwrite(start + room, [&](char* buffer, std::size_t) {
        return static_cast<std::size_t>(fill(buffer + start) - buffer);
    });
}

} // namespace

void write_string(std::string& out, std::string_view text) {
    const char* in = text.data();
    const char* const end = in + text.size();
    bool opened = false;
    do {
        const char* const stop = in + std::min<std::size_t>(end - in, string_chunk);
        append_with(out, 6 * static_cast<std::size_t>(stop - in) + 10, [&](char* at) {
            if (!opened) *at++ = '"';
            at = escape_chunk(in, stop, at);
            if (in == end) *at++ = '"';
            return at;
        });
        opened = true;
    } while (in < end);
}

void write_unsigned(std::string& out, std::uint64_t value) {
    append_with(out, 20, [&](char* at) { return std::to_chars(at, at + 20, value).ptr; });
}

void write_signed(std::string& out, std::int64_t value) {
    append_with(out, 20, [&](char* at) { return std::to_chars(at, at + 20, value).ptr; });
}

namespace {

// The text write_double writes for a finite `value`, into `buffer`; returns its length.
std::size_t format_double(double value, char (&buffer)[32]) {
    // The shortest round-trip digits come from to_chars in scientific form
    // ("-1.2345e+03"); they are then laid out as the wire format wants.
    char scientific[32];
    const auto end = std::to_chars(scientific, scientific + sizeof scientific, value,
                                   std::chars_format::scientific)
                         .ptr;
    const char* p = scientific;
    std::size_t n = 0;
    if (*p == '-') buffer[n++] = *p++;
    char digits[20];
    std::size_t digit_count = 0;
    digits[digit_count++] = *p++;
    if (*p == '.') {
        ++p;
        while (*p != 'e')
            digits[digit_count++] = *p++;
    }
    ++p; // 'e'
    int exponent = 0;
    std::from_chars(*p == '+' ? p + 1 : p, end, exponent);

    if (exponent >= -5 && exponent <= 15) {
        if (exponent < 0) {
            buffer[n++] = '0';
            buffer[n++] = '.';
            for (int z = -1; z > exponent; --z)
                buffer[n++] = '0';
            for (std::size_t d = 0; d < digit_count; ++d)
                buffer[n++] = digits[d];
        } else {
            const auto integer_digits = static_cast<std::size_t>(exponent) + 1;
            for (std::size_t d = 0; d < integer_digits; ++d)
                buffer[n++] = d < digit_count ? digits[d] : '0';
            buffer[n++] = '.';
            if (digit_count > integer_digits) {
                for (std::size_t d = integer_digits; d < digit_count; ++d)
                    buffer[n++] = digits[d];
            } else {
                buffer[n++] = '0';
            }
        }
    } else {
        buffer[n++] = digits[0];
        if (digit_count > 1) {
            buffer[n++] = '.';
            for (std::size_t d = 1; d < digit_count; ++d)
                buffer[n++] = digits[d];
        }
        buffer[n++] = 'e';
        buffer[n++] = exponent < 0 ? '-' : '+';
        n = static_cast<std::size_t>(
            std::to_chars(buffer + n, buffer + sizeof buffer, exponent < 0 ? -exponent : exponent)
                .ptr -
            buffer);
    }
    return n;
}

} // namespace

void write_double(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out.append("null");
        return;
    }
    char buffer[32];
    out.append(buffer, format_double(value, buffer));
}

void write_bool(std::string& out, bool value) {
    if (value) {
        out.append("true", 4);
    } else {
        out.append("false", 5);
    }
}

void write_null(std::string& out) {
    out.append("null", 4);
}

std::string& ObjectWriter::key(std::string_view key) {
    if (!first_) out_.push_back(',');
    first_ = false;
    write_string(out_, key);
    out_.push_back(':');
    return out_;
}

} // namespace fennory::json
