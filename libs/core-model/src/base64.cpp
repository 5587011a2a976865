/*
 * Converts bytes to padded base64 text and back, with decoding faults returned as a kind and a
 * value that are turned into a message separately. The encoder indexes the alphabet and the
 * decoder indexes the inverse table built from that same alphabet at compile time, so the two
 * directions cannot drift apart. Decoding is one pass in two loops that share the group offset and
 * the output pointer: a quick one for faultless groups, then an exact one that starts wherever the
 * first stopped.
 */
#include "fennory/core/base64.hpp"

#include <array>

namespace fennory::core {
namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The top bit is set here while real symbol values end at 63, so OR-ing several table entries and
// testing 0x80 shows whether one of them is no symbol. The '=' sign has this value too, as it is
// not in the alphabet.
constexpr std::uint8_t no_symbol = 0xFF;

constexpr std::array<std::uint8_t, 256> symbol_values = [] {
    std::array<std::uint8_t, 256> values{};
    values.fill(no_symbol);
    for (std::uint8_t i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(alphabet[i])] = i;
    return values;
}();

} // namespace

std::string display_base64_error(const Base64Error& error) {
    switch (error.kind) {
    case Base64Error::Kind::bad_length:
        return "base64 length " + std::to_string(error.value) + " is not a multiple of 4";
    case Base64Error::Kind::bad_character:
        return "invalid base64 character at offset " + std::to_string(error.value);
    case Base64Error::Kind::bad_padding:
        break;
    }
    return "invalid base64 padding";
}

std::string base64_encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        out.push_back(alphabet[v >> 18]);
        out.push_back(alphabet[(v >> 12) & 63]);
        out.push_back(alphabet[(v >> 6) & 63]);
        out.push_back(alphabet[v & 63]);
    }
    // The absent low bytes count as zero and their characters become '='. The single byte 0x4D
    // gives v = 0x4D0000, so symbols 19 and 16, written "TQ==".
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        const std::uint32_t v = bytes[i] << 16 | (rest == 2 ? bytes[i + 1] << 8 : 0);
        out.push_back(alphabet[v >> 18]);
        out.push_back(alphabet[(v >> 12) & 63]);
        out.push_back(rest == 2 ? alphabet[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::expected<std::vector<std::uint8_t>, Base64Error> base64_decode(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::unexpected(Base64Error{Base64Error::Kind::bad_length, text.size()});
    }
    // Sized as if there were no padding, so the writes through `to` need no bounds check; the
    // resize at the end cuts off what padding left unused.
    std::vector<std::uint8_t> out(text.size() / 4 * 3);
    std::uint8_t* to = out.data();
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t group = 0;
    // Pictures make most of a document's bytes: the groups before the last
    // are checked together and decoded without branches. The first group
    // with a fault (or padding) is left to the exact checks below.
    for (; group + 4 < text.size(); group += 4) {
        const std::uint32_t a = symbol_values[in[group]], b = symbol_values[in[group + 1]],
                            c = symbol_values[in[group + 2]], d = symbol_values[in[group + 3]];
        if (((a | b | c | d) & 0x80) != 0) break;
        const std::uint32_t v = a << 18 | b << 12 | c << 6 | d;
        to[0] = static_cast<std::uint8_t>(v >> 16);
        to[1] = static_cast<std::uint8_t>(v >> 8);
        to[2] = static_cast<std::uint8_t>(v);
        to += 3;
    }
    // Takes at least the last group of a non-empty text. When the quick loop broke off early, the
    // group it stopped at ends in an error below.
    for (; group < text.size(); group += 4) {
        std::size_t symbols = 4;
        while (symbols > 0 && text[group + symbols - 1] == '=')
            --symbols;
        const bool last = group + 4 == text.size();
        // One byte needs two symbols, and padding may only end the text. "A===" is refused here,
        // whereas "A=BC" counts as four symbols and fails below as a bad character at offset 1.
        if (symbols < 2 || (symbols < 4 && !last)) {
            return std::unexpected(Base64Error{Base64Error::Kind::bad_padding, 0});
        }
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            std::uint8_t value = 0;
            if (i < symbols) {
                value = symbol_values[in[group + i]];
                if (value == no_symbol) {
                    return std::unexpected(
                        Base64Error{Base64Error::Kind::bad_character, group + i});
                }
            }
            v = v << 6 | value;
        }
        *to++ = static_cast<std::uint8_t>(v >> 16);
        if (symbols > 2) *to++ = static_cast<std::uint8_t>(v >> 8);
        if (symbols > 3) *to++ = static_cast<std::uint8_t>(v);
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
}

} // namespace fennory::core
