// The whole document's JSON: the record's defaults and media, the faults
// that keep a read document out of the model, the writer's form, and round
// trips of generated documents on both reading paths, checked by Node too.

#include "fennory/model.hpp"
#include "fennory/model/testing/random_document.hpp"
#include "json_cases.hpp"

#include "json/node_round_trip.hpp"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace fennory::model {
namespace {

using fixtures::random_document;
using fixtures::Size;

// Reads the text on both paths; the error texts, the text one with its position.
struct BothPaths {
    std::expected<DocumentData, json::Error> text;
    std::expected<DocumentData, json::Error> value;
};

// A failed buffering becomes the value path's error, so both results can be inspected. The check
// is an EXPECT because gtest's ASSERT macros return without a value and cannot stand in a function
// that returns one.
BothPaths read_both(std::string_view input) {
    auto buffered = json::parse_buffered(input);
    EXPECT_TRUE(buffered) << input;
    return {json::read_json<DocumentData>(input),
            buffered ? json::read_value<DocumentData>(buffered->root())
                     : std::unexpected(buffered.error())};
}

TEST(DocumentDataJson, EveryMemberMayBeLeftOut) {
    // The empty array reads like the empty object since no member is required, and an unknown
    // member is skipped together with its nested content.
    for (std::string_view input : {"{}", "[]", R"({"unknown":{"a":[1,2]}})"}) {
        SCOPED_TRACE(input);
        const BothPaths read = read_both(input);
        ASSERT_TRUE(read.text && read.value);
        EXPECT_EQ(*read.text, DocumentData{});
        EXPECT_EQ(*read.value, DocumentData{});
        // Comparing with a default record would pass whatever the defaults are; these numbers pin
        // them.
        EXPECT_EQ(read.text->page.width, 11906);
        EXPECT_EQ(read.text->page.margins.header, 708);
        EXPECT_EQ(read.text->separators, NoteSeparators{});
    }
}

TEST(DocumentDataJson, RefusedInputsGiveTheirMessage) {
    struct Case {
        std::string_view input;
        // Holds the message with its position. The value path has no text to point into, so its
        // message is compared with the position taken off.
        std::string_view from_text;
    };
    // Ids are checked once the whole record is read, so their errors point at the end of the
    // input: the first id case is 63 characters long and reports column 63. The bound 2^53 is
    // 9007199254740992 and is itself refused; up to one less, a JavaScript number holds each
    // integer exactly. In the last case the notes come first in the text, yet the body's id is the
    // one reported.
    const Case cases[] = {
        {R"({"styles":null})",
         "invalid type: null, expected struct StyleSheet at line 1 column 14"},
        {R"({"body":null})", "invalid type: null, expected a sequence at line 1 column 12"},
        {R"({"body":[],"body":[]})", "duplicate field `body` at line 1 column 17"},
        {R"({"media":[{"id":7,"data":"QQ=="}]})",
         "missing field `contentType` at line 1 column 32"},
        {R"({"media":[{"id":7,"contentType":"image/png","data":"QQ"}]})",
         "base64 length 2 is not a multiple of 4 at line 1 column 55"},
        {"\"x\"", "invalid type: string \"x\", expected struct DocumentData at line 1 column 3"},
        {R"({"body":[{"kind":"paragraph","value":{"id":9007199254740992}}]})",
         "block id 9007199254740992 is too large: ids must stay below 2^53 at line 1 column 63"},
        {R"({"notes":[{"id":2,"kind":"foot","blocks":[{"kind":"table","value":{"id":1,"rows":[{"id":2,"cells":[{"id":9007199254740993,"blocks":[]}]}]}}]}]})",
         "cell id 9007199254740993 is too large: ids must stay below 2^53 at line 1 column 143"},
        {R"({"body":[{"kind":"paragraph","value":{"id":1,"inlines":[{"kind":"drawing","value":{"id":2,"kind":"group","width":1,"height":1,"preset":"rect","children":[{"id":18014398509481984,"width":1,"height":1,"preset":"rect"}]}}]}}]})",
         "drawing id 18014398509481984 is too large: ids must stay below 2^53 at line 1 column "
         "223"},
        // Every kind of id is checked, in whichever story it stands, and the
        // first in the order of the stories is told (the body before notes).
        {R"({"body":[{"kind":"table","value":{"id":9007199254740992,"rows":[]}}]})",
         "block id 9007199254740992 is too large: ids must stay below 2^53 at line 1 column 69"},
        {R"({"comments":[{"id":1,"author":"A","content":[{"kind":"table","value":{"id":1,"rows":[{"id":9007199254740994,"cells":[]}]}}]}]})",
         "row id 9007199254740994 is too large: ids must stay below 2^53 at line 1 column 126"},
        {R"({"body":[{"kind":"toc","value":{"id":9007199254740995,"fromLevel":1,"toLevel":3}}]})",
         "block id 9007199254740995 is too large: ids must stay below 2^53 at line 1 column 83"},
        {R"({"notes":[{"id":2,"kind":"foot","blocks":[{"kind":"paragraph","value":{"id":9007199254740996}}]}],"body":[{"kind":"paragraph","value":{"id":9007199254740997}}]})",
         "block id 9007199254740997 is too large: ids must stay below 2^53 at line 1 column 160"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const BothPaths read = read_both(c.input);
        // Both must have failed before error() is called, which is undefined on an expected that
        // holds a value.
        ASSERT_FALSE(read.text);
        ASSERT_FALSE(read.value);
        EXPECT_EQ(read.text.error().text(), c.from_text);
        EXPECT_EQ(read.value.error().text(), fixtures::without_position(c.from_text));
        // Reading to a settled document checks the ids in settling's own
        // walk, and tells the same fault.
        const auto settled = read_document_json(c.input);
        ASSERT_FALSE(settled);
        EXPECT_EQ(settled.error().text(), c.from_text);
        const auto buffered = json::parse_buffered(c.input);
        ASSERT_TRUE(buffered);
        // The buffered route to a settled document is checked as well, so four entry points agree
        // on the fault.
        const auto settled_value = read_document_value(buffered->root());
        ASSERT_FALSE(settled_value);
        EXPECT_EQ(settled_value.error().text(), fixtures::without_position(c.from_text));
    }
    // The largest id the page holds is accepted.
    EXPECT_TRUE(
        read_both(R"({"body":[{"kind":"paragraph","value":{"id":9007199254740991}}]})").text);
}

TEST(DocumentDataJson, MediaEntriesBuildTheStore) {
    // The second entry uses the array form, and the third repeats its id 9 with another type and
    // empty data.
    const BothPaths read = read_both(
        R"({"media":[{"id":7,"contentType":"image/png","data":"QQ=="},[9,"image/gif","QUI="],{"id":9,"contentType":"image/bmp","data":""}]})");
    ASSERT_TRUE(read.text && read.value);
    EXPECT_EQ(read.text->media, read.value->media);
    // Copied because the insertion below changes the store, and the result read is const.
    DocumentData data = *read.text;
    const auto* seven = core::media_get(data.media, 7);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->contentType, "image/png");
    EXPECT_EQ(seven->data, std::vector<std::uint8_t>{65});
    ASSERT_NE(core::media_get(data.media, 9), nullptr);
    EXPECT_EQ(core::media_get(data.media, 9)->contentType, "image/bmp") << "the later entry wins";
    // The highest id read is 9, so the next insertion gets 10 and cannot replace an entry that was
    // read.
    EXPECT_EQ(core::media_insert(data.media, "image/png", {1, 2, 3}), 10u);
}

TEST(DocumentDataJson, NestingIsBoundedByTheJsonDepthLimit) {
    // Tables in table cells, `levels` deep, around one paragraph.
    const auto nested = [](std::size_t levels) {
        // Each round wraps the text so far in a table, a row and a cell, which opens seven more
        // brackets. With two for the document and two for the paragraph, 10 levels reach 74 open
        // brackets and 20 levels reach 144; the first must read and the second must not.
        std::string blocks = R"({"kind":"paragraph","value":{"id":1}})";
        for (std::size_t i = 0; i < levels; ++i)
            blocks =
                R"({"kind":"table","value":{"id":3,"rows":[{"id":4,"cells":[{"id":2,"blocks":[)" +
                blocks + "]}]}]}}";
        return R"({"body":[)" + blocks + "]}";
    };
    const BothPaths fits = read_both(nested(10));
    ASSERT_TRUE(fits.text && fits.value);
    // The depth counts the tables around the paragraph, not the JSON brackets.
    EXPECT_EQ(nesting_depth(fits.text->body), 10u);
    // Far below the model's own limit, so a document that reads nests
    // within it.
    const std::string deep = nested(20);
    const auto refused = json::read_json<DocumentData>(deep);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().text().find("recursion limit exceeded"), std::string::npos)
        << refused.error().text();
    EXPECT_FALSE(read_document_json(deep));
    // Shows that the refusal above comes from the JSON limit: 20 levels would still be within the
    // model's own.
    EXPECT_LT(20u, max_nesting_depth);
}

TEST(DocumentJson, WriterOrderAndLeftOutMembers) {
    Document document = new_document();
    // Styles and sections are emptied to get the shortest output. Body, styles, numbering, page
    // and media are still written, while the sections and the other empty parts vanish.
    document.styles = StyleSheet{};
    document.sections.clear();
    std::string out;
    write_document_json(document, out);
    EXPECT_EQ(
        out,
        R"({"body":[{"kind":"paragraph","value":{"id":1,"inlines":[]}}],"styles":{"defaults":{},"styles":[]},)"
        R"("numbering":{"defs":[]},"page":{"width":11906,"height":16838,"margins":{"top":1440,"right":1440,"bottom":1440,"left":1440,"header":708,"footer":708},"orientation":"portrait"},)"
        R"("media":[]})");

    document.notes.push_back(Note{.id = 2, .kind = NoteKind::end});
    document.people.push_back(Person{.author = "Ann"});
    document.separators.endnote = TextSeparator{"--"};
    document.properties.title = "T";
    document.settings.autoHyphenation = true;
    ASSERT_TRUE(core::media_insert(document.media, "image/png", {65}));
    out.clear();
    write_document_json(document, out);
    // The part before the notes was compared above. If the notes were not written, find would give
    // npos and substr would throw, failing the test. Only the members set here appear: the
    // separators hold an endnote but no footnote.
    const std::string_view tail = std::string_view(out).substr(out.find(R"(,"notes")"));
    EXPECT_EQ(tail, R"(,"notes":[{"id":2,"kind":"end","blocks":[]}],"people":[{"author":"Ann"}],)"
                    R"("separators":{"endnote":{"kind":"text","value":{"text":"--"}}},)"
                    R"("media":[{"id":1,"contentType":"image/png","data":"QQ=="}],)"
                    R"("properties":{"title":"T"},"settings":{"autoHyphenation":true}})");
}

TEST(DocumentJson, ReadingGivesASettledDocument) {
    // Repeated ids, a table without a last paragraph, no sections.
    auto document = read_document_json(
        R"({"body":[{"kind":"paragraph","value":{"id":4}},{"kind":"paragraph","value":{"id":4}},{"kind":"table","value":{"id":5,"rows":[{"id":6,"cells":[{"id":7,"blocks":[]}]}]}}]})");
    ASSERT_TRUE(document) << document.error().text();
    // Settling twice must change nothing, which shows that reading has already done the whole
    // work.
    Document again = *document;
    finish_document(again);
    EXPECT_EQ(again, *document);
    // One section is supplied where the input had none.
    EXPECT_EQ(document->sections.size(), 1u);
    // Both paragraphs came in with id 4, so one of them must have received a new id.
    EXPECT_NE(block_id(document->body[0]), block_id(document->body[1]));
    // The input ended in a table; a settled body ends in a paragraph.
    EXPECT_TRUE(std::holds_alternative<Paragraph>(document->body.back()));
    // The largest id in the input is 7, so the counter must lie above it or a later block would
    // repeat an id in use.
    EXPECT_GT(document->nextBlockId, 7u);

    // The first object is complete on its own; the second one, starting at column 4, is the fault.
    EXPECT_EQ(read_document_json("{} {}").error().text(), "trailing characters at line 1 column 4");
}

// Writes the document and reads it back on both paths.
void check_document_round_trip(const Document& document, std::uint64_t seed) {
    std::string text;
    write_document_json(document, text);
    auto from_text = read_document_json(text);
    // An ASSERT leaves only this helper, so the loops that call it go on with the next seed. The
    // seed in the message is what regenerates the document.
    ASSERT_TRUE(from_text) << seed << ": " << from_text.error().text();
    EXPECT_TRUE(*from_text == document) << seed;
    auto buffered = json::parse_buffered(text);
    ASSERT_TRUE(buffered) << seed << ": " << buffered.error().text();
    auto from_value = read_document_value(buffered->root());
    ASSERT_TRUE(from_value) << seed << ": " << from_value.error().text();
    EXPECT_TRUE(*from_value == document) << seed;
}

TEST(DocumentJson, GeneratedDocumentsReadBackEqual) {
    // Many documents of the default size and a few large ones, since each is written once and read
    // twice.
    for (std::uint64_t seed = 1; seed <= 2000; ++seed)
        check_document_round_trip(random_document(seed), seed);
    for (std::uint64_t seed = 1; seed <= 10; ++seed)
        check_document_round_trip(random_document(seed, Size::large), seed);
}

TEST(DocumentJson, GeneratedDocumentsHoldEveryKind) {
    // Collects the variant indexes and drawing kinds met over the seeds, so no single document has
    // to hold them all.
    std::set<std::size_t> blocks, inlines, drawings;
    bool sections = false, notes = false, comments = false, media = false;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        const Document document = random_document(seed, Size::medium);
        // A settled document has a section even when none was given, so only a second one shows
        // that the generator makes them.
        sections = sections || document.sections.size() > 1;
        notes = notes || !document.notes.empty();
        comments = comments || !document.comments.empty();
        media = media || !core::sorted_media_ids(document.media).empty();
        walk_document_blocks(document, TextBoxes::enter, [&](const Block& block) {
            blocks.insert(block.index());
            if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
                for (const Inline& item : paragraph->inlines) {
                    inlines.insert(item.index());
                    // Goes through the drawing's whole tree, so that kinds found only inside a
                    // group are counted too.
                    if (const auto* drawing = std::get_if<Box<Drawing>>(&item))
                        for (const Drawing* each : collect_drawing_tree(**drawing))
                            drawings.insert(static_cast<std::size_t>(each->kind));
                }
            }
            return true;
        });
    }
    // The expected counts come from the types themselves. A kind added to the model but not to the
    // generator fails here, instead of passing through the round trips untested.
    EXPECT_EQ(blocks.size(), std::variant_size_v<Block::variant>);
    EXPECT_EQ(inlines.size(), std::variant_size_v<Inline>);
    EXPECT_EQ(drawings.size(), json::names_of<DrawingKind>.size());
    EXPECT_TRUE(sections && notes && comments && media);
}

// Node reads every document's JSON and writes it again; both give the same text.
TEST(DocumentJson, NodeParsesTheWrittenDocuments) {
    // The texts are gathered first so that one call hands the whole batch to Node.
    std::vector<std::string> written;
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        std::string text;
        write_document_json(random_document(seed, Size::medium), text);
        written.push_back(std::move(text));
    }
    const std::vector<std::string> theirs = fixtures::through_node(written);
    // Bounded by both lengths, so neither list is read past its end.
    for (std::size_t index = 0; index < theirs.size() && index < written.size(); ++index) {
        auto read_theirs = read_document_json(theirs[index]);
        auto ours = read_document_json(written[index]);
        ASSERT_TRUE(read_theirs) << read_theirs.error().text();
        ASSERT_TRUE(ours);
        // Compares the documents read back, not the texts: a number or an escape that Node spells
        // differently passes as long as it reads as the same value.
        EXPECT_TRUE(*read_theirs == *ours) << index;
    }
}

} // namespace
} // namespace fennory::model
