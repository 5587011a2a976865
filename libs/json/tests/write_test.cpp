#include "fennory/json/write.hpp"

#include <gtest/gtest.h>

namespace fennory::json {
namespace {

TEST(WriteString, EscapesOnlyWhatJsonRequires) {
    struct Case {
        std::string_view in;
        std::string_view out;
    };
    const Case cases[] = {
        {"", R"("")"},
        {"a\"b\nc\x1f", R"("a\"b\nc\u001f")"},
        {"\\/\x7f", "\"\\\\/\x7f\""},
        {"\b\t\f\r\x1b", R"("\b\t\f\r\u001b")"},
        {std::string_view("\0", 1), R"("\u0000")"},
        {"\xc3\xa9\xe2\x82\xac", "\"\xc3\xa9\xe2\x82\xac\""},
    };
    for (const auto& c : cases) {
        std::string out;
        write_string(out, c.in);
        EXPECT_EQ(out, c.out) << "input: " << c.in;
    }
}

} // namespace
} // namespace fennory::json
