#include "fennory/model/text.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

TEST(PercentDecode, DecodesPairsAndKeepsTheRest) {
    struct Case {
        std::string_view in;
        std::string_view out;
    };
    const Case cases[] = {
        {"a%20b", "a b"},
        {"%e2%82%AC", "\xe2\x82\xac"},
        {"100%", "100%"},
        {"%4", "%4"},
        {"%zz%41", "%zzA"},
        {"a+b", "a+b"},
        {"%ff", "\xef\xbf\xbd"},
        {"%e2%82", "\xef\xbf\xbd"},
        {"%C3%28", "\xef\xbf\xbd("},
    };
    for (const auto& c : cases) EXPECT_EQ(percent_decode(c.in), c.out) << c.in;
}

TEST(Utf8Lossy, ReplacesEachMaximalInvalidSubpart) {
    EXPECT_EQ(utf8_lossy("ok"), "ok");
    EXPECT_EQ(utf8_lossy("\xed\xa0\x80"), "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");
    EXPECT_EQ(utf8_lossy("\xf0\x9f\x98"), "\xef\xbf\xbd");
    EXPECT_EQ(utf8_lossy("\xf0\x9f\x98\x80"), "\xf0\x9f\x98\x80");
}

} // namespace
} // namespace fennory::model
