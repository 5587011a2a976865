/*
 * Checks XML writing by comparing exact bytes: each test builds a writer, appends tags, text or
 * events, then moves the writer into its bytes. Most tests compare through a helper that checks
 * and cuts off the leading declaration. The deflater test instead drains the writer in steps, so
 * its remaining bytes are read without that helper, and it sends the compressed part through a
 * package and back.
 */
#include "fennory/ooxml/package.hpp"
#include "fennory/ooxml/xml_writer.hpp"

#include <gtest/gtest.h>
#include <string>

namespace fennory::ooxml {
namespace {

constexpr std::string_view declaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

// What the writer appended after the declaration.
std::string written(XmlWriter&& writer) {
    const auto bytes = xml_writer_into_bytes(std::move(writer));
    std::string text(bytes.begin(), bytes.end());
    EXPECT_TRUE(text.starts_with(declaration));
    // EXPECT_TRUE does not stop the test, so text shorter than the declaration makes substr throw
    // std::out_of_range here.
    return text.substr(declaration.size());
}

// For a writer that has already handed its declaration to a deflater, where the check in written()
// would fail.
std::string written_bytes(XmlWriter&& writer) {
    const auto bytes = xml_writer_into_bytes(std::move(writer));
    return {bytes.begin(), bytes.end()};
}

TEST(XmlWriter, StartsWithTheDeclaration) {
    const auto bytes = xml_writer_into_bytes(new_xml_writer());
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), declaration);
    EXPECT_EQ(bytes.size(), 57u); // 55 of declaration, then CR LF
}

TEST(XmlWriter, WritesTags) {
    XmlWriter writer = new_xml_writer();
    xml_write_empty(writer, "w:b");
    xml_write_start(writer, "w:t", {{"xml:space", "preserve"}});
    xml_write_end(writer, "w:t");
    // Empty text still gives a start and an end tag, not the self-closing form.
    xml_write_text_element(writer, "w:t", {}, "");
    const std::vector<XmlAttributePair> attributes = {{"a", "1"}, {"b", "2"}};
    xml_write_empty(writer, "x", attributes);
    EXPECT_EQ(written(std::move(writer)),
              "<w:b/><w:t xml:space=\"preserve\"></w:t><w:t></w:t><x a=\"1\" b=\"2\"/>");
}

// A long part goes to its deflater as it is written and is not kept: the
// writer holds only what it has not handed over, and the part reads back
// whole from the deflater's bytes.
TEST(XmlWriter, FeedingADeflaterHandsOverWhatWasWritten) {
    XmlWriter writer = new_xml_writer();
    PartDeflater deflater;
    std::string expected(declaration);
    for (int i = 0; i < 2000; ++i) {
        xml_write_text_element(writer, "w:t", {}, "text " + std::to_string(i));
        expected += "<w:t>text " + std::to_string(i) + "</w:t>";
        xml_writer_feed(writer, deflater, 4096);
        // The longest element, "<w:t>text 1999</w:t>", takes 20 bytes, so 32 leaves room for one
        // beyond the limit. The subtraction is unsigned: handing over too much would wrap around
        // and fail as well.
        EXPECT_LT(expected.size() - deflater.appended(), 4096u + 32u);
    }
    // The whole text is 38,947 bytes, below this limit, so the call must leave the pending tail in
    // the writer; a limit of 0 then flushes it.
    xml_writer_feed(writer, deflater, 1u << 20);
    EXPECT_LT(deflater.appended(), expected.size());
    xml_writer_feed(writer, deflater, 0);
    EXPECT_EQ(deflater.appended(), expected.size());
    xml_write_empty(writer, "w:b");
    EXPECT_EQ(written_bytes(std::move(writer)), "<w:b/>");

    Package package;
    // The part's plain data stays empty, so the content read back can only come from the deflated
    // bytes. The later "<w:b/>" never reached the deflater and is absent from it.
    put_part_str(package, *part_name_from_str("/word/document.xml"), "main", {});
    package.parts.back().deflated = deflater.finish();
    const auto archive = write_package(package);
    ASSERT_TRUE(archive.has_value()) << archive.error().text();
    const auto read = read_package(*archive);
    ASSERT_TRUE(read.has_value()) << read.error().text();
    const auto& data = read->parts.at(0).data;
    EXPECT_EQ(std::string(data.begin(), data.end()), expected);
}

TEST(XmlWriter, EventsMatchTheDirectCalls) {
    XmlWriter writer = new_xml_writer();
    const XmlStartTag tag = xml_start_tag("a:srgbClr", {{"val", "FF\"00"}});
    // The markup stops before the closing bracket, which lets one tag serve both the start and the
    // empty event below.
    EXPECT_EQ(tag.markup(), "<a:srgbClr val=\"FF&quot;00\"");
    xml_write_event(writer, XmlStartEvent{tag});
    // Already escaped text must pass through unchanged; escaping it again would give "&amp;amp;".
    xml_write_event(writer, XmlEscapedTextEvent{"&amp;"});
    xml_write_event(writer, XmlEndEvent{"a:srgbClr"});
    xml_write_event(writer, XmlEmptyEvent{tag});
    EXPECT_EQ(written(std::move(writer)),
              "<a:srgbClr val=\"FF&quot;00\">&amp;</a:srgbClr><a:srgbClr val=\"FF&quot;00\"/>");
}

TEST(XmlWriter, EscapesAndFilters) {
    // Attributes also escape quotes, tabs and line feeds, since an XML parser turns literal white
    // space there into spaces. A carriage return is escaped in both, because parsers read a
    // literal one as a line feed.
    const struct {
        std::string_view input;
        std::string_view text;
        std::string_view attribute;
    } cases[] = {
        {"a<b & c>d\r\n", "a&lt;b &amp; c&gt;d&#13;\n", "a&lt;b &amp; c&gt;d&#13;&#10;"},
        {"\"'\t", "\"'\t", "&quot;&apos;&#9;"},
        {"x\x01y\x0bz\xef\xbf\xbf.", "xyz.", "xyz."}, // U+0001, U+000B, U+FFFF dropped
        {"\xc2\x85\xf0\x9f\x98\x80", "\xc2\x85\xf0\x9f\x98\x80", "\xc2\x85\xf0\x9f\x98\x80"},
        {"a\xffz\xed\xa0\x80!", "az!", "az!"}, // not UTF-8: dropped
        {"plain", "plain", "plain"},
    };
    for (const auto& c : cases) {
        // A default-constructed writer must begin with the declaration too, as written() expects
        // it.
        XmlWriter text_writer;
        xml_write_text(text_writer, c.input);
        EXPECT_EQ(written(std::move(text_writer)), c.text) << c.input;
        XmlWriter attribute_writer;
        xml_write_empty(attribute_writer, "e", {{"v", c.input}});
        EXPECT_EQ(written(std::move(attribute_writer)),
                  "<e v=\"" + std::string(c.attribute) + "\"/>")
            << c.input;
    }
}

} // namespace
} // namespace fennory::ooxml
