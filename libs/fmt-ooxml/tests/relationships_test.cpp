/*
 * Checks that relationship lists keep their entries on the way from XML bytes to a list and back,
 * and that added entries get free ids. The written bytes are read again and compared with the
 * list, and failed reads are compared by their whole error text.
 */
#include "fennory/ooxml/relationships.hpp"

#include <gtest/gtest.h>
#include <string>

namespace fennory::ooxml {
namespace {

// The span views the caller's characters without copying them, so the text must outlive its use.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string text_of(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

constexpr std::string_view rels_part = "/word/_rels/document.xml.rels";

TEST(ReadRelationships, ReadsByLocalNamesWhereverTheyStand) {
    // Only local names count: a prefixed element, one nested in Other and a plain one are all
    // found, in document order, and the root need not be called Relationships.
    const auto read = read_relationships(
        bytes_of("<?xml version=\"1.0\"?><pr:Root xmlns:pr=\"urn:x\">"
                 "<pr:Relationship pr:Id=\"rId1\" pr:Type=\"t1\" pr:Target=\"a&amp;b\"/>"
                 "<Other><Relationship Id=\"rId2\" Type=\"t2\" Target=\"http://x/\" "
                 "TargetMode=\"External\"></Relationship></Other>"
                 "<Relationship Id=\"rId3\" Type=\"t3\" Target=\"c\" TargetMode=\"Internal\"/>"
                 "</pr:Root>"),
        rels_part);
    ASSERT_TRUE(read.has_value()) << read.error().text();
    const Relationships expected = {{"rId1", "t1", "a&b", false},
                                    {"rId2", "t2", "http://x/", true},
                                    {"rId3", "t3", "c", false}};
    EXPECT_EQ(*read, expected);
}

TEST(ReadRelationships, Errors) {
    // A reference that cannot be resolved drops its attribute, so the Target with &bad; fails like
    // a missing one. TargetMode is matched by case. Offset 57 is where the wrong end tag starts,
    // after 15 bytes of root tag and 42 of Relationship.
    const struct {
        std::string_view xml;
        std::string_view error;
    } cases[] = {
        {"<Relationships><Relationship Id=\"rId1\" Type=\"t\"/></Relationships>",
         "malformed /word/_rels/document.xml.rels: Relationship without Id/Type/Target"},
        {"<Relationships><Relationship Id=\"rId1\" Type=\"t\" Target=\"&bad;\"/></Relationships>",
         "malformed /word/_rels/document.xml.rels: Relationship without Id/Type/Target"},
        {"<Relationships><Relationship Id=\"rId1\" Type=\"t\" Target=\"x\" "
         "TargetMode=\"external\"/>"
         "</Relationships>",
         "malformed /word/_rels/document.xml.rels: unknown TargetMode external"},
        {"<Relationships><Relationship Id=\"a\" Type=\"t\" Target=\"x\"/></Other>",
         "xml error in /word/_rels/document.xml.rels: end tag </Other> does not match "
         "<Relationships> "
         "at byte 57"},
    };
    for (const auto& c : cases) {
        const auto read = read_relationships(bytes_of(c.xml), rels_part);
        ASSERT_FALSE(read.has_value()) << c.xml;
        EXPECT_EQ(read.error().text(), c.error);
    }
}

TEST(WriteRelationships, WritesAndReadsBack) {
    EXPECT_EQ(
        text_of(write_relationships({})),
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "</Relationships>");
    // rId7 stands before rId2 and has to stay there, as the comparison after reading covers order
    // too.
    const Relationships list = {{"rId7", "t", "a&b", false},
                                {"rId2", "t", "http://x/?a='1'\t\n\r", true}};
    const std::string written = text_of(write_relationships(list));
    EXPECT_NE(written.find("<Relationship Id=\"rId7\" Type=\"t\" Target=\"a&amp;b\"/>"),
              std::string::npos);
    // Raw TAB, LF and CR in a value would be read as spaces, hence the numeric references.
    EXPECT_NE(written.find(
                  "Target=\"http://x/?a=&apos;1&apos;&#9;&#10;&#13;\" TargetMode=\"External\"/>"),
              std::string::npos);
    const auto read = read_relationships(bytes_of(written), rels_part);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, list); // TAB, LF and CR survive as references
}

TEST(AddRelationship, ChoosesTheNextId) {
    // The new id is one above the highest number that follows a case-sensitive rId: 2 and +7 count
    // and X does not, which gives rId8. A minus sign, no digits or trailing letters also leave an
    // id out.
    const struct {
        std::vector<std::string> ids;
        std::string_view next;
    } cases[] = {
        {{}, "rId1"},
        {{"rId2", "rIdX", "rId+7"}, "rId8"},
        {{"rId1", "rId5"}, "rId6"},
        {{"RID9", "rId-3", "rId", "rId4x"}, "rId1"},
        {{"rId99999999999999999999"}, "rId1"},         // beyond 64 bits: does not count
        {{"rId18446744073709551615", "rId1"}, "rId2"}, // no successor: first free number
    };
    for (const auto& c : cases) {
        Relationships list;
        for (const std::string& id : c.ids)
            list.push_back({id, "t", "x", false});
        const Relationship& added = add_relationship(list, "type", "target", true);
        EXPECT_EQ(added.id, c.next);
        EXPECT_EQ(added, (Relationship{std::string(c.next), "type", "target", true}));
        // The result refers to the entry at the end of the list, not to a copy.
        EXPECT_EQ(&list.back(), &added);
    }
    Relationships list;
    // The target is a temporary that is gone after this statement, so the list has to keep the
    // text itself.
    add_relationship_owned(list, "t", std::string("owned"), false);
    EXPECT_EQ(find_relationship(list, "rId1")->target, "owned");
    EXPECT_EQ(find_relationship(list, "rid1"), nullptr);
}

} // namespace
} // namespace fennory::ooxml
