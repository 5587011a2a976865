/*
 * Checks the JSON form of the media store in both directions, with the payload bytes carried as
 * base64. Writing is compared with exact text, and reading goes through both the direct text
 * reader and an already buffered value. After a read the tests insert content again, because the
 * store must also regain its content lookup and its next free id, neither of which is in the JSON.
 */
#include "fennory/core/media_json.hpp"
#include "fennory/json/read.hpp"

#include <gtest/gtest.h>

namespace fennory::core {
namespace {

std::vector<std::uint8_t> bytes(std::string_view text) {
    // The iterators select the range constructor, so each character becomes one byte and no
    // terminator is added.
    return {text.begin(), text.end()};
}

std::expected<MediaStore, json::Error> read_text(std::string_view text) {
    return json::read_json<MediaStore>(text);
}

TEST(MediaJson, WritesEntriesInAscendingIdOrder) {
    // The records are out of order on purpose. Ids sort as numbers, so 2 and 7 come before 10,
    // which text order would put first.
    MediaStore store = media_store_from_entries({
        MediaEntry{10, "image/png", bytes("A")},
        MediaEntry{2, "image/jpeg", bytes("AB")},
        MediaEntry{7, "a\"b", {}},
    });
    std::string out;
    serialize_media(out, store);
    EXPECT_EQ(out, R"([{"id":2,"contentType":"image/jpeg","data":"QUI="},)"
                   R"({"id":7,"contentType":"a\"b","data":""},)"
                   R"({"id":10,"contentType":"image/png","data":"QQ=="}])");
    const auto back = read_text(out);
    ASSERT_TRUE(back.has_value()) << back.error().text();
    EXPECT_EQ(*back, store);

    std::string empty;
    serialize_media(empty, new_media_store());
    EXPECT_EQ(empty, "[]");
}

TEST(MediaJson, ReadsBothFormsAndRebuildsTheIndex) {
    const auto store =
        read_text(R"([{"data":"QQ==","extra":[1,{}],"id":7,"contentType":"t"},[3,"t","QUI="]])");
    ASSERT_TRUE(store.has_value()) << store.error().text();
    EXPECT_EQ(sorted_media_ids(*store), (std::vector<MediaId>{3, 7}));
    MediaStore copy = *store;
    // "QQ==" decodes to "A", so this content is already stored under 7. New content then gets 8,
    // one above the highest id read.
    EXPECT_EQ(media_insert(copy, "t", bytes("A")), 7u);
    EXPECT_EQ(media_insert(copy, "t", bytes("new")), 8u);

    const auto buffered =
        json::parse_buffered(R"([{"id":4294967295,"contentType":"x","data":""}])");
    ASSERT_TRUE(buffered.has_value());
    MediaStore from_value;
    ASSERT_TRUE(deserialize_media(buffered->root(), from_value).has_value());
    // The largest 32-bit id must survive the buffered route without being narrowed or rejected.
    EXPECT_NE(media_get(from_value, 4294967295u), nullptr);
}

TEST(MediaJson, ReportsEntryAndBase64Errors) {
    struct Case {
        std::string_view text;
        std::string_view message;
    };
    // The base64 cases separate three failures: a length that is not a multiple of four, a "="
    // followed by more data (reported as a bad character at its own offset), and too much padding
    // at the end. The remaining cases cover missing and repeated fields, a short array, and a map
    // where the list belongs.
    const Case cases[] = {
        {R"([{"id":1,"contentType":"t","data":"abc"}])", "base64 length 3 is not a multiple of 4"},
        {R"([{"id":1,"contentType":"t","data":"QU=D"}])", "invalid base64 character at offset 2"},
        {R"([{"id":1,"contentType":"t","data":"A==="}])", "invalid base64 padding"},
        {R"([{"id":1,"contentType":"t"}])", "missing field `data`"},
        {R"([{"data":"","contentType":"t"}])", "missing field `id`"},
        {R"([{"id":1,"id":2,"contentType":"t","data":""}])", "duplicate field `id`"},
        {R"([[1,"t"]])", "invalid length 2, expected struct MediaEntry with 3 elements"},
        {R"({})", "invalid type: map, expected a sequence"},
    };
    for (const Case& c : cases) {
        const auto result = read_text(c.text);
        // error() may be read only when there is no value, so this stops the test first.
        ASSERT_FALSE(result.has_value()) << c.text;
        EXPECT_EQ(result.error().message, c.message) << c.text;
    }
}

} // namespace
} // namespace fennory::core
