/*
 * Tests how content types are built from parts, looked up by part name, read from XML and written
 * back. The build and lookup tests fix the split between defaults, which go by extension, and
 * overrides, which go by full part name. The read and write tests compare exact error messages and
 * exact output text, so a change of wording or attribute order breaks them.
 */
#include "fennory/ooxml/content_types.hpp"
#include "fennory/ooxml/package.hpp"

#include <gtest/gtest.h>

namespace fennory::ooxml {
namespace {

// The result is dereferenced unchecked, so the text must be a valid part name.
PartName name(std::string_view text) {
    return *part_name_from_str(text);
}

// The span borrows the characters, so the text must outlive its use.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

constexpr std::string_view main_type =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";

TEST(BuildContentTypes, AddsRelsAndXmlAndOverridesWhatDefaultsDoNotServe) {
    const std::vector<Part> parts = {
        {name("/word/document.xml"), std::string(main_type), {}},
        {name("/word/media/image1.png"), "image/png", {}},
        {name("/word/media/image2.png"), "image/x-png", {}},
        {name("/customXml/item"), "application/xml", {}},
        {name("/docProps/app.xml"), "application/xml", {}},
    };
    // Three of the five parts need an override: document.xml because its type differs from the xml
    // default, image2.png because image/x-png differs from image/png, and item because it has no
    // extension. image1.png matches "PNG" despite the case, and app.xml is served by the added xml
    // default.
    const ContentTypes built = build_content_types({{"PNG", "image/png"}}, parts);
    // Given defaults keep their place and spelling; the added ones follow.
    const std::vector<ContentTypeDefault> defaults = {
        {"PNG", "image/png"},
        {"rels", "application/vnd.openxmlformats-package.relationships+xml"},
        {"xml", "application/xml"}};
    EXPECT_EQ(built.defaults, defaults);
    ASSERT_EQ(built.overrides.size(), 3u);
    EXPECT_EQ(built.overrides[0].part_name.str(), "/word/document.xml");
    EXPECT_EQ(built.overrides[1].part_name.str(), "/word/media/image2.png");
    EXPECT_EQ(built.overrides[2].part_name.str(), "/customXml/item");

    // "RELS" counts as the rels extension, so its text/plain type stays and just one more default
    // is added, giving two.
    const ContentTypes kept = build_content_types({{"RELS", "text/plain"}}, {});
    EXPECT_EQ(kept.defaults.size(), 2u);
    EXPECT_EQ(kept.defaults[0], (ContentTypeDefault{"RELS", "text/plain"}));
}

TEST(ContentTypeOf, OverridesFirstThenDefaultsIgnoringCase) {
    // Mixed case in both the extension and the part name shows that neither lookup depends on
    // case. An override beats the default: document.xml yields "main", not application/xml.
    const ContentTypes types{{{"Xml", "application/xml"}}, {{name("/Word/Document.xml"), "main"}}};
    EXPECT_EQ(content_type_of(types, name("/word/document.xml")), "main");
    EXPECT_EQ(content_type_of(types, name("/a/b.XML")), "application/xml");
    EXPECT_EQ(content_type_of(types, name("/a/b")), std::nullopt);
    EXPECT_EQ(content_type_of(types, name("/a/b.png")), std::nullopt);
    EXPECT_EQ(find_default_content_type(types, "XML"), "application/xml");
}

TEST(ReadContentTypes, ReadsAndFails) {
    // The Override element and its attributes carry a prefix yet are still recognised, and the
    // unknown Other element is passed over without an error.
    const auto read = read_content_types(bytes_of(
        "<?xml version=\"1.0\"?><Types xmlns=\"urn:ct\"><Default Extension=\"png\" "
        "ContentType=\"image/png\"/>"
        "<x:Override x:PartName=\"/word/document.xml\" x:ContentType=\"main\"/><Other/></Types>"));
    ASSERT_TRUE(read.has_value()) << read.error().text();
    EXPECT_EQ(read->defaults, (std::vector<ContentTypeDefault>{{"png", "image/png"}}));
    ASSERT_EQ(read->overrides.size(), 1u);
    EXPECT_EQ(read->overrides[0].part_name.str(), "/word/document.xml");

    // In the last case "<Types>" is seven bytes long, so byte 7 is the end of the input, where the
    // missing end tag is noticed.
    const struct {
        std::string_view xml;
        std::string_view error;
    } cases[] = {
        {"<Types><Override PartName=\"word/document.xml\" ContentType=\"x\"/></Types>",
         "invalid part name word/document.xml: must start with '/'"},
        {"<Types><Default Extension=\"xml\"/></Types>",
         "malformed [Content_Types].xml: Default without Extension/ContentType"},
        {"<Types><Override ContentType=\"x\"/></Types>",
         "malformed [Content_Types].xml: Override without PartName/ContentType"},
        {"<Types>", "xml error in [Content_Types].xml: element <Types> is not closed at byte 7"},
    };
    for (const auto& c : cases) {
        const auto failed = read_content_types(bytes_of(c.xml));
        // Must stop the test here, since error() may be called only on a failed result.
        ASSERT_FALSE(failed.has_value()) << c.xml;
        EXPECT_EQ(failed.error().text(), c.error);
    }
}

TEST(WriteContentTypes, WritesDefaultsThenOverridesAndReadsBack) {
    // The ampersand and tab test attribute escaping. An XML parser turns a raw tab in an attribute
    // value into a space, so it has to be written as &#9; for the value to survive the read below.
    const ContentTypes types{{{"rels", "application/vnd.openxmlformats-package.relationships+xml"},
                              {"xml", "application/xml"}},
                             {{name("/word/document.xml"), "a&b\tc"}}};
    const auto bytes = write_content_types(types);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
              "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
              "<Default Extension=\"rels\" "
              "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
              "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
              "<Override PartName=\"/word/document.xml\" ContentType=\"a&amp;b&#9;c\"/></Types>");
    const auto read = read_content_types(bytes);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, types);
}

} // namespace
} // namespace fennory::ooxml
