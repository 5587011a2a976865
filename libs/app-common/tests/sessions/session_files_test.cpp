/*
 * Checks session storage against real temporary folders: which names and ids are accepted, how
 * reads, writes, deletes and listings report absent files and failures, and what a write leaves on
 * disk. Most tests make a TempDir, act through the storage functions and then look at the folder
 * with std::filesystem or stat, so modes, links and leftover temporary files are seen as the
 * system sees them. Failures are compared as whole SessionError values or by their text.
 */
#include "fennory/app/sessions/session_files.hpp"
#include "temp_dir.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fennory::app {
namespace {

namespace fs = std::filesystem;
using fixtures::TempDir;

void put_file(const fs::path& path, std::string_view text) {
    // The stream is a temporary, so it is flushed and closed when this statement ends and a read
    // that follows sees the whole text.
    std::ofstream(path, std::ios::binary) << text;
}

struct NameCase {
    const char* name;
    bool valid;
};

// Letters outside ASCII, separators of either kind, spaces and colons are refused. So is a leading
// dot, which keeps stored names apart from temporary ones such as ".recent.json.tmp".
const NameCase name_cases[] = {
    {"recent.json", true},
    {"connections.json", true},
    {"recovery-a1.json", true},
    {"A_b-9.x", true},
    {"", false},
    {".recent.json", false},
    {"a/b", false},
    {"a\\b", false},
    {"a b", false},
    {"\xC3\xA9t\xC3\xA9", false},
    {"..", false},
    {"c:x", false},
};

TEST(StorageNamesStayInsideTheDirectory, ValidAndRejectedNames) {
    TempDir dir;
    for (const NameCase& c : name_cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(is_storage_name(c.name), c.valid);
        // A valid name must stop here: the write below would create its file and break the
        // emptiness check at the end.
        if (c.valid) continue;
        // Every operation refuses the name before touching a file.
        const SessionError expected{SessionError::InvalidName{c.name}};
        EXPECT_EQ(read_session_file(dir.path(), c.name).error(), expected);
        EXPECT_EQ(write_session_file(dir.path(), c.name, "x").error(), expected);
        EXPECT_EQ(delete_session_file(dir.path(), c.name).error(), expected);
        EXPECT_EQ(expected.text(), std::string("invalid storage name ") + c.name);
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(PlainIds, LengthAndCharacters) {
    EXPECT_TRUE(is_plain_id("c-1"));
    // 64 characters is the longest id accepted and 65 is refused. The dot in "a.b" is fine in a
    // storage name but not in an id.
    EXPECT_TRUE(is_plain_id(std::string(64, 'a')));
    for (const std::string& id : {std::string(), std::string(65, 'a'), std::string("a.b"),
                                  std::string("a b"), std::string("a/b"), std::string("\xC3\xA9")})
        EXPECT_FALSE(is_plain_id(id)) << id;
}

TEST(SessionFiles, MissingFilesReadAsNoneAndDeleteAsDone) {
    TempDir dir;
    auto text = read_session_file(dir.path(), "recent.json");
    ASSERT_TRUE(text);
    // Two layers: the read itself succeeded, and the optional inside it is empty because there is
    // no file.
    EXPECT_FALSE(*text);
    EXPECT_TRUE(delete_session_file(dir.path(), "recent.json"));
    // A directory that does not exist lists nothing.
    auto names = list_session_files(dir.path() / "missing");
    ASSERT_TRUE(names);
    EXPECT_TRUE(names->empty());
}

TEST(SessionFiles, WritesReplaceWholeFilesReadableByTheOwnerOnly) {
    TempDir dir;
    const fs::path folder = dir.path() / "app";
    ASSERT_TRUE(prepare_session_directory(folder));
    ASSERT_TRUE(write_session_file(folder, "recent.json", "[1,2,3]"));
    // The second text is shorter on purpose. Writing it over the first without truncating would
    // leave "[],2,3]".
    ASSERT_TRUE(write_session_file(folder, "recent.json", "[]"));
    EXPECT_EQ(read_session_file(folder, "recent.json").value(), "[]");
    struct stat file {};
    ASSERT_EQ(::stat((folder / "recent.json").c_str(), &file), 0);
    // The mask drops the file type bits, so only the permission bits are compared.
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    struct stat folder_status {};
    ASSERT_EQ(::stat(folder.c_str(), &folder_status), 0);
    EXPECT_EQ(folder_status.st_mode & 0777, 0700u);
    EXPECT_FALSE(fs::exists(folder / ".recent.json.tmp"));
}

TEST(SessionFiles, ATemporaryFileOrLinkLeftBehindIsReplacedNotFollowed) {
    TempDir dir;
    const fs::path outside = dir.path() / "outside";
    put_file(outside, "keep me");
    fs::create_directory(dir.path() / "s");
    // The link sits at the very path the write uses for its temporary file. If it were followed,
    // "new" would end up in the outside file.
    fs::create_symlink(outside, dir.path() / "s" / ".a.json.tmp");
    ASSERT_TRUE(write_session_file(dir.path() / "s", "a.json", "new"));
    EXPECT_EQ(read_session_file(dir.path() / "s", "a.json").value(), "new");
    std::ifstream kept(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep me");
}

TEST(SessionFiles, AFailedRenameLeavesTheTargetAndHidesTheTemporaryFile) {
    TempDir dir;
    // A non-empty folder under the target's name makes the rename fail.
    fs::create_directories(dir.path() / "recent.json" / "inner");
    ASSERT_TRUE(write_session_file(dir.path(), "other.json", "{}"));
    auto failed = write_session_file(dir.path(), "recent.json", "[]");
    ASSERT_FALSE(failed);
    EXPECT_TRUE(std::holds_alternative<SessionError::Storage>(failed.error().kind));
    EXPECT_TRUE(failed.error().text().starts_with("storage error: "));
    // The temporary file does stay on disk after the failed rename; its leading dot is what keeps
    // it out of the listing below.
    EXPECT_TRUE(fs::exists(dir.path() / ".recent.json.tmp"));
    EXPECT_TRUE(fs::is_directory(dir.path() / "recent.json" / "inner"));
    EXPECT_EQ(list_session_files(dir.path()).value(), std::vector<std::string>{"other.json"});
    EXPECT_EQ(read_session_file(dir.path(), "other.json").value(), "{}");
}

TEST(SessionFiles, ListingKeepsOnlyRegularFilesWithValidNames) {
    TempDir dir;
    fs::create_directory(dir.path() / "sub");
    put_file(dir.path() / ".hidden", "x");
    put_file(dir.path() / "with space.json", "x");
    put_file(dir.path() / "recent.json", "x");
    // The link has a valid name and points to a regular file, yet it is not listed: the entry
    // itself is judged, not its target.
    fs::create_symlink(dir.path() / "recent.json", dir.path() / "link.json");
    EXPECT_EQ(list_session_files(dir.path()).value(), std::vector<std::string>{"recent.json"});
}

TEST(SessionFiles, WithoutAnAbsoluteFolderNothingIsTouched) {
    const SessionError refused{SessionError::Storage{std::string(no_data_folder)}};
    for (const std::filesystem::path& directory :
         {std::filesystem::path(), std::filesystem::path("relative/folder")}) {
        SCOPED_TRACE(directory.native());
        EXPECT_EQ(write_session_file(directory, "recent.json", "[]").error(), refused);
        EXPECT_EQ(read_session_file(directory, "recent.json").error(), refused);
        EXPECT_EQ(delete_session_file(directory, "recent.json").error(), refused);
        EXPECT_EQ(list_session_files(directory).error(), refused);
        EXPECT_EQ(prepare_session_directory(directory).error(), refused);
    }
    EXPECT_EQ(refused.text(), "storage error: " + std::string(no_data_folder));
    // A relative path resolves against the working directory, so stray files would appear there.
    // The empty folder would give plain "recent.json".
    EXPECT_FALSE(std::filesystem::exists("recent.json"));
    EXPECT_FALSE(std::filesystem::exists("relative"));
}

TEST(SessionFiles, TextThatIsNotUtf8IsAStorageError) {
    TempDir dir;
    // The byte FF never occurs in UTF-8. The read reports it instead of mending the text.
    put_file(dir.path() / "recent.json", "\xFF\xFE");
    EXPECT_EQ(read_session_file(dir.path(), "recent.json").error().text(),
              "storage error: stream did not contain valid UTF-8");
}

} // namespace
} // namespace fennory::app
