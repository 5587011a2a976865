/*
 * Tests the clean-up helpers that keep notes, comments and part names consistent. They change the
 * lists handed to them in place, except the hash, which passes its bytes to a callable.
 */
#include "codec_fixtures.hpp"
#include "codecs/upkeep.hpp"

#include <fennory/ooxml.hpp>
#include <gtest/gtest.h>

namespace fennory::docx {
namespace {

using model::NoteKind;
using model::NoteRef;

// The map key is kind plus id. Footnote 3 becomes 1 and keeps its bold property, while footnote 4
// and endnote 3 have no entry and are removed.
TEST(NoteReferenceRemap, MappedTakeNewIdsOthersGo) {
    std::vector<model::Inline> inlines{
        model::Run{.text = "a"},
        NoteRef{.id = 3, .kind = NoteKind::foot, .props = model::RunProperties{.bold = true}},
        model::Run{.text = "b"}, NoteRef{.id = 4, .kind = NoteKind::foot},
        NoteRef{.id = 3, .kind = NoteKind::end}};
    bool changed = false;
    remap_note_reference_ids(inlines, {{{NoteKind::foot, 3}, 1}}, changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(
        inlines,
        (std::vector<model::Inline>{
            model::Run{.text = "a"},
            NoteRef{.id = 1, .kind = NoteKind::foot, .props = model::RunProperties{.bold = true}},
            model::Run{.text = "b"}}));
    std::vector<model::Inline> none;
    bool untouched = false;
    remap_note_reference_ids(none, {}, untouched);
    EXPECT_FALSE(untouched);
}

// The keys name the threads to remove by the id of their first comment. Key 1 takes comment 1 and
// its reply 2. Key 2 is the id of a reply, so it removes nothing.
TEST(CommentPruning, ByThreadKey) {
    const std::vector<model::Comment> comments{{.id = 1}, {.id = 2, .parent = 1}, {.id = 3}};
    auto pruned = comments;
    prune_comments_by_thread(pruned, {1});
    ASSERT_EQ(pruned.size(), 1u);
    EXPECT_EQ(pruned[0].id, 3u);
    pruned = comments;
    prune_comments_by_thread(pruned, {2});
    EXPECT_EQ(pruned, comments);
    prune_comments_by_thread(pruned, {});
    EXPECT_EQ(pruned, comments);
}

TEST(PartNameHash, FoldsAsciiCaseOnly) {
    auto hash_of = [](std::string_view name) {
        std::vector<unsigned char> fed;
        auto hasher = [&](unsigned char byte) { fed.push_back(byte); };
        part_name_hash(name, hasher);
        return fed;
    };
    EXPECT_EQ(hash_of("/word/Document.xml"), hash_of("/word/document.xml"));
    // The two names differ in the UTF-8 bytes of a capital and a small letter outside ASCII, and
    // must stay different.
    EXPECT_NE(hash_of("/word/\xC3\x84.xml"), hash_of("/word/\xC3\xA4.xml"));
    // Even an empty name has to feed a byte, or back() would be undefined. 0xFF does not occur in
    // UTF-8 text.
    EXPECT_EQ(hash_of("").back(), 0xFF);
}

} // namespace
} // namespace fennory::docx
