#pragma once

#include "fennory/core/media.hpp"
#include "fennory/json/read.hpp"
#include "fennory/json/record.hpp"
#include "fennory/json/text_reader.hpp"
#include "fennory/json/value.hpp"

#include <expected>
#include <string>
#include <vector>

namespace fennory::core {

// Standard base64 text to bytes; the error is the decoder's message.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string>
base64_bytes_from_text(const std::string& text);

// A member of bytes as standard base64 text, read and written.
struct Base64Bytes : json::Converted<std::string, base64_bytes_from_text> {
    static void write(std::string& out, const std::vector<std::uint8_t>& bytes);
};

// {"id", "contentType", "data"} (data in base64), or the array of the three.
constexpr auto json_record(json::tag<MediaEntry>) {
    using json::member;
    return json::record<MediaEntry>("MediaEntry", member<&MediaEntry::id>("id"),
                                    member<&MediaEntry::contentType>("contentType"),
                                    member<&MediaEntry::data, Base64Bytes>("data"));
}

// A JSON array of media entries in ascending id order.
void serialize_media(std::string& out, const MediaStore& store);

// Reads such an array and rebuilds the store from it; nothing is kept on
// failure.
[[nodiscard]] json::Status deserialize_media(json::TextReader& in, MediaStore& out);
[[nodiscard]] json::Status deserialize_media(const json::Value& in, MediaStore& out);

} // namespace fennory::core

// A record member of type MediaStore reads as the media array.
template <>
struct fennory::json::Reader<fennory::core::MediaStore> {
    [[nodiscard]] static Status read(TextReader& in, core::MediaStore& out) {
        return core::deserialize_media(in, out);
    }
    [[nodiscard]] static Status read(const Value& in, core::MediaStore& out) {
        return core::deserialize_media(in, out);
    }
};
