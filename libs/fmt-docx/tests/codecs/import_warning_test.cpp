/*
 * Pins the text side of DOCX importing: warnings built from a code and named parameters, and the
 * messages a DocxError gives. A warning passes through add_import_warning, which fills the code's
 * template and merges the result into an ImportWarnings; finish_import_warnings then takes the
 * collector over and returns the list. The error tests cover text() and docx_error_from_package,
 * which lifts a package-layer error into a DocxError.
 */
#include "fennory/docx/docx_error.hpp"
#include "fennory/docx/import_warning.hpp"

#include <gtest/gtest.h>

namespace fennory::docx {
namespace {

// Parameters are applied in the order given, each over the whole text so far, so an inserted value
// can itself be filled by a later parameter. With a = "{b}" and then b = "B", "{a} {a} {b}"
// becomes "{b} {b} {b}" and then "B B B". When a name is given twice, the first value takes the
// placeholder and the second finds none left, yet the stored map ends with the second.
TEST(ImportWarnings, TemplatesAreFilledParameterByParameter) {
    const struct Case {
        const char* name;
        ImportWarningCode code;
        std::vector<std::pair<std::string, std::string>> params;
        std::string text;
        std::map<std::string, std::string> expected_params;
    } cases[] = {
        {"no placeholders", codes::tracking_deletions, {}, "tracked deletions dropped", {}},
        {"params ordered by name",
         codes::styles_element_dropped,
         {{"part", "/word/styles.xml"}, {"name", "w:foo"}},
         "/word/styles.xml: w:foo dropped",
         {{"name", "w:foo"}, {"part", "/word/styles.xml"}}},
        {"missing parameter stays",
         codes::styles_duplicate_id,
         {{"part", "p"}},
         "p: duplicate style id {id} dropped",
         {{"part", "p"}}},
        {"unused parameter kept",
         codes::tracking_deletions,
         {{"x", "1"}},
         "tracked deletions dropped",
         {{"x", "1"}}},
        {"repeated placeholder and inserted text seen later",
         {"docx.test", "{a} {a} {b}"},
         {{"a", "{b}"}, {"b", "B"}},
         "B B B",
         {{"a", "{b}"}, {"b", "B"}}},
        {"same name twice keeps the last value",
         {"docx.test", "{a}"},
         {{"a", "1"}, {"a", "2"}},
         "1",
         {{"a", "2"}}},
    };
    for (const Case& c : cases) {
        // A fresh collector per case keeps the count at 1: two cases produce "tracked deletions
        // dropped" and would merge if they shared one.
        ImportWarnings warnings;
        // The initializer-list interface takes fixed lists; build one per size.
        if (c.params.empty()) {
            add_import_warning(warnings, c.code);
        } else if (c.params.size() == 1) {
            add_import_warning(warnings, c.code, {{c.params[0].first, c.params[0].second}});
        } else {
            // A case with three parameters would lose the third here without failing to compile,
            // so add a branch along with such a case.
            add_import_warning(
                warnings, c.code,
                {{c.params[0].first, c.params[0].second}, {c.params[1].first, c.params[1].second}});
        }
        // Must stop the test on failure, because the next line indexes the first entry.
        ASSERT_EQ(warnings.size(), 1u) << c.name;
        const ImportWarning& warning = warnings.list()[0];
        EXPECT_EQ(warning.text, c.text) << c.name;
        EXPECT_EQ(warning.params, c.expected_params) << c.name;
        EXPECT_EQ(warning.code, c.code.code) << c.name;
        EXPECT_EQ(warning.count, 1u) << c.name;
    }
}

TEST(ImportWarnings, EqualTextsMergeIntoTheFirst) {
    ImportWarnings warnings;
    add_import_warning(warnings, codes::paragraph_content_dropped, {{"name", "w:a"}});
    add_import_warning(warnings, codes::paragraph_content_dropped, {{"name", "w:b"}});
    add_import_warning(warnings, codes::paragraph_content_dropped, {{"name", "w:a"}});
    // Another code with the same final text merges too: the text is the key.
    add_import_warning(warnings, {"docx.other.code", "paragraph content {name} dropped"},
                       {{"name", "w:a"}});
    // The id goes in as an integer and comes out as "7" in the text, so parameters need not be
    // strings.
    add_import_warning(warnings, codes::styles_duplicate_id,
                       {{"part", "/word/styles.xml"}, {"id", std::uint32_t{7}}});
    const auto list = finish_import_warnings(std::move(warnings));
    // Five additions leave three entries, in the order in which each text first appeared.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].text, "paragraph content w:a dropped");
    EXPECT_EQ(list[0].code, "docx.paragraph.contentDropped");
    // Two additions under the paragraph code and one under "docx.other.code" make 3, while the
    // entry keeps the code it was created with.
    EXPECT_EQ(list[0].count, 3u);
    EXPECT_EQ(list[1].text, "paragraph content w:b dropped");
    EXPECT_EQ(list[1].count, 1u);
    EXPECT_EQ(list[2].text, "/word/styles.xml: duplicate style id 7 dropped");
    EXPECT_TRUE(finish_import_warnings(ImportWarnings{}).empty());
}

// These literals are pinned exactly, down to the numbering template having no slash before "word",
// so rewording a template has to fail here.
TEST(ImportWarnings, CatalogueKeepsTheSpellingFrontEndsTranslateBy) {
    EXPECT_EQ(codes::numbering_level_property_dropped.text,
              "word/numbering.xml: list level property {name} dropped");
    EXPECT_EQ(codes::run_unknown_highlight.text, "{ctx}: unknown highlight color {name} dropped");
    EXPECT_EQ(codes::field_flattened.code, "docx.field.flattened");
}

TEST(DocxErrorText, EachKindHasItsMessage) {
    const struct {
        DocxError error;
        std::string text;
    } cases[] = {
        {{DocxError::Xml{.part = "/word/document.xml", .error = "bad"}},
         "xml error in /word/document.xml: bad"},
        {{DocxError::MissingPart{.text = "x"}}, "missing part: x"},
        {{DocxError::Malformed{.part = "/p", .message = "no w:body"}}, "malformed /p: no w:body"},
        {{DocxError::InvalidDocument{.text = "image references missing media 3"}},
         "invalid document: image references missing media 3"},
        {{DocxError::Io{.error = "disk"}}, "i/o error: disk"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.error.text(), c.text);
    const ooxml::PackageError zip{ooxml::PackageError::Zip{.error = "broken"}};
    // The wrapped error supplies the expected text itself, so this checks that the message passes
    // through unchanged, whatever its wording.
    EXPECT_EQ(DocxError{DocxError::Package{zip}}.text(), zip.text());
}

// Xml and Malformed exist in both layers and are carried over field by field; a Zip error has no
// counterpart and is wrapped whole in DocxError::Package.
TEST(DocxErrorText, PackageErrorsKeepTheirKindWhereBothLayersHaveOne) {
    EXPECT_EQ(docx_error_from_package({ooxml::PackageError::Xml{.part = "/a", .error = "e"}}),
              (DocxError{DocxError::Xml{.part = "/a", .error = "e"}}));
    EXPECT_EQ(
        docx_error_from_package({ooxml::PackageError::Malformed{.part = "/a", .message = "m"}}),
        (DocxError{DocxError::Malformed{.part = "/a", .message = "m"}}));
    const ooxml::PackageError zip{ooxml::PackageError::Zip{.error = "z"}};
    EXPECT_EQ(docx_error_from_package(zip), (DocxError{DocxError::Package{zip}}));
}

} // namespace
} // namespace fennory::docx
