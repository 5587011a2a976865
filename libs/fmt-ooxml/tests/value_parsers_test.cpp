/*
 * Fixes which texts the on/off and decimal parsers take, how they round and where their ranges
 * end. Refused text gives an empty optional, which stays distinct from false and from 0.
 */
#include "fennory/ooxml/xml.hpp"

#include <gtest/gtest.h>

namespace fennory::ooxml {
namespace {

TEST(ParseOnOff, Cases) {
    // Surrounding white space is ignored, a no-break space (C2 A0) included, but letter case
    // counts: True is refused.
    const struct {
        std::string_view text;
        std::optional<bool> value;
    } cases[] = {
        {"1", true},        {"on", true},          {" true ", true}, {"\xc2\xa0on\t", true},
        {"0", false},       {"off", false},        {"false", false}, {"True", std::nullopt},
        {"", std::nullopt}, {"yes", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_on_off(c.text), c.value) << c.text;
}

TEST(ParseDecimalU32, Cases) {
    // Halves round up, so 12.5 gives 13 and 0.49 gives 0. A negative value is refused even where
    // it would round to 0, as -0.4 shows, while -0 and the underflowing -1e-400 count as zero.
    const struct {
        std::string_view text;
        std::optional<std::uint32_t> value;
    } cases[] = {
        {"12", 12u},
        {"+7", 7u},
        {"12.5", 13u},
        {"1e3", 1000u},
        {"-0", 0u},
        {" 4294967295 ", 4294967295u},
        {"0.49", 0u},
        {".5", 1u},
        {"-1", std::nullopt},
        {"4294967296", std::nullopt},
        {"abc", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"", std::nullopt},
        {"inf", std::nullopt},
        {"NaN", std::nullopt},
        {"+-1", std::nullopt},
        {"1e", std::nullopt},
        {"-0.4", std::nullopt},
        {"1e-400", 0u},
        {"-1e-400", 0u},
        {"1e400", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_decimal_u32(c.text), c.value) << c.text;
}

TEST(ParseDecimalI64, Cases) {
    // Halves round away from zero: -2.5 gives -3. Plain digits reach both ends of the 64-bit
    // range, but 1e16 is refused although it would fit.
    const struct {
        std::string_view text;
        std::optional<std::int64_t> value;
    } cases[] = {
        {"-42", -42},
        {"+42", 42},
        {"-2.5", -3},
        {"2.5", 3},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9e15", 9'000'000'000'000'000},
        {"1e16", std::nullopt},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"x1", std::nullopt},
        {"1e-400", 0},
        {"-1e-400", 0},
        {"1e400", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_decimal_i64(c.text), c.value) << c.text;
    EXPECT_EQ(parse_xml_integer(" 5 "), 5);
}

} // namespace
} // namespace fennory::ooxml
