#include "xml_storage.hpp"
#include "xml_tokenizer.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace fennory::ooxml::detail {
namespace {

// The scans read sixteen bytes a step and the last bytes of the input one
// by one: each is held against the plain byte-by-byte reading of the same
// bytes, with what ends or marks a name, a value or a text at every offset
// within and across a step, and with the input ending right after it or
// well past it.
constexpr std::size_t longest = 40;

// Every way `mark` can stand in a run of letters: after 0..longest of
// them, followed by a few more or by the end of the input.
template <class Check>
void at_every_offset(std::string_view mark, Check check) {
    for (std::size_t before = 0; before <= longest; ++before)
        for (const std::size_t after : {std::size_t{0}, std::size_t{3}, std::size_t{20}})
            check(std::string(before, 'n') + std::string(mark) + std::string(after, 'k'));
}

TEST(XmlScans, NamesEndWhereTheByteByByteReadingEnds) {
    // Ends, depending on the table, then bytes passed over, some of them noted.
    const std::string_view marks[] = {">", "/",  "<", " ",    "\t",   "\n",       "\r",
                                      "=", "\"", "'", ":",    "a:b:", "\xc3\xa9", "\xff",
                                      "-", ".",  "!", "\x01", ""};
    const struct {
        const char* what;
        const NameBytes& table;
    } tables[] = {{"tag", tag_name_bytes},
                  {"attribute", attribute_name_bytes},
                  {"attribute in tag", attribute_name_in_tag_bytes}};
    for (const auto& [what, table] : tables) {
        for (const std::string_view mark : marks) {
            at_every_offset(mark, [&](const std::string& input) {
                std::size_t end = 0;
                NameScan expected;
                for (; end < input.size(); ++end) {
                    const auto byte = static_cast<unsigned char>(input[end]);
                    if (table[byte] == name_end) break;
                    if (byte == ':') expected.colon = static_cast<std::uint32_t>(end + 1);
                    if (byte >= 0x80) expected.ascii = false;
                }
                NameScan scan;
                EXPECT_EQ(scan_name(input.data(), 0, input.size(), table, scan), end)
                    << what << " " << input;
                EXPECT_EQ(scan.colon, expected.colon) << what << " " << input;
                EXPECT_EQ(scan.ascii, expected.ascii) << what << " " << input;
            });
        }
    }
}

TEST(XmlScans, ValuesAndTextsEndWhereTheByteByByteReadingEnds) {
    const std::string_view marks[] = {
        "\"", "'", "&", "&amp;", "\t", "\n", "\r", "\r\n", ">", "<", "\xc3\xa9", "\x01", " ", "",
    };
    for (const std::string_view mark : marks) {
        at_every_offset(mark, [&](const std::string& input) {
            for (const char quote : {'"', '\''}) {
                std::size_t end = 0;
                bool expected = false;
                for (; end < input.size() && input[end] != quote; ++end)
                    expected |= needs_unescaping[static_cast<unsigned char>(input[end])];
                bool special = false;
                EXPECT_EQ(scan_value(input.data(), 0, input.size(), quote, special), end)
                    << quote << input;
                EXPECT_EQ(special, expected) << quote << input;
            }
            std::size_t end = 0;
            std::uint8_t expected = 0;
            for (; end < input.size() && input[end] != '<' && input[end] != '&'; ++end)
                expected |= text_class[static_cast<unsigned char>(input[end])];
            std::uint8_t seen = 0;
            EXPECT_EQ(scan_text(input.data(), input.data() + input.size(), seen) - input.data(),
                      static_cast<std::ptrdiff_t>(end))
                << input;
            EXPECT_EQ(seen, expected) << input;
        });
    }
}

// What a reading hands on, written out, so that two readings of the same
// input compare whole: the one that splits attributes into a storage as it
// finds the tag's end, and the careful one, which finds the end first and
// splits the region after.
struct Record {
    bool kept_by_tokenizer = false;
    std::string out;

    bool start_tag(const StartTag& tag) {
        out += "<" + std::string(tag.name) + (tag.empty ? "/" : "") + "|" + std::string(tag.body) +
               "|";
        if (kept_by_tokenizer) {
            for (std::size_t i = 0; i < tag.attributes.size(); ++i) {
                const XmlAttribute& attribute = tag.attributes[i];
                const std::string name(qualified_name(attribute));
                const std::string value(attribute.value);
                out += name + "=" + value + ";";
                // What is left for the tree to finish must hold every
                // attribute with a value to unescape or a name to check.
                const auto needs_work = [](char c) {
                    return needs_unescaping[static_cast<unsigned char>(c)];
                };
                const auto high = [](char c) { return (c & 0x80) != 0; };
                if ((std::ranges::any_of(value, needs_work) || std::ranges::any_of(name, high)) &&
                    std::ranges::find(tag.unfinished, static_cast<std::uint32_t>(i)) ==
                        tag.unfinished.end())
                    out += "(not finished)";
            }
        } else {
            AttributeCursor cursor(tag.body);
            RawAttribute attribute;
            while (cursor.next(attribute))
                if (!attribute.faulty)
                    out += std::string(attribute.name) + "=" + std::string(attribute.value) + ";";
        }
        out += ">";
        return true;
    }
    void end_tag() { out += "</>"; }
    void text(std::string_view characters, bool) { out += "[" + std::string(characters) + "]"; }
    void reference(std::string_view name) { out += "&" + std::string(name) + ";"; }
};

std::string read_both_ways(const std::string& input) {
    Record careful;
    XmlTokenizer plain(input);
    const bool read = plain.read(careful);
    Record quick{true, {}};
    XmlStorage storage;
    XmlTokenizer splitting(input, storage);
    EXPECT_EQ(splitting.read(quick), read) << input;
    EXPECT_EQ(splitting.error(), plain.error()) << input;
    EXPECT_EQ(quick.out, careful.out) << input;
    return read ? careful.out : plain.error();
}

TEST(XmlTokenizer, SplittingAttributesAsTheTagIsReadMatchesTheCarefulReading) {
    // Attribute regions sound and faulty, each with the tag's name, an
    // earlier attribute or text before it of every length, so that every
    // byte that matters falls at every offset of a step; the input ends
    // right after or well after the tag.
    const std::string_view regions[] = {
        " a=\"1\"/>",
        " w:val='x'>",
        " p:q:r=\"v\" s = \"w\" >",
        " a=\"1\" a=\"2\"/>",
        " a=\"x&amp;y\" b='\t\r\n' c=\"\xc3\xa9\"/>",
        " \xc3\xa9:n=\"1\"/>",
        " a=\"1>2\"/>",
        " a=\"it's\" b='say \"x\"'/>",
        " a=\"1\"b=\"2\"/>",
        "\n\ta=\"1\"\r\n/>",
        " a/>",
        " a=1/>",
        " a=\"1/>",
        " a=\"1\" / >",
        " =\"1\"/>",
        " a<b=\"1\"/>",
        " a=\"<\"/>",
        " a=\"\"/>",
        " a='\x01'/>",
        "/ >",
        "/",
        "",
        " a=\"1\"",
        " a",
        " a=",
    };
    for (const std::string_view region : regions) {
        for (std::size_t length = 1; length <= 34; ++length) {
            const std::string name(length, 'n');
            for (const std::string_view tail :
                 {"", "</r>", "</r>                                "}) {
                read_both_ways("<r><" + name + std::string(region) + std::string(tail));
                read_both_ways("<r><e " + name + "=\"" + std::string(length, 'v') + "\"" +
                               std::string(region) + std::string(tail));
                read_both_ways("<r>" + std::string(length, 't') + "<e" + std::string(region) +
                               std::string(tail));
            }
        }
    }
    // Errors carry the same message and position either way.
    EXPECT_EQ(read_both_ways("<r><e a=\"1\" b=\"2"), "unclosed tag <e> at byte 3");
    EXPECT_EQ(read_both_ways("<r><e a=\"1\" <b/>"), "'<' inside a tag at byte 3");
}

} // namespace
} // namespace fennory::ooxml::detail
