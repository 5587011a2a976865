/*
 * Keeps media content in a store under numeric ids and lets media_insert reuse the id of identical
 * content. One map leads from id to content and a second from content hash to the ids that carry
 * it, and insertion and removal have to update both together. The hash only narrows the search:
 * type and bytes are compared before an id is reused. The next-id counter moves ahead of ids in
 * use, including those put back by media_insert_with_id. Content types are checked and reduced to
 * a plain type/subtype form here as well.
 */
#include "fennory/core/media.hpp"

#include "fennory/text.hpp"

#include <algorithm>
#include <bit>
#include <random>
#include <utility>

namespace fennory::core {
namespace {

constexpr MediaId largest_id = 0xFFFFFFFFu;

// Stops at the largest id, so putting that id back does not wrap the counter to 0.
MediaId saturating_next(MediaId id) {
    return id == largest_id ? id : id + 1;
}

// SipHash-1-3 with both keys 0, fed incrementally.
class SipHash13 {
public:
    // The result depends only on the bytes and not on how they are split between calls, because a
    // partly filled word is carried over in pending_.
    void update(std::span<const std::uint8_t> bytes) {
        std::size_t at = 0;
        // Finish a partly filled word byte by byte, then take whole words.
        for (; at < bytes.size() && length_ % 8 != 0; ++at)
            push_byte(bytes[at]);
        for (; at + 8 <= bytes.size(); at += 8) {
            std::uint64_t word = 0;
            // Builds the word with the first byte lowest, whatever the host's byte order, to match
            // push_byte. Bytes 01 02 followed by six zeros give 0x0201.
            for (int i = 7; i >= 0; --i)
                word = word << 8 | bytes[at + i];
            compress(word);
            length_ += 8;
        }
        for (; at < bytes.size(); ++at)
            push_byte(bytes[at]);
    }

    std::uint64_t finish() {
        // At most seven bytes are pending, so the top byte is free for the length modulo 256. This
        // changes the state, so a hasher must not be used again after finish.
        compress(pending_ | (std::uint64_t{length_ & 0xFF} << 56));
        v2_ ^= 0xFF;
        for (int i = 0; i < 3; ++i)
            round();
        return v0_ ^ v1_ ^ v2_ ^ v3_;
    }

private:
    void push_byte(std::uint8_t byte) {
        // Places the byte by its position in the word; the fourth byte is shifted by 24 bits.
        pending_ |= std::uint64_t{byte} << (8 * (length_ % 8));
        ++length_;
        if (length_ % 8 == 0) {
            compress(pending_);
            pending_ = 0;
        }
    }

    void round() {
        v0_ += v1_;
        v1_ = std::rotl(v1_, 13);
        v1_ ^= v0_;
        v0_ = std::rotl(v0_, 32);
        v2_ += v3_;
        v3_ = std::rotl(v3_, 16);
        v3_ ^= v2_;
        v0_ += v3_;
        v3_ = std::rotl(v3_, 21);
        v3_ ^= v0_;
        v2_ += v1_;
        v1_ = std::rotl(v1_, 17);
        v1_ ^= v2_;
        v2_ = std::rotl(v2_, 32);
    }

    // One round per word is the 1 in SipHash-1-3; the three rounds in finish are the 3.
    void compress(std::uint64_t word) {
        v3_ ^= word;
        round();
        v0_ ^= word;
    }

    std::uint64_t v0_ = 0x736f6d6570736575ULL;
    std::uint64_t v1_ = 0x646f72616e646f6dULL;
    std::uint64_t v2_ = 0x6c7967656e657261ULL;
    std::uint64_t v3_ = 0x7465646279746573ULL;
    std::uint64_t pending_ = 0;
    std::uint64_t length_ = 0;
};

std::uint64_t process_seed() {
    // Drawn once on first use and then fixed, since a hash that changed during the run would lose
    // entries already filed under it. Hash values differ between runs, so no stored data may
    // depend on them.
    static const std::uint64_t seed = [] {
        std::random_device device;
        return std::uint64_t{device()} << 32 | device();
    }();
    return seed;
}

} // namespace

std::size_t MixedIdHash::operator()(std::uint64_t value) const noexcept {
    // splitmix64 finaliser over the value keyed with a per-process seed.
    std::uint64_t z = value ^ process_seed();
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return static_cast<std::size_t>(z ^ (z >> 31));
}

bool is_plain_content_type(std::string_view content_type) {
    const auto token = [](char c) {
        return text::is_ascii_letter(c) || text::is_ascii_digit(c) ||
               std::string_view("!#$&-^_.+").find(c) != std::string_view::npos;
    };
    // Needs text on both sides of the first slash. A second slash is not a token character and
    // fails in the loop, so "image/png" passes while "image/" and "a/b/c" do not.
    const std::size_t slash = content_type.find('/');
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == content_type.size())
        return false;
    for (std::size_t i = 0; i < content_type.size(); ++i)
        if (i != slash && !token(content_type[i])) return false;
    return true;
}

std::string plain_content_type(std::string_view content_type) {
    if (is_plain_content_type(content_type)) return std::string(content_type);
    // Cuts off parameters, so "text/plain; charset=utf-8" becomes "text/plain". Without a
    // semicolon the whole string is trimmed and tried again.
    const std::string_view type =
        text::trim_white_space(content_type.substr(0, content_type.find(';')));
    if (is_plain_content_type(type)) return std::string(type);
    return "application/octet-stream";
}

std::string display_media_error(MediaError error) {
    switch (error) {
    case MediaError::ids_exhausted:
        break;
    }
    return "media store is full: no free media id";
}

MediaStore new_media_store() {
    return MediaStore{};
}

std::uint64_t media_content_hash(std::string_view content_type,
                                 std::span<const std::uint8_t> data) {
    SipHash13 hash;
    hash.update({reinterpret_cast<const std::uint8_t*>(content_type.data()), content_type.size()});
    // Marks where the type ends, so that type "ab" with data "c" and type "a" with data "bc" feed
    // different bytes to the hash.
    const std::uint8_t separator = 0xFF;
    hash.update({&separator, 1});
    std::uint8_t length[8];
    const std::uint64_t size = data.size();
    // The size is written lowest byte first, which keeps the hash the same on any byte order.
    for (int i = 0; i < 8; ++i)
        length[i] = static_cast<std::uint8_t>(size >> (8 * i));
    hash.update(length);
    hash.update(data);
    return hash.finish();
}

std::expected<MediaId, MediaError> media_insert(MediaStore& store, std::string content_type,
                                                std::vector<std::uint8_t> data) {
    const std::uint64_t hash = media_content_hash(content_type, data);
    if (const auto listed = store.index_.find(hash); listed != store.index_.end()) {
        for (const MediaId id : listed->second) {
            const MediaContent& stored = store.entries_.at(id);
            // Different content can share a hash, so only a full comparison allows the id to be
            // reused.
            if (stored.contentType == content_type && stored.data == data) return id;
        }
    }
    // A counter of 0 becomes 1, so this function does not hand out id 0.
    const MediaId id = store.next_id_ == 0 ? 1 : store.next_id_;
    // While the largest id is in use the counter has wrapped (or saturated)
    // onto ids that an entry, or an undo step's restore, may still hold.
    if (store.entries_.contains(largest_id) || store.entries_.contains(id)) {
        return std::unexpected(MediaError::ids_exhausted);
    }
    store.next_id_ = id + 1;
    store.index_[hash].push_back(id);
    store.entries_.emplace(id, MediaContent{std::move(content_type), std::move(data)});
    return id;
}

// The pointer leads into the store and must not be used once that entry is removed.
const MediaContent* media_get(const MediaStore& store, MediaId id) {
    const auto found = store.entries_.find(id);
    return found == store.entries_.end() ? nullptr : &found->second;
}

std::optional<MediaContent> media_remove(MediaStore& store, MediaId id) {
    const auto found = store.entries_.find(id);
    if (found == store.entries_.end()) return std::nullopt;
    // The content is moved out before the erase because its hash is still needed to find the index
    // listing.
    MediaContent content = std::move(found->second);
    store.entries_.erase(found);
    const auto listed = store.index_.find(media_content_hash(content.contentType, content.data));
    if (listed != store.index_.end()) {
        std::erase(listed->second, id);
        // Empty lists are dropped so that hashes of removed content do not pile up in the index.
        if (listed->second.empty()) store.index_.erase(listed);
    }
    return content;
}

void media_insert_with_id(MediaStore& store, MediaId id, MediaContent content) {
    // Clears any earlier entry with this id first; emplace would not overwrite it, and its old
    // hash would still list the id.
    media_remove(store, id);
    // Moves the counter past the restored id but never back: with a counter of 3, id 7 makes it 8,
    // while id 1 leaves it at 3.
    store.next_id_ = std::max(store.next_id_, saturating_next(id));
    // Equal content under another id is not merged here, because the caller asked for this exact
    // id.
    store.index_[media_content_hash(content.contentType, content.data)].push_back(id);
    store.entries_.emplace(id, std::move(content));
}

MediaStore media_store_from_entries(std::vector<MediaEntry> entries) {
    MediaStore store;
    // A repeated id replaces the earlier record and its index listing.
    for (MediaEntry& entry : entries) {
        media_insert_with_id(store, entry.id,
                             MediaContent{std::move(entry.contentType), std::move(entry.data)});
    }
    return store;
}

std::vector<MediaId> sorted_media_ids(const MediaStore& store) {
    std::vector<MediaId> ids;
    ids.reserve(store.entries_.size());
    for (const auto& entry : store.entries_)
        ids.push_back(entry.first);
    // Gives callers an order that does not depend on how the map stores its entries.
    std::ranges::sort(ids);
    return ids;
}

} // namespace fennory::core
