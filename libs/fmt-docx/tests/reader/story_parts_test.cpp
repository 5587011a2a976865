// Footnotes, endnotes, separators, comments with threads, people.

#include "reader/docx_fixture.hpp"

#include <fennory/docx/writer.hpp>
#include <gtest/gtest.h>

namespace fennory::docx {
namespace {

using fixtures::para;
using fixtures::run;

// Builds small packages whose footnotes, endnotes, comments and people parts are written out as
// XML, reads them, and checks the resulting model. The helpers produce the XML fragments; a
// PackageBuilder takes the body first, gets its side parts through add_related, and is then read.
// The body and the side parts meet only through the ids in those strings, so a changed id has to
// change on both sides. Two of the tests also write the model out and read it again, to show that
// what was read survives a save.
constexpr std::string_view footnotes_type =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml";
constexpr std::string_view endnotes_type =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.endnotes+xml";
constexpr std::string_view comments_type =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.comments+xml";
constexpr std::string_view extended_type =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.commentsExtended+xml";
constexpr std::string_view people_type =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.people+xml";

// The id is pasted in as text, so a test can name a note that does not exist, such as "9" above a
// part that stops at 3.
std::string footnote_ref(std::string_view id) {
    return R"(<w:r><w:footnoteReference w:id=")" + std::string(id) + R"("/></w:r>)";
}

// The kind serves as element name in both tags, and content must already be block XML. For
// example, note("footnote", "1", X) gives a w:footnote element with w:id 1 around X.
std::string note(std::string_view kind, std::string_view id, std::string_view content,
                 std::string_view type = "") {
    std::string xml = "<w:" + std::string(kind) + R"( w:id=")" + std::string(id) + '"';
    // An ordinary note has no w:type at all. The type, not the id, sets separators apart: id 0 is
    // a separator in one test and a plain note in another.
    if (!type.empty()) xml += R"( w:type=")" + std::string(type) + '"';
    return xml + ">" + std::string(content) + "</w:" + std::string(kind) + ">";
}

// These take ids -1 and 0, so notes placed beside them start at 1. Their content reads back as a
// default NoteSeparators, with no warning.
const std::string usual_separators =
    note("footnote", "-1", para(R"(<w:r><w:separator/></w:r>)"), "separator") +
    note("footnote", "0", para(R"(<w:r><w:continuationSeparator/></w:r>)"),
         "continuationSeparator");

// Repeats are kept and nothing is sorted, so a comparison with this list checks order and number
// of references, not just which ids occur.
std::vector<std::uint32_t> reference_ids(const model::Paragraph& paragraph) {
    std::vector<std::uint32_t> ids;
    for (const auto* ref : fixtures::inlines_of<model::NoteRef>(paragraph))
        ids.push_back(ref->id);
    return ids;
}

// The part holds four footnote elements, but the two separators must not show up among the notes,
// which leaves a count of 2.
TEST(StoryPartsTieReferencesToNotes, UsualSeparatorsAndTwoNotes) {
    fixtures::PackageBuilder builder(para(run("a") + footnote_ref("1") + footnote_ref("2")));
    builder.add_related(
        "rId1", "footnotes", "/word/footnotes.xml", footnotes_type,
        fixtures::xml_part("w:footnotes", usual_separators +
                                              note("footnote", "1", para(run("one"))) +
                                              note("footnote", "2", para(run("two")))));
    const auto read = builder.read();
    ASSERT_EQ(read.document.notes.size(), 2u);
    EXPECT_EQ(read.document.notes[0].id, 1u);
    EXPECT_EQ(fixtures::inline_text(fixtures::paragraph_at(read.document.notes[1].blocks, 0)),
              "two");
    EXPECT_EQ(reference_ids(fixtures::paragraph_at(read.document.body, 0)),
              (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(read.document.separators, model::NoteSeparators{});
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(read.warnings.empty()) << read.warnings.front().text;
}

// References with the same id pair with notes of that id in order: the first "3" goes to "first"
// and keeps 3, the next goes to "second", which gets a new id.
TEST(StoryPartsTieReferencesToNotes, RepeatedAndUnusableIdsGetFreshOnesAndKeepTheirReferences) {
    // Two footnotes with id 3, one with id 0, an endnote sharing id 1 with a
    // footnote: every note keeps its own reference.
    fixtures::PackageBuilder builder(para(
        footnote_ref("3") + footnote_ref("3") + footnote_ref("0") + footnote_ref("1") +
        R"(<w:r><w:endnoteReference w:id="1"/></w:r>)" + footnote_ref("9") + footnote_ref("9")));
    builder.add_related(
        "rId1", "footnotes", "/word/footnotes.xml", footnotes_type,
        fixtures::xml_part("w:footnotes", note("footnote", "3", para(run("first"))) +
                                              note("footnote", "3", para(run("second"))) +
                                              note("footnote", "0", para(run("zero"))) +
                                              note("footnote", "1", para(run("f1"))) +
                                              note("footnote", "-5", para(run("neg")))));
    builder.add_related("rId2", "endnotes", "/word/endnotes.xml", endnotes_type,
                        fixtures::xml_part("w:endnotes", note("endnote", "1", para(run("e1")))));
    const auto read = builder.read();
    std::map<std::string, std::uint32_t> id_of;
    for (const auto& n : read.document.notes)
        id_of[fixtures::inline_text(fixtures::paragraph_at(n.blocks, 0))] = n.id;
    // The map is keyed by note text, so the texts in this test must differ. This check also has to
    // come before the lookups below, since operator[] would quietly add a missing text with id 0.
    ASSERT_EQ(id_of.size(), 6u);
    EXPECT_EQ(id_of["first"], 3u);
    EXPECT_EQ(id_of["f1"], 1u);
    std::set<std::uint32_t> distinct;
    for (const auto& [text, id] : id_of)
        distinct.insert(id);
    EXPECT_EQ(distinct.size(), 6u) << "footnotes and endnotes share one id space";
    // Seven references go in and five come out. The fresh ids are taken from the map instead of
    // being spelled out, so the test does not fix which numbers the reader picks, only that
    // reference and note agree.
    EXPECT_EQ(reference_ids(fixtures::paragraph_at(read.document.body, 0)),
              (std::vector<std::uint32_t>{3, id_of["second"], id_of["zero"], 1, id_of["e1"]}));
    // Both references to the missing footnote 9 go, with one warning.
    EXPECT_EQ(fixtures::warning_codes(read.warnings),
              std::vector<std::string>{"docx.notes.orphanReferences"});
    // The count is 1 although id 9 is referenced twice.
    EXPECT_EQ(read.warnings[0].count, 1u);
    // The notes stay in reading order, as a save writes them, so the saved
    // document reads back with its notes and block ids as they were.
    std::vector<std::string> order;
    for (const auto& n : read.document.notes)
        order.push_back(fixtures::inline_text(fixtures::paragraph_at(n.blocks, 0)));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "zero", "f1", "neg", "e1"}));
    // The remainder from the first read goes back into the save together with the document.
    const auto again = read_docx(write_docx(read.document, read.remainder).value());
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->document == read.document);
}

// Separators with their own text become a TextSeparator whose paragraphs are joined by a newline:
// "***" and "x" give "***\nx", and the empty paragraph at the end adds nothing. The
// continuationNotice entry is neither an ordinary note nor a cause for shifting the others, so
// "one" and "two" are still notes 0 and 1.
TEST(StoryPartsTieReferencesToNotes, TextSeparatorsAndMarksAfterANote) {
    fixtures::PackageBuilder builder(para(footnote_ref("1") + footnote_ref("2")));
    builder.add_related(
        "rId1", "footnotes", "/word/footnotes.xml", footnotes_type,
        fixtures::xml_part(
            "w:footnotes",
            note("footnote", "-1", para(run("***")) + para(run("x")) + "<w:p/>", "separator") +
                note("footnote", "0", para(run("cont")), "continuationSeparator") +
                note("footnote", "5", para(run("skip")), "continuationNotice") +
                note("footnote", "1",
                     para(run("one")) +
                         R"(<w:bookmarkStart w:id="4" w:name="bm"/><w:bookmarkEnd w:id="4"/>)") +
                note("footnote", "2", para(run("two")))));
    const auto read = builder.read();
    EXPECT_EQ(read.document.separators.footnote,
              model::NoteSeparator(model::TextSeparator{"***\nx"}));
    EXPECT_EQ(read.document.separators.footnoteContinuation,
              model::NoteSeparator(model::TextSeparator{"cont"}));
    ASSERT_EQ(read.document.notes.size(), 2u);
    // A mark after a note's last paragraph stays in that note.
    EXPECT_EQ(fixtures::inline_text(fixtures::paragraph_at(read.document.notes[0].blocks, 0)),
              "one[]");
    EXPECT_EQ(fixtures::inline_text(fixtures::paragraph_at(read.document.notes[1].blocks, 0)),
              "two");
}

// The paraId sits on the comment's paragraph, and it is this value, not w:id, that the
// commentsExtended part uses to link replies. Whatever is passed as extra lands inside the start
// tag right after w:date, so it needs its own leading space.
std::string comment(std::string_view id, std::string_view para_id, std::string_view text,
                    std::string_view extra = "") {
    return R"(<w:comment w:id=")" + std::string(id) +
           R"(" w:author="Ann" w:initials="A" w:date="2024-01-02T03:04:05Z")" + std::string(extra) +
           R"(><w:p w14:paraId=")" + std::string(para_id) + R"(">)" + run(text) +
           "</w:p></w:comment>";
}

// Threads are joined by paraId without regard to letter case: "aa01" here is "AA01" in the
// extended part, and "AA02" is "aa02". Only the reply, comment 2, is marked done, yet its root
// must come out resolved too. The comment that names itself as parent and the one without an id
// are there to show that neither raises a warning.
TEST(StoryPartsReadComments, ThreadsResolveAsAWhole) {
    const std::string marks = R"(<w:commentRangeStart w:id="1"/>)" + run("text") +
                              R"(<w:commentRangeEnd w:id="1"/>)" +
                              R"(<w:r><w:commentReference w:id="1"/></w:r>)";
    fixtures::PackageBuilder builder(para(marks));
    builder.add_related(
        "rId1", "comments", "/word/comments.xml", comments_type,
        fixtures::xml_part("w:comments", comment("1", "aa01", "root") +
                                             comment("2", "AA02", "reply") +
                                             comment("3", "AA03", "self") +
                                             R"(<w:comment w:author="x"><w:p/></w:comment>)"));
    builder.add_related(
        "rId2", "commentsExtended", "/word/commentsExtended.xml", extended_type,
        fixtures::xml_part(
            "w15:commentsEx",
            R"(<w15:commentEx w15:paraId="AA01"/>)"
            R"(<w15:commentEx w15:paraId="aa02" w15:paraIdParent="AA01" w15:done="1"/>)"
            R"(<w15:commentEx w15:paraId="AA03" w15:paraIdParent="AA03"/>)"));
    builder.add_related(
        "rId3", "people", "/word/people.xml", people_type,
        fixtures::xml_part(
            "w15:people",
            R"(<w15:person w15:author="Ann"><w15:presenceInfo w15:providerId="AD" w15:userId="u1"/></w15:person>)"
            R"(<w15:person w15:author="Bo"/><w15:person/>)"));
    const auto read = builder.read();
    const auto& comments = read.document.comments;
    // Returns end() for an unknown id, so the assertions on 1 and 2 must stand before the
    // dereferences.
    const auto find = [&](std::uint32_t id) {
        return std::ranges::find(comments, id, &model::Comment::id);
    };
    ASSERT_NE(find(1), comments.end());
    ASSERT_NE(find(2), comments.end());
    EXPECT_EQ(find(1)->author, "Ann");
    EXPECT_EQ(find(1)->date, "2024-01-02T03:04:05Z");
    EXPECT_TRUE(find(1)->resolved) << "a done reply resolves its thread";
    EXPECT_EQ(find(2)->parent, 1u);
    EXPECT_TRUE(find(2)->resolved);
    // Three persons are written and two expected: the one without an author is left out, while Bo,
    // who lacks presence data, stays with both ids empty.
    EXPECT_EQ(read.document.people,
              (std::vector<model::Person>{{.author = "Ann", .providerId = "AD", .userId = "u1"},
                                          {.author = "Bo", .providerId = {}, .userId = {}}}));
    EXPECT_TRUE(read.warnings.empty()) << read.warnings.front().text;
}

TEST(StoryPartsReadComments, DatesOnlyAsTheSaveWritesThem) {
    // nullopt means that the date is dropped while the comment itself stays.
    // "2016-01440T14:35:00Z" is as long as the valid first entry but has a digit where the second
    // hyphen belongs, so a check of length alone would let it through.
    const struct {
        std::string_view date;
        std::optional<std::string> read;
    } cases[] = {
        {"2016-01-04T14:35:00Z", "2016-01-04T14:35:00Z"},
        {"2016-01-04T14:35:00.25+01:00", "2016-01-04T14:35:00.25+01:00"},
        {"2016-01-04T14:35:00", "2016-01-04T14:35:00"},
        {"2016-01440T14:35:00Z", std::nullopt},
        {"2016-01-04", std::nullopt},
        {"yesterday", std::nullopt},
    };
    for (const auto& c : cases) {
        // The range has no commentReference run, and the comment must still be read.
        const std::string marks =
            R"(<w:commentRangeStart w:id="1"/>)" + run("text") + R"(<w:commentRangeEnd w:id="1"/>)";
        fixtures::PackageBuilder builder(para(marks));
        builder.add_related("rId1", "comments", "/word/comments.xml", comments_type,
                            fixtures::xml_part("w:comments", R"(<w:comment w:id="1" w:date=")" +
                                                                 std::string(c.date) + R"(">)" +
                                                                 para(run("c")) + "</w:comment>"));
        const auto read = builder.read();
        ASSERT_EQ(read.document.comments.size(), 1u) << c.date;
        EXPECT_EQ(read.document.comments[0].date, c.read) << c.date;
        const auto saved = write_docx(read.document, read.remainder);
        // A failed ASSERT leaves the whole test, so the dates after it are not tried; the streamed
        // date tells which one stopped it.
        ASSERT_TRUE(saved) << c.date;
        const auto again = read_docx(*saved);
        ASSERT_TRUE(again) << c.date;
        // Covers the dropped dates as well: a comment read without a date must come back without
        // one.
        EXPECT_EQ(again->document.comments, read.document.comments) << c.date;
    }
}

} // namespace
} // namespace fennory::docx
