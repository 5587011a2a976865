/*
 * Reads colours from JSON strings of hex digits and writes them back as strings. Both readers
 * share one template, which turns a parse failure into a message quoting the given text.
 */
#include "fennory/model/json/colors.hpp"

namespace fennory::core {
namespace {

// The reader's message quotes the colour text as every message quotes what
// it was given.
std::string hex_color_message(const HexColorError& error) {
    if (error.kind == HexColorError::Kind::invalid_length) {
        return "invalid hex color length " + std::to_string(error.length) + " in " +
               json::quoted(error.text) + ": expected 6 or 8 hex digits";
    }
    return "invalid character in hex color " + json::quoted(error.text);
}

template <typename In>
json::Status read_rgb(In& in, Rgb& out) {
    std::string text;
    if (auto result = json::read(in, text); !result) return result;
    auto rgb = parse_hex_color(text);
    if (!rgb) {
        json::Error error{hex_color_message(rgb.error()), std::nullopt};
        // Only a text reader can add a position to the error; for a parsed value this branch is
        // not compiled.
        if constexpr (json::detail::from_text<In>) error = in.positioned(std::move(error));
        return std::unexpected(std::move(error));
    }
    // Assigned last, so a failed read leaves the caller's colour as it was.
    out = *rgb;
    return {};
}

} // namespace

json::Status RgbText::read(json::TextReader& in, Rgb& out) {
    return read_rgb(in, out);
}

json::Status RgbText::read(const json::Value& in, Rgb& out) {
    return read_rgb(in, out);
}

void RgbText::write(std::string& out, const Rgb& rgb) {
    json::write_string(out, rgb_hex(rgb));
}

} // namespace fennory::core
