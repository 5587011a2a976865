// settings.xml, fresh or patched from the kept part, and the document
// property parts.

#include "writer/settings_writer.hpp"
#include "writer/writer_fixtures.hpp"

namespace fennory::docx {
namespace {

// Written at the head of each new or patched part, with the line break included. Kept settings
// that already agree are returned as they were and gain no declaration.
constexpr std::string_view declaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
constexpr std::string_view settings_open =
    "<w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">";

std::string text_of(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// Copies byte by byte without looking at the encoding, so tests can also pass in text that is not
// valid UTF-8.
std::vector<std::uint8_t> bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

std::string patched(std::string_view kept_children, const model::DocumentSettings& settings,
                    const SettingsFacts& facts = {}) {
    const std::string kept =
        std::string(settings_open) + std::string(kept_children) + "</w:settings>";
    const auto result = patch_settings(bytes_of(kept), settings, facts);
    if (!result) return "<none>";
    const std::string text = text_of(*result);
    // This must come before the check of the declaration. The kept text is built without one, so
    // settings returned untouched would fail that check.
    if (text == kept) return "<unchanged>";
    EXPECT_TRUE(text.starts_with(std::string(declaration) + std::string(settings_open))) << text;
    // Cuts away the declaration and the root's start tag in front, and at the end the 13
    // characters of </w:settings>.
    return text.substr(declaration.size() + settings_open.size(),
                       text.size() - declaration.size() - settings_open.size() - 13);
}

// Patching changes only what disagrees with the model. Elements the model does not cover, such as
// w:zoom or w:doNotHyphenateCaps, stay in place, and new elements go where the schema's order
// wants them, not at the end.
TEST(SettingsWriterPatchesKeptSettings, Cases) {
    const model::DocumentSettings hyphenate{
        .autoHyphenation = true, .hyphenationZone = {}, .endnotesAtSectionEnd = false};
    const model::DocumentSettings plain{};
    // A zone without automatic hyphenation: the two settings are independent, so the zone must be
    // written with no w:autoHyphenation beside it.
    const model::DocumentSettings zone{
        .autoHyphenation = false, .hyphenationZone = 357, .endnotesAtSectionEnd = false};
    // Puts endnotes at the end of each section. Only w:pos within w:endnotePr depends on this; the
    // w:endnote ids next to it name the separators and must survive.
    const model::DocumentSettings section_end{
        .autoHyphenation = false, .hyphenationZone = {}, .endnotesAtSectionEnd = true};
    const struct Case {
        std::string_view name;
        // Values are compared by meaning and not by spelling: "true" agrees with on, "off" with
        // off, and 0.25in with a zone of 360, since 0.25 times 1440 twentieths of a point is 360.
        std::string_view kept;
        model::DocumentSettings settings;
        // Facts come from the document's content and not from its settings. Empty facts mean that
        // no even and odd headers are wanted, so a kept w:evenAndOddHeaders is then removed.
        SettingsFacts facts;
        std::string_view result;
    } cases[] = {
        {"agreeing settings stay byte for byte",
         "<w:zoom w:percent=\"100\"/><w:autoHyphenation w:val=\"true\"/>",
         hyphenate,
         {},
         "<unchanged>"},
        {"off in any spelling is off",
         "<w:autoHyphenation w:val=\"off\"/>",
         plain,
         {},
         "<unchanged>"},
        {"hyphenation turned on replaces an off element in schema order",
         "<w:zoom w:percent=\"100\"/><w:autoHyphenation w:val=\"0\"/><w:compat/>",
         hyphenate,
         {},
         "<w:zoom w:percent=\"100\"/><w:autoHyphenation/><w:compat/>"},
        {"hyphenation turned off removes the element and nothing after it",
         "<w:autoHyphenation/><w:doNotHyphenateCaps/>",
         plain,
         {},
         "<w:doNotHyphenateCaps/>"},
        {"the zone is replaced after the hyphenation flag",
         "<w:defaultTabStop w:val=\"720\"/><w:hyphenationZone "
         "w:val=\"100\"/><w:characterSpacingControl w:val=\"x\"/>",
         zone,
         {},
         "<w:defaultTabStop w:val=\"720\"/><w:hyphenationZone "
         "w:val=\"357\"/><w:characterSpacingControl w:val=\"x\"/>"},
        {"a zone in another unit that agrees stays",
         "<w:hyphenationZone w:val=\"0.25in\"/>",
         {.autoHyphenation = false, .hyphenationZone = 360, .endnotesAtSectionEnd = false},
         {},
         "<unchanged>"},
        {"endnotes at section end go before w:compat",
         "<w:footnotePr/><w:compat><w:x/></w:compat>",
         section_end,
         {},
         "<w:footnotePr/><w:endnotePr><w:pos "
         "w:val=\"sectEnd\"/></w:endnotePr><w:compat><w:x/></w:compat>"},
        {"a kept position is replaced and the note ids kept",
         "<w:endnotePr><w:pos w:val=\"docEnd\"/><w:endnote w:id=\"-1\"/><w:endnote "
         "w:id=\"0\"/></w:endnotePr>",
         section_end,
         {},
         "<w:endnotePr><w:pos w:val=\"sectEnd\"/><w:endnote w:id=\"-1\"/><w:endnote "
         "w:id=\"0\"/></w:endnotePr>"},
        {"the position is removed when endnotes go to the end",
         "<w:endnotePr><w:pos w:val=\"sectEnd\"/><w:endnote w:id=\"-1\"/></w:endnotePr>",
         plain,
         {},
         "<w:endnotePr><w:endnote w:id=\"-1\"/></w:endnotePr>"},
        {"even and odd headers follow the document",
         "<w:defaultTabStop w:val=\"720\"/><w:footnotePr/>",
         plain,
         {.even_and_odd_headers = true},
         "<w:defaultTabStop w:val=\"720\"/><w:evenAndOddHeaders/><w:footnotePr/>"},
        {"even and odd headers removed",
         "<w:evenAndOddHeaders/><w:footnotePr/>",
         plain,
         {},
         "<w:footnotePr/>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(patched(c.kept, c.settings, c.facts), c.result) << c.name;
}

// A new element must take the prefix that the kept root binds to the main namespace, here x,
// because w is not declared in this part.
TEST(SettingsWriterPatchesKeptSettings, OtherPrefixesAndDeclarationsAreKept) {
    const std::string kept =
        "<x:settings xmlns:x=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:v=\"urn:v\"><x:zoom x:percent=\"90\"/><v:thing "
        "a=\"1&amp;2\">t</v:thing></x:settings>";
    const auto result = patch_settings(bytes_of(kept), {.autoHyphenation = true}, {});
    ASSERT_TRUE(result);
    // The new element lands between x:zoom and the foreign v:thing, which stays with its
    // attribute. The &amp; must come out once escaped, neither bare nor as &amp;amp;.
    EXPECT_EQ(
        text_of(*result),
        std::string(declaration) +
            "<x:settings xmlns:x=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
            "xmlns:v=\"urn:v\"><x:zoom x:percent=\"90\"/><x:autoHyphenation/><v:thing "
            "a=\"1&amp;2\">t"
            "</v:thing></x:settings>");
}

TEST(SettingsWriterPatchesKeptSettings, UnreadableSettingsGiveFreshOnes) {
    // A tag that breaks off is not well-formed XML, so no patched settings are returned.
    EXPECT_FALSE(patch_settings(bytes_of("<w:settings"), {}, {}));
    // The bytes FF and FE never occur in UTF-8, so this text fails as well.
    EXPECT_FALSE(patch_settings(bytes_of("\xFF\xFE<"), {}, {}));
    // Unreadable settings do not fail the whole save: the writer falls back to fresh ones.
    const auto saved =
        fixtures::save(fixtures::document(), DocxRemainder{.settings_xml = bytes_of("not xml")});
    // The kept text does not contain this word, while fresh settings do, so finding it proves that
    // the fallback was taken.
    EXPECT_TRUE(saved.part("/word/settings.xml").find("compatibilityMode") != std::string::npos);
}

TEST(SettingsWriterWritesFreshParts, FreshSettings) {
    // With has_footnotes false no w:footnotePr appears. Endnotes are present, so w:endnotePr lists
    // their separator ids -1 and 0 from the reserved ids.
    const auto text = text_of(write_fresh_settings(
        {.even_and_odd_headers = true,
         .has_footnotes = false,
         .has_endnotes = true,
         .reserved = {-1, 0, -1, 0}},
        {.autoHyphenation = true, .hyphenationZone = 240, .endnotesAtSectionEnd = true}));
    // The order of the elements is part of the check. Within w:endnotePr the position precedes the
    // separator ids, and w:compat closes the list.
    EXPECT_EQ(
        text,
        std::string(declaration) + std::string(settings_open) +
            "<w:autoHyphenation/><w:hyphenationZone w:val=\"240\"/><w:evenAndOddHeaders/>"
            "<w:endnotePr><w:pos w:val=\"sectEnd\"/><w:endnote w:id=\"-1\"/><w:endnote w:id=\"0\"/>"
            "</w:endnotePr><w:compat><w:compatSetting w:name=\"compatibilityMode\" "
            "w:uri=\"http://schemas.microsoft.com/office/word\" "
            "w:val=\"15\"/></w:compat></w:settings>");
}

TEST(SettingsWriterWritesFreshParts, CoreProperties) {
    // All five namespaces are declared on the root even when no property is set, so the expected
    // start is the same for the empty and the filled part.
    constexpr std::string_view open =
        "<cp:coreProperties "
        "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
        "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";
    EXPECT_EQ(text_of(write_core_properties({})),
              std::string(declaration) + std::string(open) + "</cp:coreProperties>");
    model::CoreProperties properties;
    // The ampersand checks that property text is escaped, giving T &amp; t.
    properties.title = "T & t";
    properties.author = "Ann";
    properties.revision = 3;
    properties.created = "2024-01-02T03:04:05Z";
    // Not a W3CDTF date. The element would be typed as one, so it is left out whole instead of
    // being written with a false type.
    properties.modified = "last week";
    properties.category = "C";
    // The company belongs to app.xml, as the next test shows, and must not turn up in the core
    // properties.
    properties.company = "not here";
    EXPECT_EQ(
        text_of(write_core_properties(properties)),
        std::string(declaration) + std::string(open) +
            "<dc:title>T &amp; t</dc:title><dc:creator>Ann</dc:creator><cp:revision>3</cp:revision>"
            "<dcterms:created xsi:type=\"dcterms:W3CDTF\">2024-01-02T03:04:05Z</dcterms:created>"
            "<cp:category>C</cp:category></cp:coreProperties>");
}

TEST(SettingsWriterWritesFreshParts, AppPropertiesCountTheBody) {
    // Counts of an empty body are written as zeros, while the pages and the company are left out
    // as long as they are not set.
    model::Document empty = fixtures::document();
    const std::string open =
        std::string(declaration) +
        "<Properties "
        "xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
        "<Application>Fennory Write</Application>";
    EXPECT_EQ(text_of(write_app_properties(empty)),
              open + "<Words>0</Words><Characters>0</Characters><Paragraphs>0</Paragraphs>"
                     "<CharactersWithSpaces>0</CharactersWithSpaces></Properties>");
    // The text "two words" has 2 words, 3 + 5 = 8 characters without the space and 9 with it.
    model::Document doc =
        fixtures::document({fixtures::paragraph(1, {fixtures::text_run("two words")})});
    // The page count is taken from the properties and not worked out from the body, since it
    // depends on layout.
    doc.properties.pages = 2;
    doc.properties.company = "Co";
    EXPECT_EQ(text_of(write_app_properties(doc)),
              open +
                  "<Pages>2</Pages><Words>2</Words><Characters>8</Characters><Company>Co</Company>"
                  "<Paragraphs>1</Paragraphs><CharactersWithSpaces>9</CharactersWithSpaces></"
                  "Properties>");
}

} // namespace
} // namespace fennory::docx
