#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fennory::core {

using MediaId = std::uint32_t;

// What a store keeps under an id. The content type is kept exactly as given.
struct MediaContent {
    std::string contentType;
    std::vector<std::uint8_t> data;

    bool operator==(const MediaContent&) const = default;
};

// One entry as the serialised form sees it.
struct MediaEntry {
    MediaId id = 0;
    std::string contentType;
    std::vector<std::uint8_t> data;

    bool operator==(const MediaEntry&) const = default;
};

// Why media_insert refused new content.
enum class MediaError : std::uint8_t {
    // The largest id is in use (or the wrapped counter would land on a live
    // entry), so no id is free to hand out.
    ids_exhausted,
};

std::string display_media_error(MediaError error);

// Whether a content type is a plain type/subtype pair of token characters,
// as a package's content types part can declare it (no parameter, no
// space); the writer refuses media of any other type.
bool is_plain_content_type(std::string_view content_type);

// The type/subtype of a content type given with parameters, as a package
// may declare it ("image/png; charset=binary" gives "image/png"), so that the
// media can be saved again; "application/octet-stream" when that is not
// plain either.
std::string plain_content_type(std::string_view content_type);

// Keeps ids that may come from outside out of predictable buckets.
struct MixedIdHash {
    std::size_t operator()(std::uint64_t value) const noexcept;
};

// A document's media, stored once per content (content type and bytes).
class MediaStore {
public:
    bool operator==(const MediaStore& other) const {
        return next_id_ == other.next_id_ && entries_ == other.entries_;
    }

private:
    friend std::expected<MediaId, MediaError> media_insert(MediaStore&, std::string,
                                                           std::vector<std::uint8_t>);
    friend const MediaContent* media_get(const MediaStore&, MediaId);
    friend std::optional<MediaContent> media_remove(MediaStore&, MediaId);
    friend void media_insert_with_id(MediaStore&, MediaId, MediaContent);
    friend std::vector<MediaId> sorted_media_ids(const MediaStore&);

    std::unordered_map<MediaId, MediaContent, MixedIdHash> entries_;
    // Content hash -> ids with that hash, in insertion order. Only narrows
    // the search; equality is decided on the bytes.
    std::unordered_map<std::uint64_t, std::vector<MediaId>, MixedIdHash> index_;
    // 0 in a new store; media_insert raises it to 1.
    MediaId next_id_ = 0;
};

// An empty store; the first id handed out is 1.
MediaStore new_media_store();
inline MediaStore media_store_new() {
    return new_media_store();
}

// 64-bit SipHash-1-3 (keys 0) over the content type, 0xFF, the data length
// (8 bytes little-endian) and the data. In-memory use only.
std::uint64_t media_content_hash(std::string_view content_type, std::span<const std::uint8_t> data);

// De-duplicating insert: equal content (same type text, same bytes) returns
// the id it is stored under. Fails rather than overwrite a live entry once the
// id space is exhausted.
[[nodiscard]] std::expected<MediaId, MediaError>
media_insert(MediaStore& store, std::string content_type, std::vector<std::uint8_t> data);

// The entry under `id`, or null; valid until the store changes.
const MediaContent* media_get(const MediaStore& store, MediaId id);

std::optional<MediaContent> media_remove(MediaStore& store, MediaId id);

// Puts `content` under `id`, replacing whatever that id held.
void media_insert_with_id(MediaStore& store, MediaId id, MediaContent content);

// Rebuilds a store from its records; a repeated id replaces the earlier one.
MediaStore media_store_from_entries(std::vector<MediaEntry> entries);

std::vector<MediaId> sorted_media_ids(const MediaStore& store);

} // namespace fennory::core
