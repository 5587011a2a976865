#include "fennory/ooxml/xml.hpp"
#include "fennory/ooxml/xml_writer.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fennory::ooxml {
namespace {

XmlElement parse(std::string_view text) {
    auto root = parse_xml_part(text, "/word/document.xml");
    EXPECT_TRUE(root.has_value()) << (root ? "" : root.error().text());
    return root ? std::move(*root) : XmlElement{};
}

std::string error_of(std::string_view text) {
    auto root = parse_xml_part(text, "/p.xml");
    return root ? "parsed" : root.error().text();
}

TEST(ParseXmlPart, BuildsElementsWithPrefixesAndMergedText) {
    const XmlElement root = parse("<w:p><w:r><w:t>a&amp;b</w:t></w:r></w:p>");
    EXPECT_EQ(root.name, "p");
    EXPECT_EQ(root.prefix(), "w");
    EXPECT_EQ(xml_qualified_name(root), "w:p");
    const XmlElement* t = xml_find_descendant(root, "t");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->children.size(), 1u);
    EXPECT_EQ(*t->children[0].text(), "a&b");

    const XmlElement cdata = parse("<a>x<![CDATA[<y>]]>&#65;z</a>");
    ASSERT_EQ(cdata.children.size(), 1u);
    EXPECT_EQ(*cdata.children[0].text(), "x<y>Az");
    EXPECT_EQ(parse("<a:b:c/>").prefix(), "a:b");
}

TEST(ParseXmlPart, TextCases) {
    const struct {
        std::string_view xml;
        std::string_view text;
    } cases[] = {
        {"<a>1&nbsp;2</a>", "12"}, // unknown entity dropped
        {"<a>&#x41;&#66;&lt;&gt;&apos;&quot;</a>", "AB<>'\""},
        {"<a>&#X41;&#0;&#xD800;&#x110000;&#-1;.</a>", "."}, // invalid references dropped
        {"<a>x\r\ny\rz</a>", "x\ny\nz"},
        {"<a><![CDATA[p\r\nq]]></a>", "p\nq"},
        {"<a>\xe2\x82\xac &#x1F600;</a>", "\xe2\x82\xac \xf0\x9f\x98\x80"},
        {"<a>x<!-- c --><?pi?>y</a>", "xy"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(xml_text(parse(c.xml)), c.text) << c.xml;
}

// Characters XML does not allow are dropped as they are read, as the writer
// drops them, so that text and values read back as they were read; TAB, LF
// and U+FFFD stay.
TEST(ParseXmlPart, CharactersXmlDoesNotAllowAreDropped) {
    using namespace std::string_view_literals;
    const struct {
        std::string_view raw;
        std::string_view read;
    } cases[] = {
        {"x\x01y\x1fz\x0b."sv, "xyz."},
        {"x\0y"sv, "xy"},
        {"\tx\ny"sv, "\tx\ny"},
        {"a\xef\xbf\xbe"
         "b\xef\xbf\xbf"
         "c\xef\xbf\xbd"sv,
         "abc\xef\xbf\xbd"},
        {"\xc3\xa9\x02\r\n!"sv, "\xc3\xa9\n!"},
    };
    for (const auto& c : cases) {
        const std::string text_xml = "<a>" + std::string(c.raw) + "</a>";
        EXPECT_EQ(xml_text(parse(text_xml)), c.read) << text_xml;
        const std::string cdata_xml = "<a><![CDATA[" + std::string(c.raw) + "]]></a>";
        EXPECT_EQ(xml_text(parse(cdata_xml)), c.read) << cdata_xml;
        // In a value TAB, LF and CR LF are spaces.
        std::string value(c.read);
        std::ranges::replace(value, '\t', ' ');
        std::ranges::replace(value, '\n', ' ');
        const std::string value_xml = "<a v=\"" + std::string(c.raw) + "\"/>";
        EXPECT_EQ(xml_attribute(parse(value_xml), "v"), value) << value_xml;

        XmlWriter writer = new_xml_writer();
        xml_write_text_element(writer, "a", {{"v", value}}, c.read);
        const auto written = xml_writer_into_bytes(std::move(writer));
        const XmlElement again =
            parse({reinterpret_cast<const char*>(written.data()), written.size()});
        EXPECT_EQ(xml_text(again), c.read) << text_xml;
        EXPECT_EQ(xml_attribute(again, "v"), value) << value_xml;
    }
    // So is a reference to such a character, and only the character: a
    // value keeps the rest. A reference to no character at all, U+0000
    // among them, still drops the value.
    EXPECT_EQ(xml_text(parse("<a>&#1;&#x1F;&#xFFFE;&#xffff;&#9;.</a>")), "\t.");
    const XmlElement values =
        parse("<a b=\"x&#1;y\" c=\"&#xFFFF;\" d=\"&#xFFFD;\" e=\"x&#0;\" f=\"&#xD800;\"/>");
    ASSERT_EQ(values.attributes.size(), 3u);
    EXPECT_EQ(values.attributes[0], (XmlAttribute{"b", "xy"}));
    EXPECT_EQ(values.attributes[1], (XmlAttribute{"c", ""}));
    EXPECT_EQ(values.attributes[2], (XmlAttribute{"d", "\xef\xbf\xbd"}));
}

TEST(ParseXmlPart, TextAfterReferencesJoinsTheTextBefore) {
    // Text after a reference moves up to it, normalised where it holds a CR
    // and as it is where it does not.
    const XmlElement root = parse("<a>x&amp;y z&lt;\r\nw&gt;&#65;\rv<b/>&amp;u\r</a>");
    ASSERT_EQ(root.children.size(), 3u);
    EXPECT_EQ(*root.children[0].text(), "x&y z<\nw>A\nv");
    EXPECT_EQ(*root.children[2].text(), "&u\n");
}

TEST(ParseXmlPart, TextEndsAndLooksAreFoundAtEveryOffset) {
    // Long text is passed over in words of eight bytes: what ends it or
    // needs a look must count wherever it falls.
    const struct {
        std::string_view inner;
        std::string_view text;
    } marks[] = {
        {"\r\n", "\n"},           {"\r", "\n"}, {"&amp;", "&"}, {"<b/>", ""},
        {"\xc3\xa9", "\xc3\xa9"}, {"\x01", ""}, {"\t", "\t"},   {"\xef\xbf\xbf", ""},
    };
    for (std::size_t length = 0; length <= 17; ++length) {
        const std::string before(length, 'x');
        for (const auto& mark : marks) {
            const std::string xml = "<a>" + before + std::string(mark.inner) + "yz</a>";
            EXPECT_EQ(xml_text(parse(xml)), before + std::string(mark.text) + "yz") << xml;
        }
        EXPECT_TRUE(error_of("<a>" + before + "\xff</a>")
                        .starts_with("xml error in /p.xml: invalid UTF-8 in text"))
            << length;
    }
}

TEST(ParseXmlPart, AttributeCases) {
    const XmlElement unknown = parse("<a x=\"1&nbsp;\" y=\"2\"/>");
    ASSERT_EQ(unknown.attributes.size(), 1u);
    EXPECT_EQ(unknown.attributes[0], (XmlAttribute{"y", "2"}));

    const XmlElement spaces = parse("<a v=\"x\r\ny\tz\" w='&#10;&amp;'/>");
    EXPECT_EQ(xml_attribute(spaces, "v"), "x y z");
    EXPECT_EQ(xml_attribute(spaces, "w"), "\n&");

    // Faulty attributes are passed over; the sound ones stay in order.
    const XmlElement faulty = parse("<a b=\"1\" b=\"2\" c d=e f=\"&amp\" g=\"&#0;\" h=\"3\"/>");
    ASSERT_EQ(faulty.attributes.size(), 2u);
    EXPECT_EQ(faulty.attributes[0], (XmlAttribute{"b", "1"}));
    EXPECT_EQ(faulty.attributes[1], (XmlAttribute{"h", "3"}));

    // Names alike in length and in most bytes stay apart; a repeat of
    // either is still passed over.
    const XmlElement alike = parse("<a w:ascii='1' w:hAnsi='2' w:ascii='3' w:hAnsi='4'/>");
    ASSERT_EQ(alike.attributes.size(), 2u);
    EXPECT_EQ(xml_attribute(alike, "ascii"), "1");
    EXPECT_EQ(xml_attribute(alike, "hAnsi"), "2");

    const XmlElement ns = parse("<w:x xmlns:w=\"urn:w\" xmlns=\"urn:d\" w:val=\"on\"/>");
    EXPECT_EQ(xml_attribute(ns, "w"), "urn:w");
    EXPECT_EQ(ns.attributes[0].prefix(), "xmlns");
    EXPECT_EQ(ns.attributes[1].prefix(), "");
    EXPECT_EQ(ns.attributes[1].name, "xmlns");
    EXPECT_EQ(ns.attributes[2].prefix(), "w");
    EXPECT_EQ(XmlElement(ns).attributes[0].prefix(), "xmlns");
    EXPECT_EQ(XmlElement(ns).prefix(), "w");
    // A name that starts with ':' has an empty prefix and stays apart from
    // the same name without it.
    const XmlElement bare = parse("<a :x=\"1\" x=\"2\"/>");
    ASSERT_EQ(bare.attributes.size(), 2u);
    EXPECT_EQ(bare.attributes[0], (XmlAttribute{"x", "1"}));
    EXPECT_EQ(bare.attributes[1], (XmlAttribute{"x", "2"}));
    EXPECT_EQ(xml_attribute(ns, "xmlns"), "urn:d");
    EXPECT_EQ(xml_val_attribute(ns), "on");
    EXPECT_EQ(xml_attribute(ns, "Val"), std::nullopt);
}

TEST(ParseXmlPart, ValueEndsAndLooksAreFoundAtEveryOffset) {
    // Values too are passed over in words of eight bytes, in either quotes.
    const struct {
        std::string_view inner;
        std::optional<std::string_view> value; // none: the attribute is dropped
    } marks[] = {
        {"&amp;", "&"},           {"&#x41;", "A"},        {"\t", " "}, {"\r\n", " "}, {"\n", " "},
        {"\xc3\xa9", "\xc3\xa9"}, {"\x01", ""}, // dropped, as the writer drops it
        {"&nbsp;", std::nullopt}, {"\xff", std::nullopt}, {"", ""},
    };
    for (std::size_t length = 0; length <= 17; ++length) {
        const std::string before(length, 'x');
        for (const auto& mark : marks) {
            for (const char quote : {'"', '\''}) {
                const char other = quote == '"' ? '\'' : '"';
                const std::string value = before + std::string(mark.inner) + other + "yz";
                const std::string xml = std::string("<a v=") + quote + value + quote +
                                        " w=" + quote + "2" + quote + "/>";
                const XmlElement root = parse(xml);
                EXPECT_EQ(xml_attribute(root, "w"), "2") << xml;
                if (mark.value)
                    EXPECT_EQ(xml_attribute(root, "v"),
                              before + std::string(*mark.value) + other + "yz")
                        << xml;
                else
                    EXPECT_EQ(xml_attribute(root, "v"), std::nullopt) << xml;
            }
        }
        const std::string unclosed = "<a v=\"" + before + "/>";
        EXPECT_TRUE(
            error_of(unclosed).starts_with("xml error in /p.xml: unclosed tag <a> at byte "))
            << error_of(unclosed);
    }
}

TEST(ParseXmlPart, NameEndsAndLooksAreFoundAtEveryOffset) {
    // Names are scanned sixteen bytes a step: the byte that ends a tag's or
    // an attribute's name, its last ':' and a byte above ASCII must count
    // wherever they fall, also in the last bytes of the input.
    const std::string_view tag_ends[] = {"/>", " />", "\t/>", "\n/>", "\r/>", "></T>"};
    const std::string_view attribute_ends[] = {"='1'", " = '1'", "\t='1'", "\n='1'", "\r='1'"};
    for (std::size_t length = 1; length <= 33; ++length) {
        for (std::size_t at = 0; at <= length; ++at) {
            // A name with a ':' after `at` letters, one with a two-byte
            // character there and one with a byte no UTF-8 has.
            const std::string letters(length, 'n');
            const std::string prefixed = letters.substr(0, at) + ":" + letters.substr(at);
            const std::string accented = letters.substr(0, at) + "\xc3\xa9" + letters.substr(at);
            const std::string broken = letters.substr(0, at) + "\xff" + letters.substr(at);
            for (const std::string_view end : tag_ends) {
                std::string tail(end);
                if (tail == "></T>") tail = "></" + prefixed + ">";
                const XmlElement element = parse("<" + prefixed + tail);
                EXPECT_EQ(element.prefix(), letters.substr(0, at)) << prefixed << end;
                EXPECT_EQ(element.name, letters.substr(at)) << prefixed << end;
                EXPECT_EQ(parse("<" + accented + " />").name, accented);
                EXPECT_EQ(parse("<" + broken + "/>").name,
                          letters.substr(0, at) + "\xef\xbf\xbd" + letters.substr(at));
            }
            for (const std::string_view end : attribute_ends) {
                const XmlElement element = parse("<a " + prefixed + std::string(end) + "/>");
                ASSERT_EQ(element.attributes.size(), 1u) << prefixed << end;
                EXPECT_EQ(element.attributes[0].prefix(), letters.substr(0, at)) << prefixed;
                EXPECT_EQ(element.attributes[0].name, letters.substr(at)) << prefixed;
                EXPECT_EQ(element.attributes[0].value, "1") << prefixed;
            }
            EXPECT_EQ(xml_attribute(parse("<a " + accented + "='2'/>"), accented), "2");
            EXPECT_EQ(xml_attribute(parse("<a " + broken + "='3'/>"),
                                    letters.substr(0, at) + "\xef\xbf\xbd" + letters.substr(at)),
                      "3");
        }
        // Bytes below '0' that end no name, and an attribute name without a
        // value.
        const std::string name = std::string(length, 'n') + "-.!=\"";
        EXPECT_EQ(parse("<" + name + "/>").name, name);
        EXPECT_EQ(xml_attribute(parse("<a " + std::string(length, 'n') + "-.x='4'/>"),
                                std::string(length, 'n') + "-.x"),
                  "4");
        const XmlElement faulty = parse("<a " + std::string(length, 'n') + " b='6'/>");
        ASSERT_EQ(faulty.attributes.size(), 1u) << length;
        EXPECT_EQ(faulty.attributes[0], (XmlAttribute{"b", "6"}));
        // The input ends inside the name.
        EXPECT_EQ(error_of("<r><" + std::string(length, 'n')),
                  "xml error in /p.xml: unclosed tag <" +
                      std::string(std::min<std::size_t>(length, 64), 'n') +
                      (length > 64 ? "..." : "") + "> at byte 3");
        EXPECT_EQ(error_of("<r><a " + std::string(length, 'n')),
                  "xml error in /p.xml: unclosed tag <a> at byte 3");
    }
}

TEST(ParseXmlPart, EndTagsAreMatchedAtEveryLengthAndByte) {
    // An end tag's name is compared with the open element's sixteen bytes
    // at once where that many remain: a differing byte anywhere, a longer
    // or shorter name and the last bytes of the input must still count.
    for (std::size_t length = 1; length <= 33; ++length) {
        const std::string name(length, 'n');
        for (const std::string_view after : {"", "                    "}) {
            const std::string inner = "<" + name + ">x</" + name + ">";
            EXPECT_EQ(
                xml_text(*xml_find_child(parse("<r>" + inner + "</r>" + std::string(after)), name)),
                "x");
            for (std::size_t at = 0; at < length; ++at) {
                std::string wrong = name;
                wrong[at] = at % 2 == 0 ? 'm' : '\xc3';
                EXPECT_TRUE(error_of("<r><" + name + "></" + wrong + ">" + std::string(after))
                                .starts_with("xml error in /p.xml: end tag </" + wrong +
                                             "> does not match <" + name + ">"))
                    << length << " " << at;
            }
            for (const std::string& other : {name + "n", name.substr(1), name + " "}) {
                const std::string xml = "<r><" + name + "></" + other + ">" + std::string(after);
                if (other == name + " ")
                    EXPECT_EQ(error_of(xml), "xml error in /p.xml: element <r> is not closed at "
                                             "byte " +
                                                 std::to_string(xml.size()));
                else
                    EXPECT_TRUE(error_of(xml).starts_with("xml error in /p.xml: end tag </" +
                                                          other + "> does not match <" + name +
                                                          ">"))
                        << error_of(xml);
            }
        }
    }
}

TEST(ParseXmlPart, RepeatedNamesBeyondManyAttributesAreStillFound) {
    std::string xml = "<a";
    for (int i = 0; i < 40; ++i)
        xml += " n" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    xml += " n3=\"again\" n39=\"again\"/>";
    const XmlElement root = parse(xml);
    EXPECT_EQ(root.attributes.size(), 40u);
    EXPECT_EQ(xml_attribute(root, "n39"), "39");
}

TEST(ParseXmlPart, AttributeListsKeepEveryAttributeWhereverTheStorageRunsOut) {
    // Each list grows in the tree's storage while its tag is read and moves
    // whole when the storage runs out: lists of every length, many of them,
    // with values to unescape and to drop among them, meet that at every
    // point of a list.
    std::string xml = "<r>";
    for (int count = 1; count <= 300; count += 7) {
        xml += "<e";
        for (int i = 0; i < count; ++i) {
            const std::string value = i % 5 == 1 ? "&amp;" : i % 5 == 3 ? "&bad;" : "v";
            xml += " p:n" + std::to_string(i) + "='" + std::to_string(count) + value + "'";
        }
        xml += "/>";
    }
    const XmlElement root = parse(xml + "</r>");
    int count = 1;
    for (const XmlNode& node : root.children) {
        const XmlElement& element = *node.element();
        std::vector<std::pair<std::string, std::string>> expected;
        for (int i = 0; i < count; ++i) {
            if (i % 5 != 3)
                expected.emplace_back("n" + std::to_string(i),
                                      std::to_string(count) + (i % 5 == 1 ? "&" : "v"));
        }
        ASSERT_EQ(element.attributes.size(), expected.size()) << count;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const auto& [name, value] = expected[i];
            const XmlAttribute& attribute = element.attributes[i];
            EXPECT_EQ(attribute.name, name) << count << " " << i;
            EXPECT_EQ(attribute.value, value) << count << " " << i;
            EXPECT_EQ(attribute.prefix(), "p") << count << " " << i;
        }
        count += 7;
    }
    EXPECT_EQ(count, 302);
}

TEST(ParseXmlPart, NamesWithInvalidUtf8AreMended) {
    const XmlElement root = parse("<a\xff b\xc3=\"1\"/>");
    EXPECT_EQ(root.name, "a\xef\xbf\xbd");
    ASSERT_EQ(root.attributes.size(), 1u);
    EXPECT_EQ(root.attributes[0].name, "b\xef\xbf\xbd");

    // A mended byte before the colon does not shift where the name splits.
    const XmlElement prefixed = parse("<p\xff:a q\xfe:b=\"1\"/>");
    EXPECT_EQ(prefixed.prefix(), "p\xef\xbf\xbd");
    EXPECT_EQ(prefixed.name, "a");
    ASSERT_EQ(prefixed.attributes.size(), 1u);
    EXPECT_EQ(prefixed.attributes[0].name, "b");
    EXPECT_EQ(prefixed.attributes[0].value, "1");
    EXPECT_EQ(prefixed.attributes[0].prefix(), "q\xef\xbf\xbd");
}

TEST(ParseXmlPart, OnlyTheFirstRootCounts) {
    EXPECT_EQ(parse("<a/><b/>").name, "a");
    const XmlElement root =
        parse("<?xml version=\"1.0\"?>\r\nlost<!DOCTYPE a [<!ENTITY e 'x>'>]><a>k</a>tail<b>x</b>");
    EXPECT_EQ(root.name, "a");
    EXPECT_EQ(xml_text(root), "k");
    EXPECT_EQ(parse("</z><a/>").name, "a"); // an end tag with nothing open changes nothing
}

TEST(ParseXmlPart, Errors) {
    const struct {
        std::string_view xml;
        std::string_view text_start;
    } cases[] = {
        {"", "malformed /p.xml: no root element"},
        {"<?xml version=\"1.0\"?><!-- only -->", "malformed /p.xml: no root element"},
        {"<a></b>", "xml error in /p.xml: end tag </b> does not match <a>"},
        {"<a>", "xml error in /p.xml: element <a> is not closed"},
        {"<a b=\"1>", "xml error in /p.xml: unclosed tag <a>"},
        {"<a>AT&T</a>", "xml error in /p.xml: unterminated reference"},
        {"<a>\xff</a>", "xml error in /p.xml: invalid UTF-8 in text"},
        {"<a><!-- x</a>", "xml error in /p.xml: unclosed comment"},
        {"<a><![CDATA[x</a>", "xml error in /p.xml: unclosed CDATA section"},
        {"<a><!ELEMENT></a>", "xml error in /p.xml: unknown markup"},
        {"<a<b></a>", "xml error in /p.xml: '<' inside a tag"},
        {"<a>x</a", "xml error in /p.xml: malformed end tag"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(error_of(c.xml).starts_with(c.text_start)) << error_of(c.xml);
}

TEST(ParseXmlPart, DepthIsBounded) {
    const auto nested = [](std::size_t depth) {
        std::string xml;
        for (std::size_t i = 0; i < depth; ++i)
            xml += "<d>";
        for (std::size_t i = 0; i < depth; ++i)
            xml += "</d>";
        return xml;
    };
    EXPECT_TRUE(parse_xml_part(nested(max_xml_depth), "/p.xml").has_value());
    EXPECT_EQ(error_of(nested(max_xml_depth + 1)), "malformed /p.xml: nesting too deep");
    // Far deeper input is refused the same way, without touching the stack.
    EXPECT_EQ(error_of(nested(200'000)), "malformed /p.xml: nesting too deep");
}

TEST(ParseXmlPart, TextOfManyReferencesIsReadInOnePass) {
    // Quadratic rescanning would make this take minutes.
    std::string xml = "<a>";
    for (int i = 0; i < 500'000; ++i)
        xml += "x&amp;";
    xml += "</a>";
    const XmlElement root = parse(xml);
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0].text()->size(), 1'000'000u);
}

TEST(XmlElement, DeepTreesAreCopiedAndDestroyed) {
    std::string xml;
    for (std::size_t i = 0; i < max_xml_depth; ++i)
        xml += "<d>x";
    for (std::size_t i = 0; i < max_xml_depth; ++i)
        xml += "</d>";
    auto root = parse_xml_part(xml, "/p.xml");
    ASSERT_TRUE(root.has_value());
    const XmlElement copy = *root;
    EXPECT_NE(xml_find_descendant(copy, "d"), nullptr);
    // A hand-built chain much deeper than any parse is copied and torn down
    // iteratively.
    constexpr std::size_t chain_depth = 1'000'000;
    const XmlAttribute attribute{"n", "v"};
    std::vector<XmlElement> elements(chain_depth);
    std::vector<XmlNode> nodes;
    nodes.reserve(2 * chain_depth);
    for (XmlElement& element : elements) {
        nodes.emplace_back(std::string_view("t"));
        nodes.emplace_back(element);
        element.name = "e";
        element.attributes = {&attribute, 1};
    }
    XmlElement chain;
    chain.children = {nodes.data(), 2};
    for (std::size_t i = 0; i + 1 < chain_depth; ++i)
        elements[i].children = {nodes.data() + 2 * (i + 1), 2};
    XmlElement assigned;
    assigned = chain;
    const XmlElement copied = assigned;
    std::size_t depth = 0;
    for (const XmlElement* e = &copied; !e->children.empty(); ++depth) {
        ASSERT_EQ(*e->children[0].text(), "t");
        e = e->children[1].element();
        ASSERT_EQ(e->name, "e");
        ASSERT_EQ(xml_attribute(*e, "n"), "v");
    }
    EXPECT_EQ(depth, chain_depth);
}

TEST(XmlElement, OwnsItsTreeApartFromTheInput) {
    std::string xml = "<w:p a=\"x&amp;y\"><w:t>plain</w:t><w:t>a&lt;b</w:t></w:p>";
    auto parsed = parse_xml_part(xml, "/p.xml");
    ASSERT_TRUE(parsed.has_value());
    xml.assign(xml.size(), '#');
    XmlElement root = std::move(*parsed);
    EXPECT_TRUE(parsed->children.empty()); // moved from
    EXPECT_EQ(xml_qualified_name(root), "w:p");
    EXPECT_EQ(xml_attribute(root, "a"), "x&y");
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(xml_text(*root.children[0].element()), "plain");

    // A copy of an inner element outlives the tree it came from.
    const XmlElement copy = *root.children[1].element();
    root = XmlElement();
    EXPECT_EQ(xml_qualified_name(copy), "w:t");
    EXPECT_EQ(xml_text(copy), "a<b");
}

TEST(XmlElement, KeepsHandedOverBytes) {
    const std::string xml = "<w:p a=\"x&amp;\r\ny\"><w:t>a&lt;b\r\nc</w:t>  <w:t>plain</w:t></w:p>";
    std::vector<std::uint8_t> bytes(xml.begin(), xml.end());
    auto parsed = parse_xml_part(std::move(bytes), "/p.xml");
    ASSERT_TRUE(parsed.has_value());
    const XmlElement& root = *parsed;
    EXPECT_EQ(xml_attribute(root, "a"), "x& y");
    ASSERT_EQ(root.children.size(), 3u);
    EXPECT_EQ(xml_text(*root.children[0].element()), "a<b\nc");
    EXPECT_EQ(*root.children[1].text(), "  ");
    EXPECT_EQ(xml_text(*root.children[2].element()), "plain");

    EXPECT_EQ(parse_xml_part(std::vector<std::uint8_t>{}, "/p.xml").error().text(),
              "malformed /p.xml: no root element");
}

TEST(XmlNavigation, FindsChildrenDescendantsAndText) {
    const XmlElement root = parse("<a>one<b><c id=\"1\"/></b>two<c id=\"2\"/><x:c id=\"3\"/></a>");
    const XmlElement* c = xml_find_descendant(root, "c");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(xml_attribute(*c, "id"), "1");
    const XmlElement* child = xml_find_child(root, "c");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(xml_attribute(*child, "id"), "2");
    EXPECT_EQ(xml_find_child(root, "C"), nullptr);
    EXPECT_EQ(xml_find_descendant(root, "a"), nullptr); // the element itself is not tested
    EXPECT_EQ(xml_text(root), "onetwo");
    EXPECT_EQ(xml_text(*child), "");
}

} // namespace
} // namespace fennory::ooxml
