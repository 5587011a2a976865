// Sections, notes, comments and document properties.

#include "fennory/model/records/doc_properties.hpp"
#include "fennory/model/records/notes.hpp"
#include "fennory/model/records/sections.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

TEST(Columns, FromCountAndDefaultTest) {
    // A count of 0 is treated as 1, so there is no layout without columns, and that single column
    // is the default layout.
    EXPECT_EQ(columns_from_count(0), columns_from_count(1));
    EXPECT_TRUE(is_default_columns(columns_from_count(0)));
    EXPECT_FALSE(is_default_columns(columns_from_count(3)));
    EXPECT_EQ(columns_from_count(3).count, 3);
    EXPECT_TRUE(columns_from_count(3).equal);

    // Each of the four records departs from the single-column default in one member. The count is
    // 1 throughout, so a test that looked only at the count would wrongly accept them all.
    Columns separator = columns_from_count(1);
    separator.separator = true;
    Columns unequal = columns_from_count(1);
    unequal.equal = false;
    Columns spaced = columns_from_count(1);
    spaced.spacing = 720;
    Columns widths = columns_from_count(1);
    widths.widths.push_back(ColumnWidth{1000, 200});
    for (const Columns* columns : {&separator, &unequal, &spaced, &widths})
        EXPECT_FALSE(is_default_columns(*columns));
}

// The page setup is taken over whole, including its header text. That text does not turn into a
// header story: the section's own headers and footers start empty.
TEST(NewSection, StartsOnANewPageWithNothingOfItsOwn) {
    PageSetup page;
    page.width = 11906;
    page.height = 16838;
    page.headerText = "head";
    const Section section = new_section(7, page);
    EXPECT_EQ(section.id, 7u);
    EXPECT_EQ(section.page, page);
    EXPECT_EQ(section.kind, SectionKind::nextPage);
    EXPECT_TRUE(header_footer_set_is_empty(section.headers));
    EXPECT_TRUE(header_footer_set_is_empty(section.footers));
    EXPECT_TRUE(is_default_columns(section.columns));
    EXPECT_FALSE(section.titlePage);
    // The four members are joined into one condition, so a single one that is set is enough to
    // fail.
    EXPECT_FALSE(section.pageNumberStart || section.pageNumberFormat || section.footnoteNumbering ||
                 section.endnoteNumbering);

    HeaderFooterSet even_only;
    // The even story is present but has no blocks. Emptiness is decided by presence and not by
    // content.
    even_only.even = BlockList{};
    EXPECT_FALSE(header_footer_set_is_empty(even_only)) << "an empty story is still a story";
}

TEST(NoteNumbering, EmptyOnlyWithoutFormatStartOrRestart) {
    EXPECT_TRUE(note_numbering_is_empty(NoteNumbering{}));
    // One record for each of the three members, each with only that member set, so a member the
    // check overlooked would show.
    NoteNumbering each_page;
    each_page.restart = NoteRestart::eachPage;
    NoteNumbering started;
    started.start = 1;
    NoteNumbering formatted;
    formatted.format = NumberFormat::lowerRoman;
    for (const NoteNumbering* numbering : {&each_page, &started, &formatted})
        EXPECT_FALSE(note_numbering_is_empty(*numbering));
}

TEST(NoteSeparators, EmptyWhenAllAreLines) {
    EXPECT_TRUE(note_separators_is_empty(NoteSeparators{}));
    NoteSeparators text;
    // One separator given as text is enough, even though the others keep their defaults.
    text.endnote = TextSeparator{"---"};
    EXPECT_FALSE(note_separators_is_empty(text));
}

// Without a parent the comment is the root of a thread; with one it is a reply to that id.
Comment comment(std::uint32_t id, std::optional<std::uint32_t> parent = std::nullopt) {
    Comment result;
    result.id = id;
    result.parent = parent;
    return result;
}

std::vector<std::uint32_t> ids_of(const std::vector<Comment>& comments) {
    std::vector<std::uint32_t> ids;
    for (const Comment& c : comments)
        ids.push_back(c.id);
    return ids;
}

// The comments are 1, 2 and 5 as roots, 3 as a reply to 1 and 4 as a reply to 2. Removing 1 takes
// 3 with it and leaves 2, 4, 5 in their order. Only the ids of roots have an effect: naming the
// reply 3, or the unknown 9, removes nothing.
TEST(RemoveCommentThreads, RemovesRootsWithTheirReplies) {
    struct Case {
        std::unordered_set<std::uint32_t> threads;
        std::vector<std::uint32_t> remaining;
    };
    const Case cases[] = {
        {{}, {1, 2, 3, 4, 5}}, {{1}, {2, 4, 5}},       {{2}, {1, 3, 5}},
        {{1, 2}, {5}},         {{3}, {1, 2, 3, 4, 5}}, {{9}, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        // The list is built again for each case because the removal edits it in place.
        std::vector<Comment> comments = {comment(1), comment(2), comment(3, 1), comment(4, 2),
                                         comment(5)};
        remove_comment_threads(comments, c.threads);
        EXPECT_EQ(ids_of(comments), c.remaining);
    }
    std::vector<Comment> none;
    remove_comment_threads(none, {1});
    EXPECT_TRUE(none.empty());
}

// The lookup uses property names that are not always the names of the members: "LastSavedBy" reads
// lastModifiedBy and "Comments" reads description, while the name "description" finds nothing.
// Case is ignored but spaces are not, so " company" has no match. The creation date is set and
// still gives null, and so does a title that was never set.
TEST(DocPropertyText, LooksNamesUpIgnoringAsciiCase) {
    CoreProperties properties;
    properties.company = "Acme";
    properties.lastModifiedBy = "Eve";
    properties.description = "About";
    properties.created = "2024-01-01T00:00:00Z";
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"Company", "Acme"},   {"COMPANY", "Acme"},      {"company", "Acme"},
        {" company", nullptr}, {"Manager", nullptr},     {"LastSavedBy", "Eve"},
        {"Comments", "About"}, {"description", nullptr}, {"created", nullptr},
        {"title", nullptr},
    };
    for (const Case& c : cases) {
        const std::string* text = doc_property_text(properties, c.name);
        // Null is an expected answer here, so it has its own branch. The other branch replaces an
        // unexpected null with "(none)", which gives a readable failure instead of a null
        // dereference.
        if (c.expected == nullptr)
            EXPECT_EQ(text, nullptr) << c.name;
        else
            EXPECT_EQ(text != nullptr ? *text : "(none)", c.expected) << c.name;
    }
}

TEST(MergeCoreProperties, SetsClearsAndKeeps) {
    CoreProperties target;
    target.title = "Old";
    target.author = "Ann";
    target.revision = 2;
    target.pages = 9;

    CoreProperties blank_title;
    // A title made only of spaces clears the stored one, whereas an unset title keeps it. This is
    // how a patch can remove a value.
    blank_title.title = "   ";
    CoreProperties spaced;
    // Spaces around a word are kept as they are; blankness is tested, but the text is not trimmed.
    spaced.subject = " word ";
    CoreProperties revision;
    revision.revision = 4;

    // Each step starts from a fresh copy of target, so no merge builds on the result of the one
    // before.
    CoreProperties merged = target;
    merge_core_properties(merged, blank_title);
    EXPECT_EQ(merged.title, std::nullopt);
    EXPECT_EQ(merged.author, "Ann");

    merged = target;
    merge_core_properties(merged, spaced);
    EXPECT_EQ(merged.subject, " word ");

    merged = target;
    merge_core_properties(merged, revision);
    CoreProperties expected = target;
    // Only the revision changes, from 2 to 4. Comparing whole records also proves that title,
    // author and the page count of 9 are kept.
    expected.revision = 4;
    EXPECT_EQ(merged, expected);

    merged = target;
    merge_core_properties(merged, CoreProperties{});
    EXPECT_EQ(merged, target);
}

TEST(CorePropertiesIsEmpty, AnySetMemberCounts) {
    EXPECT_TRUE(core_properties_is_empty(CoreProperties{}));
    CoreProperties pages;
    // A number counts as a set member just as a text does.
    pages.pages = 1;
    CoreProperties empty_title;
    empty_title.title = "";
    EXPECT_FALSE(core_properties_is_empty(pages));
    EXPECT_FALSE(core_properties_is_empty(empty_title));
}

} // namespace
} // namespace fennory::model
