/*
 * Checks what surrounds opening and saving a document: the suggested file name, the template flag,
 * the core properties stamped before a save, the editing user, and the list labels lent to
 * paragraphs. Most tests start from a bare DocState, change it through the functions under test
 * and read its fields back. The package tests go further: save_as_requested stamps the state and
 * yields bytes, and open_docx or new_from_template turns those bytes into a second state to
 * examine. Stamps add up within one state, so the expectations after a later stamp depend on the
 * earlier ones.
 */
#include "fennory/write/documents.hpp"
#include "support/fixtures.hpp"

#include <gtest/gtest.h>

namespace fennory::write {
namespace {

TEST(SaveNames, SuggestedNamesTakeTheSaveExtension) {
    struct Case {
        std::optional<std::string> name;
        bool as_template;
        std::string_view suggested;
    };
    // What follows the last dot is replaced unless it already matches the wanted extension,
    // whatever its letter case: report.DOCX stays whole, while report.docx saved as a template
    // becomes report.dotx and a.b.c becomes a.b.docx. A name that is nothing but .docx is kept.
    // Both slash and backslash end a folder, and a path with nothing after its last separator is
    // named like a document without a name.
    const Case cases[] = {
        {std::nullopt, false, "Untitled.docx"},
        {"", true, "Untitled.dotx"},
        {"report.DOCX", false, "report.DOCX"},
        {"report.docx", true, "report.dotx"},
        {"Form.DotX", true, "Form.DotX"},
        {"notes.txt", false, "notes.docx"},
        {"a.b.c", false, "a.b.docx"},
        {"memo", false, "memo.docx"},
        {"notes.", false, "notes.docx"},
        {".docx", false, ".docx"},
        {"/home/ann/letters/june.docx", false, "june.docx"},
        {"C:\\Users\\ann\\june.txt", false, "june.docx"},
        {"folder/", false, "Untitled.docx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.value_or("(none)"));
        DocState state = new_doc_state();
        state.file_name = c.name;
        set_template(state, c.as_template);
        EXPECT_EQ(suggested_file_name(state), c.suggested);
    }
}

TEST(SaveTemplates, TheTemplateFlagCreatesARemainderOnlyWhenSet) {
    DocState state = new_doc_state();
    // Clearing a flag that was never set must not create the remainder. Further down, the flag is
    // cleared on a remainder that exists, and there only the answer of is_template matters.
    set_template(state, false);
    EXPECT_FALSE(state.remainder);
    set_template(state, true);
    ASSERT_TRUE(state.remainder);
    EXPECT_TRUE(is_template(state));
    set_template(state, false);
    EXPECT_FALSE(is_template(state));
}

TEST(SaveStamps, CorePropertiesAreStampedBeforeASave) {
    DocState state = new_doc_state();
    // With neither a time nor a user, a stamp still counts the revision, from absent to 1, and
    // takes the page count, but writes no name.
    stamp_core_properties(state, std::nullopt, std::nullopt, 4);
    EXPECT_EQ(state.document.properties.revision, 1u);
    EXPECT_EQ(state.document.properties.pages, 4u);
    EXPECT_FALSE(state.document.properties.lastModifiedBy);

    stamp_core_properties(state, "2026-12-19T08:00:00Z", "   ", std::nullopt);
    EXPECT_FALSE(state.document.properties.author)
        << "a blank user without an editing user names nobody";
    // The document had no created time, so the first time given fills it as well. The stamp a day
    // later moves modified alone.
    EXPECT_EQ(state.document.properties.created, "2026-12-19T08:00:00Z");
    set_user(state, "Ann Lee", std::nullopt);
    // The user is blank again, but now an editing user is set: that name is used instead, and it
    // also fills the author, which was still empty.
    stamp_core_properties(state, "2026-12-20T08:00:00Z", " ", std::nullopt);
    EXPECT_EQ(state.document.properties.author, "Ann Lee");
    EXPECT_EQ(state.document.properties.lastModifiedBy, "Ann Lee");
    EXPECT_EQ(state.document.properties.created, "2026-12-19T08:00:00Z");
    EXPECT_EQ(state.document.properties.modified, "2026-12-20T08:00:00Z");
    // A user that is not blank is stored as given, spaces included, and an author already present
    // is not replaced.
    stamp_core_properties(state, std::nullopt, " Bo ", std::nullopt);
    EXPECT_EQ(state.document.properties.author, "Ann Lee");
    EXPECT_EQ(state.document.properties.lastModifiedBy, " Bo ");
    // Four stamps have run on this state, and each counted once, whether or not it carried a time
    // or a user.
    EXPECT_EQ(state.document.properties.revision, 4u);
    // The largest 32-bit revision wraps round to 0 at the next stamp; the stamp neither fails nor
    // stays at the limit.
    state.document.properties.revision = 4294967295u;
    stamp_core_properties(state, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(state.document.properties.revision, 0u);
}

TEST(SaveStamps, ASavedPackageOpensWithItsStampAndFlag) {
    DocState state =
        fixtures::load(fixtures::document_with({fixtures::text_paragraph(1, "Saved text")}));
    // The template flag is given only in the request, with no set_template call before it, so the
    // flag read back below has to have travelled through the save and the bytes.
    auto bytes = save_as_requested(
        state,
        {.modified = "2026-12-19T08:00:00Z", .user = "Ann", .pages = 2, .template_flag = true});
    ASSERT_TRUE(bytes) << bytes.error().text();
    auto opened = open_docx(*bytes, "form.dotx");
    ASSERT_TRUE(opened) << opened.error().text();
    EXPECT_TRUE(is_template(opened->state));
    EXPECT_EQ(opened->state.file_name, "form.dotx");
    EXPECT_EQ(opened->state.document.properties.lastModifiedBy, "Ann");
    EXPECT_EQ(suggested_file_name(opened->state), "form.dotx");

    // The same bytes, taken as a template, start a new document: the flag, the file name, the last
    // user and the revision are all dropped, so the suggested name falls back to Untitled.docx
    // although form.dotx was passed in.
    auto fresh = new_from_template(*bytes, "form.dotx");
    ASSERT_TRUE(fresh) << fresh.error().text();
    EXPECT_FALSE(is_template(fresh->state));
    EXPECT_FALSE(fresh->state.file_name);
    EXPECT_FALSE(fresh->state.document.properties.lastModifiedBy);
    EXPECT_FALSE(fresh->state.document.properties.revision);
    EXPECT_EQ(suggested_file_name(fresh->state), "Untitled.docx");
}

// A modified time is stamped only in the form the saved file holds; any
// other leaves the dates as they were, so the saved package reads back with
// the properties the document has.
TEST(SaveStamps, OnlyAW3cdtfModifiedTimeIsStamped) {
    // A date may stop at the month, as 2026-12 does, but once a time is given it needs a T before
    // it and a zone after it: 2026-12-19T08:00:00 is turned down for want of a zone. Nothing is
    // trimmed, so one leading space or trailing newline is enough to leave the dates alone.
    const struct {
        std::string_view modified;
        bool stamped;
    } cases[] = {
        {"2026-12-19T08:00:00Z", true},
        {"2026-12-19T08:00:00.250+01:00", true},
        {"2026-12", true},
        {"", false},
        {"yesterday", false},
        {"2026-12-19 08:00:00Z", false},
        {"2026-12-19T08:00:00", false},
        {" 2026-12-19T08:00:00Z", false},
        {"2026-12-19T08:00:00Z\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modified);
        // Each form is tried on an undated and on a dated document, because created is filled only
        // when absent, while modified is overwritten.
        for (const bool dated : {false, true}) {
            DocState state = new_doc_state();
            if (dated)
                state.document.properties.created = state.document.properties.modified =
                    "2026-01-02T03:04:05Z";
            // A copy, since the save stamps the properties of the state itself.
            const auto before = state.document.properties;
            auto bytes = save_as_requested(state, {.modified = std::string(c.modified)});
            ASSERT_TRUE(bytes) << bytes.error().text();
            const auto& properties = state.document.properties;
            // A time that is turned down does not fail the save, and the revision still goes up.
            EXPECT_EQ(properties.revision, 1u);
            if (c.stamped) {
                EXPECT_EQ(properties.modified, c.modified);
                EXPECT_EQ(properties.created, dated ? before.created : std::string(c.modified));
            } else {
                EXPECT_EQ(properties.modified, before.modified);
                EXPECT_EQ(properties.created, before.created);
            }
            auto opened = open_docx(*bytes, "a.docx");
            ASSERT_TRUE(opened) << opened.error().text();
            EXPECT_EQ(opened->state.document.properties, properties);
        }
    }
}

TEST(SaveStamps, UnreadablePackagesAreRefused) {
    // These bytes start like a zip but hold no archive, so opening them must give an error with
    // this prefix instead of a state.
    const std::vector<std::uint8_t> junk = {'P', 'K', 1, 2};
    auto opened = open_docx(junk, "x.docx");
    ASSERT_FALSE(opened);
    EXPECT_TRUE(opened.error().text().starts_with("cannot read .docx: ")) << opened.error().text();
}

TEST(EditingUser, NamesAreTrimmedAndInitialsDerived) {
    struct Case {
        std::string_view name;
        std::optional<std::string_view> initials;
        std::optional<EditingUser> user;
    };
    // Outer blanks go, inner ones stay. Derived initials are the upper-case first letters of at
    // most three words, so four words starting a, b, c and d give ABC, and a sharp s gives the two
    // letters SS. Blank initials count as none given; others are trimmed but keep their case. A
    // blank name means no user, even with initials.
    const Case cases[] = {
        {"  anna bel   cora dee ", std::nullopt, EditingUser{"anna bel   cora dee", "ABC"}},
        {"Ann Lee", "  ", EditingUser{"Ann Lee", "AL"}},
        {"Ann Lee", " al ", EditingUser{"Ann Lee", "al"}},
        {"\u00dfara", std::nullopt, EditingUser{"\u00dfara", "SS"}},
        {" \t ", "AB", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = new_doc_state();
        // A user is already in place, so the blank name has to clear it, not merely leave it
        // unset.
        state.user = EditingUser{"Old", "O"};
        set_user(state, c.name, c.initials);
        EXPECT_EQ(state.user, c.user);
    }
}

TEST(ListLabels, EveryParagraphIsLentItsLabelAndGivesItBack) {
    DocState state = fixtures::load(fixtures::rich_document());
    state.list_labels = {{1, "1."}, {13, "a)"}, {21, "\u2022"}, {40, "i."}};
    const model::Document before = state.document;
    // Filled when the labels are lent and passed on to the call that takes them back, so the two
    // calls belong together as a pair.
    std::vector<std::optional<std::string>> held;
    lend_list_labels(state, held);
    std::unordered_map<std::uint64_t, std::string> seen;
    for (const auto& story : model::stories(state.document))
        model::walk_blocks(story, model::TextBoxes::enter, [&](const model::Block& block) {
            if (const auto* paragraph = std::get_if<model::Paragraph>(&block);
                paragraph && paragraph->listLabel)
                seen[paragraph->id] = *paragraph->listLabel;
            return true;
        });
    // Comparing whole maps catches a label that reached no paragraph as well as one that reached
    // the wrong paragraph. The walk enters text boxes, so paragraphs inside them are counted too.
    EXPECT_EQ(seen, state.list_labels);
    take_back_list_labels(state, held);
    // A lent label is part of the paragraph, so one left behind would make the document differ
    // from the copy.
    EXPECT_EQ(state.document, before);
}

} // namespace
} // namespace fennory::write
