/*
 * Checks the rules of the media store, which keeps each pair of content type and bytes once under
 * a numeric id. Ids come from a counter that moves forward and does not fall back on removal, so
 * undo can put old content back under its old id. A content index finds duplicates, and the tests
 * look for stale entries in it after replacing, removing and rebuilding. The last tests pin the
 * content hash to fixed values and check what it covers.
 */
#include "fennory/core/media.hpp"

#include <gtest/gtest.h>

namespace fennory::core {
namespace {

std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// Inserts content that is expected to be accepted. A refusal is recorded as a failure and gives 0,
// so the test runs on; tests that expect a refusal call media_insert directly.
MediaId insert(MediaStore& store, std::string_view type, std::string_view data) {
    const auto id = media_insert(store, std::string(type), bytes(data));
    EXPECT_TRUE(id.has_value());
    return id.value_or(0);
}

TEST(MediaStore, HandsOutIdsFromOneAndStoresEqualContentOnce) {
    MediaStore store = media_store_new();
    EXPECT_EQ(insert(store, "image/png", "one"), 1u);
    EXPECT_EQ(insert(store, "image/png", "two"), 2u);
    EXPECT_EQ(insert(store, "image/png", "one"), 1u);
    // Type and bytes both count for equality, and the type is compared with case: "image/PNG" gets
    // its own id.
    EXPECT_EQ(insert(store, "image/jpeg", "one"), 3u);
    EXPECT_EQ(insert(store, "image/PNG", "one"), 4u);
    // Empty data is ordinary content: it gets an id and is found again as a duplicate.
    EXPECT_EQ(insert(store, "image/png", ""), 5u);
    EXPECT_EQ(insert(store, "image/png", ""), 5u);
    // A duplicate does not advance the counter.
    EXPECT_EQ(insert(store, "image/gif", "three"), 6u);
    EXPECT_EQ(sorted_media_ids(store), (std::vector<MediaId>{1, 2, 3, 4, 5, 6}));
    const MediaContent* found = media_get(store, 3);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->contentType, "image/jpeg");
    EXPECT_EQ(found->data, bytes("one"));
    EXPECT_EQ(media_get(store, 0), nullptr);
    EXPECT_EQ(media_get(store, 7), nullptr);
}

TEST(MediaStore, RemoveNeverRewindsAndRestoreBringsTheOldIdBack) {
    MediaStore store = new_media_store();
    insert(store, "image/png", "a");
    insert(store, "image/png", "b");
    const auto removed = media_remove(store, 1);
    ASSERT_TRUE(removed.has_value());
    EXPECT_EQ(*removed, (MediaContent{"image/png", bytes("a")}));
    // A second removal of the same id returns nothing and is not an error.
    EXPECT_EQ(media_remove(store, 1), std::nullopt);
    // The content of id 1 has left the index with its entry, so the same bytes get the fresh id 3,
    // not the freed 1.
    EXPECT_EQ(insert(store, "image/png", "a"), 3u);
    media_remove(store, 3);
    // This is the undo step: the old content returns under its old id and is entered in the index
    // again, so the next insert finds it as 1.
    media_insert_with_id(store, 1, MediaContent{"image/png", bytes("a")});
    EXPECT_EQ(insert(store, "image/png", "a"), 1u);
    // Restoring the low id 1 leaves the counter alone, so new content gets 4.
    EXPECT_EQ(insert(store, "image/png", "c"), 4u);
}

TEST(MediaStore, InsertWithIdRaisesTheCounterAndSaturates) {
    MediaStore store = new_media_store();
    insert(store, "t", "a");
    media_insert_with_id(store, 5, MediaContent{"t", bytes("five")});
    // Placing an entry at 5 lifts the counter to 6, otherwise later inserts would run into the
    // occupied id.
    EXPECT_EQ(insert(store, "t", "new"), 6u);

    MediaStore full = new_media_store();
    // With the largest 32-bit id in use there is no next number, and new content is refused.
    media_insert_with_id(full, 4294967295u, MediaContent{"t", bytes("last")});
    const auto refused = media_insert(full, "t", bytes("more"));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), MediaError::ids_exhausted);
    EXPECT_EQ(display_media_error(refused.error()), "media store is full: no free media id");
    // Existing content is still found, and the live entry is untouched.
    EXPECT_EQ(media_insert(full, "t", bytes("last")), 4294967295u);
    EXPECT_EQ(media_get(full, 4294967295u)->data, bytes("last"));
}

TEST(MediaStore, RefusesToWrapOntoALiveEntry) {
    MediaStore store = new_media_store();
    insert(store, "t", "first");
    // One below the largest id, so exactly one more insert succeeds before the counter runs out.
    media_insert_with_id(store, 4294967294u, MediaContent{"t", bytes("x")});
    EXPECT_EQ(insert(store, "t", "top"), 4294967295u);
    // The counter wrapped; id 1 is live, so new content is refused.
    EXPECT_EQ(media_insert(store, "t", bytes("wrapped")),
              std::unexpected(MediaError::ids_exhausted));
    EXPECT_EQ(media_get(store, 1)->data, bytes("first"));
    // A freed low id is not handed out either while the largest id is in use:
    // an undo step may still restore the old content under it.
    media_remove(store, 1);
    EXPECT_EQ(media_insert(store, "t", bytes("wrapped")),
              std::unexpected(MediaError::ids_exhausted));
    EXPECT_EQ(media_get(store, 1), nullptr);
    // Existing content is still found.
    EXPECT_EQ(media_insert(store, "t", bytes("top")), 4294967295u);
    // Once the largest id is free, the wrapped counter restarts at 1.
    media_remove(store, 4294967295u);
    // The counter restarts at 1, not 0, and id 1 was freed above. The entry at 4294967294 is still
    // live and does not block the low ids.
    EXPECT_EQ(insert(store, "t", "wrapped"), 1u);
    EXPECT_EQ(media_insert(store, "t", bytes("x2")), 2u);
}

TEST(MediaStore, ReplacedIdsLeaveNoStaleIndexEntry) {
    MediaStore store = new_media_store();
    insert(store, "t", "old");
    // Overwriting a live id must drop the index entry of the old content as well as add the new
    // one.
    media_insert_with_id(store, 1, MediaContent{"t", bytes("new")});
    // "old" is gone: inserting it again must not return id 1.
    EXPECT_EQ(insert(store, "t", "old"), 2u);
    EXPECT_EQ(media_get(store, 1)->data, bytes("new"));

    // With a repeated id the later record wins. The content of the earlier one must not stay
    // findable, so "first" gets 5 while "second" is found as 4.
    MediaStore rebuilt = media_store_from_entries({
        MediaEntry{4, "t", bytes("first")},
        MediaEntry{4, "t", bytes("second")},
    });
    EXPECT_EQ(media_get(rebuilt, 4)->data, bytes("second"));
    EXPECT_EQ(insert(rebuilt, "t", "first"), 5u);
    EXPECT_EQ(insert(rebuilt, "t", "second"), 4u);
}

TEST(MediaStore, RebuildsFromUnsortedRecords) {
    MediaStore store = media_store_from_entries({
        MediaEntry{7, "image/png", bytes("seven")},
        MediaEntry{3, "image/png", bytes("three")},
        MediaEntry{0, "image/png", bytes("zero")},
    });
    EXPECT_EQ(sorted_media_ids(store), (std::vector<MediaId>{0, 3, 7}));
    // The counter continues after the highest id, 7, whatever the order of the records.
    EXPECT_EQ(insert(store, "image/png", "new"), 8u);
    EXPECT_EQ(insert(store, "image/png", "three"), 3u);
    EXPECT_EQ(insert(store, "image/png", "zero"), 0u);

    MediaStore top = media_store_from_entries({MediaEntry{4294967295u, "t", bytes("x")}});
    EXPECT_FALSE(media_insert(top, "t", bytes("y")).has_value());
}

TEST(MediaStore, CopiesAreIndependentAndEqual) {
    MediaStore store = new_media_store();
    insert(store, "t", "a");
    MediaStore copy = store;
    EXPECT_EQ(copy, store);
    // The copy has its own entries: an insert into it must not appear in the original.
    insert(copy, "t", "b");
    EXPECT_NE(copy, store);
    EXPECT_EQ(sorted_media_ids(store), (std::vector<MediaId>{1}));
}

TEST(MediaContentHash, IsSipHash13OfTheFramedContent) {
    std::vector<std::uint8_t> data(100);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i);
    // Fixed results: a change to the key, the rounds or the framing of type and data changes them,
    // even if the hash still tells contents apart.
    EXPECT_EQ(media_content_hash("image/png", data), 0x77887a6f0212f01fULL);
    EXPECT_EQ(media_content_hash("", {}), 0x8c2c67c27dc55de3ULL);
}

TEST(MediaContentHash, CoversTypeLengthAndBytes) {
    const std::vector<std::uint8_t> ab = bytes("ab");
    // The framing keeps the boundary between type and data.
    EXPECT_NE(media_content_hash("a", bytes("b")), media_content_hash("ab", {}));
    EXPECT_NE(media_content_hash("t", ab), media_content_hash("t", bytes("ba")));
    EXPECT_EQ(media_content_hash("t", ab), media_content_hash("t", bytes("ab")));
}

} // namespace
} // namespace fennory::core
