/*
 * Exercises the crash recovery snapshots, one JSON file per document id, first through the file
 * functions and then through the commands that work on a SessionStore. An id becomes a file name,
 * so the id rule stands before every put, get and remove. A put replaces the earlier snapshot of
 * its id, a get returns the whole entry, and the list returns summaries without the document text,
 * newest first. Damaged files are an error for a get but are passed over by the list, so one bad
 * file does not hide the others.
 */
#include "fennory/app/sessions/recovery.hpp"
#include "fennory/app/sessions/session_commands.hpp"
#include "fennory/app/sessions/session_files.hpp"
#include "temp_dir.hpp"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <limits>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fennory::app {
namespace {

using fixtures::TempDir;

RecoveryEntry snapshot(std::string id, double savedAt, std::optional<std::string> name = {}) {
    return RecoveryEntry{.id = std::move(id),
                         .name = std::move(name),
                         .savedAt = savedAt,
                         .revision = 3,
                         .json = R"({"body":[]})"};
}

// Keeps the order of the list, so comparing the result checks the sorting as well.
std::vector<std::string> ids(const std::vector<RecoverySummary>& list) {
    std::vector<std::string> out;
    for (const RecoverySummary& summary : list)
        out.push_back(summary.id);
    return out;
}

TEST(RecoveryIds, TheIdRuleGuardsEveryOperation) {
    TempDir dir;
    // 64 characters is the longest id accepted; the loop below starts with 65.
    EXPECT_EQ(recovery_file_name(std::string(64, 'x')).value(),
              "recovery-" + std::string(64, 'x') + ".json");
    for (const std::string& id : {std::string(65, 'x'), std::string(), std::string("a.b"),
                                  std::string("../a"), std::string("a b")}) {
        SCOPED_TRACE(id);
        const SessionError expected{SessionError::InvalidId{id}};
        EXPECT_EQ(expected.text(), "invalid document id " + id);
        EXPECT_EQ(recovery_file_name(id).error(), expected);
        EXPECT_EQ(get_recovery(dir.path(), id).error(), expected);
        EXPECT_EQ(put_recovery(dir.path(), snapshot(id, 1)).error(), expected);
        EXPECT_EQ(remove_recovery(dir.path(), id).error(), expected);
    }
    // Each put was refused before it touched the disk. An id such as "../a" would otherwise lead
    // out of the folder.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(RecoveryFiles, PutGetRemoveRoundTrip) {
    TempDir dir;
    // The folder does not exist yet: a get finds nothing and reports no error, and the first put
    // creates it.
    const auto folder = dir.path() / "created";
    EXPECT_FALSE(get_recovery(folder, "s1").value());
    ASSERT_TRUE(put_recovery(folder, snapshot("s1", 100)));
    ASSERT_TRUE(put_recovery(folder, snapshot("s1", 200, "Report.docx")));
    // The document is stored as a string inside the JSON, so its own quotes are escaped.
    EXPECT_EQ(
        read_session_file(folder, "recovery-s1.json").value(),
        R"({"id":"s1","name":"Report.docx","savedAt":200.0,"revision":3,"json":"{\"body\":[]}"})");
    EXPECT_EQ(get_recovery(folder, "s1").value(), snapshot("s1", 200, "Report.docx"));
    EXPECT_EQ(list_session_files(folder).value().size(), 1u);
    ASSERT_TRUE(remove_recovery(folder, "s1"));
    // Removing a snapshot that is already gone succeeds, so a caller need not check first.
    EXPECT_TRUE(remove_recovery(folder, "s1"));
    EXPECT_FALSE(get_recovery(folder, "s1").value());
}

TEST(RecoveryFiles, ReadsAnyOrderTheArrayFormAndNullNames) {
    TempDir dir;
    ASSERT_TRUE(write_session_file(
        dir.path(), "recovery-a.json",
        R"( {"json":"{}","revision":7,"x":1,"savedAt":5,"name":null,"id":"a"} )"));
    // In the array form the position decides: id, name, savedAt, revision, json.
    ASSERT_TRUE(write_session_file(dir.path(), "recovery-b.json", R"(["b","B",6,8,"{}"])"));
    EXPECT_EQ(get_recovery(dir.path(), "a").value(),
              (RecoveryEntry{.id = "a", .name = {}, .savedAt = 5, .revision = 7, .json = "{}"}));
    EXPECT_EQ(get_recovery(dir.path(), "b").value()->name, "B");
}

TEST(RecoveryFiles, DamagedFilesAreCorruptForGetAndSkippedByTheList) {
    TempDir dir;
    ASSERT_TRUE(put_recovery(dir.path(), snapshot("good", 1)));
    ASSERT_TRUE(write_session_file(dir.path(), "recovery-bad.json", "not json"));
    ASSERT_TRUE(write_session_file(dir.path(), "recovery-short.json", R"({"id":"short"})"));
    // No valid id leads to this name or the next one, the first being empty and the second
    // containing a dot. The list must skip both, as no get or remove could reach them.
    ASSERT_TRUE(write_session_file(dir.path(), "recovery-.json", "{}"));
    ASSERT_TRUE(write_session_file(dir.path(), "recovery-a.b.json", "{}"));
    auto bad = get_recovery(dir.path(), "bad");
    ASSERT_FALSE(bad);
    // The "n" can still begin "null"; the second character rules that out, hence column 2.
    EXPECT_EQ(bad.error().text(), "corrupt recovery-bad.json: expected ident at line 1 column 2");
    // Column 14 is the closing brace, where it becomes certain that the field is missing. The
    // absent name is not reported, as a name is optional.
    EXPECT_EQ(get_recovery(dir.path(), "short").error().text(),
              "corrupt recovery-short.json: missing field `savedAt` at line 1 column 14");
    EXPECT_EQ(ids(list_recoveries(dir.path()).value()), std::vector<std::string>{"good"});
    // The damaged file stays until it is removed by its id.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "recovery-bad.json"));
}

TEST(RecoveryList, NewestFirstStableUnderTheFileNamesId) {
    TempDir dir;
    ASSERT_TRUE(put_recovery(dir.path(), snapshot("a", 100)));
    ASSERT_TRUE(put_recovery(dir.path(), snapshot("b", 300)));
    ASSERT_TRUE(put_recovery(dir.path(), snapshot("c", 200)));
    // A copied file whose inner id differs is offered under its own name,
    // so removing what is offered always works.
    auto copied = snapshot("c", 250);
    ASSERT_TRUE(write_session_file(dir.path(), "recovery-d.json", json::write_json(copied)));
    auto list = list_recoveries(dir.path()).value();
    // The copy carries 250 and so falls between "b" with 300 and "c" with 200; it appears as "d"
    // although its content says "c".
    EXPECT_EQ(ids(list), (std::vector<std::string>{"b", "d", "c", "a"}));
    EXPECT_EQ(list[0], (RecoverySummary{.id = "b", .name = {}, .savedAt = 300, .revision = 3}));
    // Removes the copy alone; the real snapshot of "c" stays, as the next list shows.
    ASSERT_TRUE(remove_recovery(dir.path(), "d"));
    EXPECT_EQ(ids(list_recoveries(dir.path()).value()), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(json::write_json(list[0]), R"({"id":"b","name":null,"savedAt":300.0,"revision":3})");
}

TEST(RecoveryFiles, AWriterKilledMidWriteLeavesAWholeSnapshot) {
    TempDir dir;
    // Large enough that a write takes a while, and each revision's text
    // is its own, so a mix of two would show.
    const auto document = [](std::uint64_t revision) {
        // One mebibyte of a single letter chosen by the revision: 0 gives "a", 1 gives "b", 26
        // gives "a" again. Neighbouring revisions thus never share a letter.
        return std::string(1 << 20, static_cast<char>('a' + revision % 26));
    };
    for (int round = 0; round < 3; ++round) {
        // A separate process is needed, because a thread could not be killed in the middle of a
        // write without ending the test too.
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            for (std::uint64_t revision = 0; revision < 10000; ++revision) {
                RecoveryEntry entry = snapshot("killed", static_cast<double>(revision));
                entry.revision = revision;
                entry.json = document(revision);
                // The child leaves through _exit in either case. Returning from the test would run
                // the destructor of its TempDir and carry on with the test runner in a second
                // process.
                if (!put_recovery(dir.path(), entry)) ::_exit(1);
            }
            ::_exit(0);
        }
        // Killed once it has stored at least one snapshot, at a different
        // moment each round.
        for (int wait = 0;
             wait < 500 && !std::filesystem::exists(dir.path() / "recovery-killed.json"); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The delays are 20, 90 and 160 milliseconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + 70 * round));
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
        // The child has been waited for by now, so nothing writes while the folder is read.
        auto listed = list_recoveries(dir.path()).value();
        // Whatever an interrupted write leaves behind must not be listed as a snapshot of its own.
        ASSERT_EQ(ids(listed), std::vector<std::string>{"killed"});
        const RecoveryEntry found = get_recovery(dir.path(), "killed").value().value();
        // The text must belong to the revision stored next to it; a file put together from two
        // writes would fail here.
        EXPECT_EQ(found.json, document(found.revision));
        EXPECT_EQ(listed[0].revision, found.revision);
    }
}

TEST(RecoveryFiles, NonFiniteTimesAreRefused) {
    TempDir dir;
    auto put = put_recovery(dir.path(), snapshot("a", std::numeric_limits<double>::quiet_NaN()));
    ASSERT_FALSE(put);
    EXPECT_EQ(put.error().text(), "storage error: savedAt is not a finite number");
    // A refused put leaves no file, so the get finds nothing instead of a corrupt entry.
    EXPECT_FALSE(get_recovery(dir.path(), "a").value());
}

TEST(RecoveryCommands, OtherWindowsClaimsAreLeftOutOfTheList) {
    TempDir dir;
    SessionStore store{.directory = dir.path(), .mutex = {}};
    ASSERT_TRUE(recovery_put(store, snapshot("window-a", 1)));
    ASSERT_TRUE(recovery_put(store, snapshot("crashed", 2)));
    // The caller passes the ids that are in use by open windows; the list leaves them out, so a
    // document still being edited is not offered for recovery.
    const std::vector<std::string> claimed_by_a{"window-a"};
    EXPECT_EQ(ids(recovery_list(store, claimed_by_a).value()), std::vector<std::string>{"crashed"});
    EXPECT_EQ(ids(recovery_list(store, {}).value()),
              (std::vector<std::string>{"crashed", "window-a"}));
    // Claims affect the list alone; a get by id still returns a claimed snapshot.
    EXPECT_EQ(recovery_get(store, "window-a").value()->savedAt, 1);
    ASSERT_TRUE(recovery_remove(store, "crashed"));
    // The claimed snapshot is still stored, yet the list is empty for a caller who passes the
    // claim.
    EXPECT_EQ(ids(recovery_list(store, claimed_by_a).value()), std::vector<std::string>{});
}

} // namespace
} // namespace fennory::app
