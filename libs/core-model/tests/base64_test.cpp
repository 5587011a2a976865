/*
 * Pins down base64 encoding and decoding by comparing text, bytes and error values. One helper
 * views text as bytes for encoding; the other turns decoded bytes back into text, recording a
 * failure and returning empty text when decoding fails. The tests go from fixed encodings and
 * lenient decoding through binary round trips to a table of rejected inputs with their messages.
 */
#include "fennory/core/base64.hpp"

#include <gtest/gtest.h>
#include <string_view>

namespace fennory::core {
namespace {

std::string encode(std::string_view text) {
    return base64_encode({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

std::string decoded_text(std::string_view base64) {
    const auto bytes = base64_decode(base64);
    EXPECT_TRUE(bytes.has_value()) << base64;
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

TEST(Base64Encode, PadsToWholeQuads) {
    EXPECT_EQ(encode(""), "");
    EXPECT_EQ(encode("f"), "Zg==");
    EXPECT_EQ(encode("fo"), "Zm8=");
    EXPECT_EQ(encode("foo"), "Zm9v");
    EXPECT_EQ(encode("foobar"), "Zm9vYmFy");
    EXPECT_EQ(encode("\xff\xfe\xfd"), "//79");
    EXPECT_EQ(encode("A"), "QQ==");
    EXPECT_EQ(encode("AB"), "QUI=");
}

TEST(Base64Decode, AcceptsPaddedGroupsAndIgnoresLeftoverBits) {
    EXPECT_EQ(decoded_text(""), "");
    EXPECT_EQ(decoded_text("QQ=="), "A");
    EXPECT_EQ(decoded_text("QUI="), "AB");
    // R is 17 (010001) where the canonical Q is 16 (010000). The first eight bits still spell A,
    // and the four left over are dropped even when they are not zero.
    EXPECT_EQ(decoded_text("QR=="), "A");
    EXPECT_EQ(decoded_text("Zm9vYmFy"), "foobar");
    EXPECT_EQ(decoded_text("//79"), "\xff\xfe\xfd");
}

TEST(Base64Decode, RoundTripsEveryByteValue) {
    // 769 bytes leave remainder 1 modulo 3. Dropping 0 to 5 bytes below therefore meets remainders
    // 1, 0 and 2 twice, covering both padded endings and the unpadded one. The factor 7 is odd, so
    // i * 7 runs through all 256 byte values.
    std::vector<std::uint8_t> bytes(256 * 3 + 1);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    for (std::size_t length = 0; length < 6; ++length) {
        const std::span<const std::uint8_t> part(bytes.data(), bytes.size() - length);
        const auto back = base64_decode(base64_encode(part));
        ASSERT_TRUE(back.has_value());
        EXPECT_TRUE(std::ranges::equal(*back, part));
    }
}

TEST(Base64Decode, ReportsTheThreeErrorsWithTheirTexts) {
    using Kind = Base64Error::Kind;
    struct Case {
        std::string_view input;
        Base64Error error;
        std::string_view text;
    };
    // The number in an error is the input length for bad_length and the byte offset for
    // bad_character; bad_padding carries 0. In QU=D the padding sign is followed by data within
    // its group, so it counts as a bad character at offset 2, whereas a properly padded group
    // before the last one is bad padding.
    const Case cases[] = {
        {"abc", {Kind::bad_length, 3}, "base64 length 3 is not a multiple of 4"},
        {"QQ==Q", {Kind::bad_length, 5}, "base64 length 5 is not a multiple of 4"},
        {"A===", {Kind::bad_padding, 0}, "invalid base64 padding"},
        {"====", {Kind::bad_padding, 0}, "invalid base64 padding"},
        {"QQ==QUJD", {Kind::bad_padding, 0}, "invalid base64 padding"},
        {"QU=D", {Kind::bad_character, 2}, "invalid base64 character at offset 2"},
        {"QUJD QQ=", {Kind::bad_character, 4}, "invalid base64 character at offset 4"},
        {"QUJDQ Q=", {Kind::bad_character, 5}, "invalid base64 character at offset 5"},
        {"QUJD-_==", {Kind::bad_character, 4}, "invalid base64 character at offset 4"},
        {"QUJD\xc3\xa9==", {Kind::bad_character, 4}, "invalid base64 character at offset 4"},
        // Faults after whole groups, and padding before the last group.
        {"QUJDQUJDQU=DQUJD", {Kind::bad_character, 10}, "invalid base64 character at offset 10"},
        {"QUJDQUJDQQ==QUJD", {Kind::bad_padding, 0}, "invalid base64 padding"},
    };
    for (const Case& c : cases) {
        const auto result = base64_decode(c.input);
        ASSERT_FALSE(result.has_value()) << c.input;
        EXPECT_EQ(result.error(), c.error) << c.input;
        EXPECT_EQ(display_base64_error(result.error()), c.text);
    }
}

} // namespace
} // namespace fennory::core
