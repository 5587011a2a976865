#include "fennory/json/write.hpp"

#include "bytes.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace fennory::json {

namespace {

// True for bytes a JSON string must escape: controls, '"' and '\'.
constexpr auto escape_table = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c)
        table[c] = true;
    table['"'] = true;
    table['\\'] = true;
    return table;
}();

} // namespace

void write_string(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    const char* data = text.data();
    const std::size_t size = text.size();
    std::size_t plain_start = 0;
    std::size_t i = 0;
    while (i < size) {
        if (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, data + i, 8);
            if (!detail::word_needs_escape(word)) {
                i += 8;
                continue;
            }
        }
        const auto c = static_cast<unsigned char>(data[i]);
        if (!escape_table[c]) {
            ++i;
            continue;
        }
        out.append(data + plain_start, i - plain_start);
        plain_start = ++i;
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\t':
            out.append("\\t");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\f':
            out.append("\\f");
            break;
        case '\r':
            out.append("\\r");
            break;
        default: {
            const char escape[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
            out.append(escape, 6);
        }
        }
    }
    out.append(data + plain_start, size - plain_start);
    out.push_back('"');
}

void write_unsigned(std::string& out, std::uint64_t value) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

void write_signed(std::string& out, std::int64_t value) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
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
    out.append(value ? "true" : "false");
}

void write_null(std::string& out) {
    out.append("null");
}

std::string& ObjectWriter::key(std::string_view key) {
    if (!first_) out_.push_back(',');
    first_ = false;
    write_string(out_, key);
    out_.push_back(':');
    return out_;
}

} // namespace fennory::json
