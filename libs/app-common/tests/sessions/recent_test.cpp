// Through the umbrella header, so that it is known to compile on its own.
#include "temp_dir.hpp"

#include <cmath>
#include <fennory/app.hpp>
#include <gtest/gtest.h>
#include <limits>

namespace fennory::app {
namespace {

using fixtures::TempDir;

// Builds an entry that is told apart by its path; the name is the same throughout and plays no
// part in matching.
RecentEntry at(std::string path, double openedAt = 1) {
    return RecentEntry{.name = "n", .path = std::move(path), .blobId = {}, .openedAt = openedAt};
}

// openedAt rises with the index, so the front entry is the oldest. A merge that sorted by time
// instead of keeping positions would therefore show up.
std::vector<RecentEntry> numbered(int count) {
    std::vector<RecentEntry> list;
    for (int i = 0; i < count; ++i)
        list.push_back(at("/d/" + std::to_string(i) + ".docx", i));
    return list;
}

std::vector<std::string> keys(const std::vector<RecentEntry>& list) {
    std::vector<std::string> out;
    for (const RecentEntry& entry : list)
        out.emplace_back(recent_key(entry));
    return out;
}

TEST(RecentMerge, MovesAKnownKeyToTheFrontAndCutsToTen) {
    // The new entry replaces the old one with the same key, including its time, and the rest keep
    // their order.
    auto moved = merge_recent(numbered(6), at("/d/4.docx", 99));
    EXPECT_EQ(keys(moved), (std::vector<std::string>{"/d/4.docx", "/d/0.docx", "/d/1.docx",
                                                     "/d/2.docx", "/d/3.docx", "/d/5.docx"}));
    EXPECT_EQ(moved.front().openedAt, 99);

    // Ten entries and a new one make eleven; the cut is made at the back, so "/d/9.docx" drops out
    // and "/d/8.docx" becomes the last.
    auto full = merge_recent(numbered(10), at("/new.docx"));
    ASSERT_EQ(full.size(), 10u);
    EXPECT_EQ(full.front().path, "/new.docx");
    EXPECT_EQ(full.back().path, "/d/8.docx");
}

TEST(RecentMerge, EntriesWithoutPathMatchByNameButNeverAPath) {
    const RecentEntry untitled{.name = "a.docx", .path = {}, .blobId = {}, .openedAt = 1};
    // Its path equals the name of the untitled entry, so comparing the bare key texts would merge
    // two different files.
    const RecentEntry named_path{.name = "x", .path = "a.docx", .blobId = {}, .openedAt = 2};
    auto list = merge_recent({untitled, named_path}, untitled);
    EXPECT_EQ(list.size(), 2u);
    // One entry goes in and two come out: the untitled entry has not replaced the one with the
    // equal path.
    list = merge_recent({named_path}, untitled);
    EXPECT_EQ(list.size(), 2u);
}

TEST(RecentFile, WritesNullsAndShortestDoublesAndReadsAnyOrder) {
    TempDir dir;
    ASSERT_TRUE(save_recent_list(
        dir.path(),
        {RecentEntry{.name = "a", .path = {}, .blobId = "b7", .openedAt = 1700000000000}}));
    EXPECT_EQ(read_session_file(dir.path(), "recent.json").value(),
              R"([{"name":"a","path":null,"blobId":"b7","openedAt":1700000000000.0}])");
    ASSERT_TRUE(write_session_file(dir.path(), "recent.json",
                                   R"([{"openedAt":5,"x":[1],"name":"b","blobId":"k"}] )"));
    auto list = load_recent_list(dir.path()).value();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], (RecentEntry{.name = "b", .path = {}, .blobId = "k", .openedAt = 5}));
}

// Text that is not one whole JSON array costs the entire list, but inside a sound array only the
// broken elements are dropped. In the last row "a" has no time, the third element no name and the
// fourth is null, so just "b" is left.
TEST(RecentFile, DamageCostsOnlyWhatIsDamaged) {
    struct Case {
        const char* text;
        std::size_t entries;
    };
    const Case cases[] = {
        {"{}", 0},
        {R"([{"name":"a","openedAt":1},)", 0},
        {"[1,2", 0},
        {R"([{"name":"a","openedAt":1}] x)", 0},
        {R"([{"name":"a"},{"name":"b","openedAt":2},{"openedAt":3},null])", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TempDir dir;
        ASSERT_TRUE(write_session_file(dir.path(), "recent.json", c.text));
        EXPECT_EQ(load_recent_list(dir.path()).value().size(), c.entries);
        // Remembering replaces a damaged file with a sound one.
        auto list = remember_recent(dir.path(), "f.docx", "/f.docx").value();
        // No surviving entry has this path, so the list grows by exactly one.
        EXPECT_EQ(list.size(), c.entries + 1);
        EXPECT_EQ(load_recent_list(dir.path()).value(), list);
    }
}

TEST(RecentFile, ForgetRewritesAndKeepsBlobIds) {
    TempDir dir;
    ASSERT_TRUE(save_recent_list(
        dir.path(),
        {RecentEntry{.name = "a", .path = "/a", .blobId = "k", .openedAt = 1}, at("/b")}));
    auto list = forget_recent(dir.path(), "/b").value();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].blobId, "k");
    // Forgetting an unknown path is no error and returns the list as it was.
    EXPECT_EQ(forget_recent(dir.path(), "/nothing").value(), list);
    EXPECT_EQ(load_recent_list(dir.path()).value(), list);
}

TEST(RecentFile, NonFiniteTimesAreRefusedNotStoredAsNull) {
    TempDir dir;
    // JSON has no number for infinity, and a null in its place would make the entry unreadable
    // later.
    auto saved = save_recent_list(dir.path(), {at("/a", std::numeric_limits<double>::infinity())});
    ASSERT_FALSE(saved);
    EXPECT_TRUE(std::holds_alternative<SessionError::Storage>(saved.error().kind));
    // The refusal comes before anything is written: the read succeeds but finds no file.
    EXPECT_FALSE(read_session_file(dir.path(), "recent.json").value());
}

TEST(RecentCommands, RememberAFileByItsNameAndPath) {
    TempDir dir;
    SessionStore store{.directory = dir.path(), .mutex = {}};
    // Today's time lies above this bound in milliseconds but far below it in seconds, so the check
    // fixes the unit.
    const double before = 1e12;
    auto list = remember_recent_file(store, "/docs/Q1 plan.docx").value();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "Q1 plan.docx");
    EXPECT_EQ(list[0].path, "/docs/Q1 plan.docx");
    EXPECT_GT(list[0].openedAt, before);
    // Equal to its own floor, so the time is a whole number of milliseconds.
    EXPECT_EQ(std::floor(list[0].openedAt), list[0].openedAt);
    EXPECT_EQ(recent_list(store).value(), list);
    EXPECT_TRUE(forget_recent_file(store, "/docs/Q1 plan.docx").value().empty());
}

} // namespace
} // namespace fennory::app
