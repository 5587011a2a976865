/*
 * Pins how part names are accepted, compared and derived, and how relationship targets are
 * resolved against them. Names are built through `name`, and results are mostly turned into text,
 * so errors are checked by their exact wording. The tests share no state and can run in any order.
 */
#include "fennory/ooxml/part_name.hpp"

#include <gtest/gtest.h>

namespace fennory::ooxml {
namespace {

PartName name(std::string_view text) {
    auto part = part_name_from_str(text);
    // An ASSERT cannot be used in a function that returns a value, so a bad name is recorded as a
    // failure here, and "/invalid", itself a valid name, lets the test go on.
    EXPECT_TRUE(part.has_value()) << text;
    return part ? *part : *part_name_from_str("/invalid");
}

// The word "valid" in front keeps an accepted name apart from an error text, so one table can hold
// both.
std::string error_of(const std::expected<PartName, PackageError>& result) {
    return result ? "valid " + result->str() : result.error().text();
}

TEST(PartNameFromString, RulesAndReasons) {
    // A trailing slash is reported as such, not as an empty segment. Segments are checked from
    // left to right and the first fault wins: //./x fails for its empty segment, /./a//b for its
    // dot. Percent escapes stay as written.
    const struct {
        std::string_view text;
        std::string_view result;
    } cases[] = {
        {"/word/document.xml", "valid /word/document.xml"},
        {"/a%20b/x", "valid /a%20b/x"},
        {"word/document.xml", "invalid part name word/document.xml: must start with '/'"},
        {"", "invalid part name : must start with '/'"},
        {"/", "invalid part name /: must not be the root"},
        {"/word/", "invalid part name /word/: must not end with '/'"},
        {"/word//a.xml", "invalid part name /word//a.xml: empty segment"},
        {"/word/./a.xml", "invalid part name /word/./a.xml: '.' or '..' segment"},
        {"/word/../a.xml", "invalid part name /word/../a.xml: '.' or '..' segment"},
        {"//./x", "invalid part name //./x: empty segment"},
        {"/./a//b", "invalid part name /./a//b: '.' or '..' segment"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(error_of(part_name_from_str(c.text)), c.result);
    EXPECT_EQ(part_name_from_str("x").error(),
              (PackageError{PackageError::InvalidPartName{"x", "must start with '/'"}}));
}

TEST(PartName, ComparesIgnoringAsciiCase) {
    const PartName upper = name("/Word/Document.XML");
    EXPECT_EQ(upper.str(), "/Word/Document.XML");
    EXPECT_TRUE(part_name_eq(upper, name("/word/document.xml")));
    // Names that compare equal must hash alike, or a hashed container would miss them.
    EXPECT_EQ(PartNameHash{}(upper), PartNameHash{}(name("/word/document.xml")));
    EXPECT_FALSE(part_name_eq(name("/\xc3\x84"), name("/\xc3\xa4"))); // only ASCII folds
    EXPECT_TRUE(part_name_cmp(name("/a"), name("/a/b")) < 0);
    EXPECT_TRUE(part_name_cmp(name("/B"), name("/b")) == 0);
    // Folding must go to lower case: _ is 0x5F, below z (0x7A) but above Z (0x5A), so folding
    // upwards would reverse this order.
    EXPECT_TRUE(part_name_cmp(name("/_rels/x"), name("/Z")) < 0);
    EXPECT_TRUE(name("/b") > name("/A"));
}

TEST(PartName, DerivedNames) {
    EXPECT_EQ(zip_entry_name(name("/word/document.xml")), "word/document.xml");
    // Only the last segment counts, so the dot in /a.b/c gives no extension. A name ending in a
    // dot has an empty extension, not a missing one.
    const struct {
        std::string_view part;
        std::optional<std::string_view> extension;
    } extensions[] = {
        {"/a.b/c", std::nullopt},
        {"/x/.rels", "rels"},
        {"/x/a.", ""},
        {"/x/a.tar.GZ", "GZ"},
    };
    for (const auto& c : extensions)
        EXPECT_EQ(part_extension(name(c.part)), c.extension) << c.part;
    EXPECT_EQ(rels_part_name(name("/word/document.xml")).str(), "/word/_rels/document.xml.rels");
    EXPECT_EQ(rels_part_name(name("/document.xml")).str(), "/_rels/document.xml.rels");
}

TEST(RelsSourcePart, Cases) {
    // Part names begin with a slash, so "not" and "package" cannot be mistaken for one.
    const auto source = [](std::string_view text) -> std::string {
        const RelsSource result = rels_source_part(name(text));
        if (std::holds_alternative<NotRelationshipsPart>(result)) return "not";
        if (std::holds_alternative<PackageRelationshipsPart>(result)) return "package";
        return std::get<PartName>(result).str();
    };
    EXPECT_EQ(source("/word/_rels/document.xml.rels"), "/word/document.xml");
    EXPECT_EQ(source("/_rels/.rels"), "package");
    EXPECT_EQ(source("/_RELS/.RELS"), "package");
    EXPECT_EQ(source("/word/_rels/.rels"), "not");
    EXPECT_EQ(source("/word/document.xml"), "not");
    EXPECT_EQ(source("/word/_rels/x.RELS"), "/word/x");
    EXPECT_EQ(source("/word/x_rels/a.xml.rels"), "/word/xa.xml");
    EXPECT_EQ(source("/_rels/a.rels"), "/a");
    EXPECT_EQ(source("/rels/a.xml.rels"), "not");
}

TEST(ResolveTarget, Cases) {
    const PartName document = name("/word/document.xml");
    // Targets start from the folder of the document, /word. Dot and empty segments drop out, a
    // fragment is kept, and climbing above the root is reported before a trailing slash. An empty
    // target ends at the folder itself, hence the complaint about its slash.
    const struct {
        std::string_view target;
        std::string_view result;
    } cases[] = {
        {"media/image1.png", "valid /word/media/image1.png"},
        {"../customXml/item1.xml", "valid /customXml/item1.xml"},
        {"/word/styles.xml", "valid /word/styles.xml"},
        {"./a//b.xml", "valid /word/a/b.xml"},
        {"a%20b.xml#frag", "valid /word/a%20b.xml#frag"},
        {"../../x.xml", "invalid part name ../../x.xml: target escapes the package root"},
        {"", "invalid part name : must not end with '/'"},
        {"media/", "invalid part name media/: must not end with '/'"},
        {"../../x/", "invalid part name ../../x/: target escapes the package root"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(error_of(resolve_part_target(document, c.target)), c.result);
    EXPECT_EQ(error_of(resolve_target("/", "..")),
              "invalid part name ..: target escapes the package root");
    // A dot at the root resolves to the root itself, so the error comes from the part name rules
    // and quotes /, not the target.
    EXPECT_EQ(error_of(resolve_target("/", ".")), "invalid part name /: must not be the root");
    EXPECT_EQ(error_of(resolve_target("/", "word/document.xml")), "valid /word/document.xml");
}

} // namespace
} // namespace fennory::ooxml
