#include "fennory/ooxml/cp437.hpp"

#include <gtest/gtest.h>

namespace fennory::ooxml {
namespace {

TEST(DecodeCp437, MapsUpperHalfToUnicode) {
    EXPECT_EQ(decode_cp437("word/document.xml"), "word/document.xml");
    EXPECT_EQ(decode_cp437("\x81"), "\xc3\xbc");             // u with diaeresis
    EXPECT_EQ(decode_cp437("\x9c\xe1"), "\xc2\xa3\xc3\x9f"); // pound sign, sharp s
    EXPECT_EQ(decode_cp437("\xb0"), "\xe2\x96\x91");         // light shade
    EXPECT_EQ(decode_cp437("\xff"), "\xc2\xa0");             // no-break space
}

} // namespace
} // namespace fennory::ooxml
