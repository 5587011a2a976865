/*
 * Writes a media store as a JSON array, ordered by id, whose objects hold an id, a content type
 * and base64 data, and reads such an array back. Both deserialize_media overloads, one for a text
 * reader and one for a parsed value, share the same template.
 */
#include "fennory/core/media_json.hpp"

#include "fennory/core/base64.hpp"
#include "fennory/json/write.hpp"

namespace fennory::core {
namespace {

template <typename In>
[[nodiscard]] json::Status read_media(In& in, MediaStore& out) {
    std::vector<MediaEntry> entries;
    // The entries are read in full before the store is assigned, so a failed read leaves the
    // caller's store as it was.
    if (auto result = json::read(in, entries); !result) return result;
    out = media_store_from_entries(std::move(entries));
    return {};
}

} // namespace

std::expected<std::vector<std::uint8_t>, std::string>
base64_bytes_from_text(const std::string& text) {
    auto bytes = base64_decode(text);
    if (!bytes) return std::unexpected(display_base64_error(bytes.error()));
    return std::move(*bytes);
}

void Base64Bytes::write(std::string& out, const std::vector<std::uint8_t>& bytes) {
    json::write_string(out, base64_encode(bytes));
}

void serialize_media(std::string& out, const MediaStore& store) {
    json::ArrayWriter array(out);
    for (const MediaId id : sorted_media_ids(store)) {
        // Dereferencing is valid because the ids were just taken from this same store.
        const MediaContent& content = *media_get(store, id);
        json::ObjectWriter entry(array.item());
        json::write_integer(entry.key("id"), id);
        json::write_string(entry.key("contentType"), content.contentType);
        json::write_string(entry.key("data"), base64_encode(content.data));
        entry.close();
    }
    array.close();
}

json::Status deserialize_media(json::TextReader& in, MediaStore& out) {
    return read_media(in, out);
}

json::Status deserialize_media(const json::Value& in, MediaStore& out) {
    return read_media(in, out);
}

} // namespace fennory::core
