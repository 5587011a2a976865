/*
 * Runs the commands with which a page opens and saves documents, against a fake host whose dialogs
 * are answered in advance, and checks the replies, the files on disk and the paths each window
 * holds. A Harness bundles shell, host and a temporary folder; h.call sends a command as a window
 * would. Opening takes two steps: a command hands out the bytes and marks the path as pending,
 * then a successful "openDocx" through "dispatch" makes it the window's current path, which a
 * direct save writes to. Many tests depend on that order, and the AfterDispatch tests check it on
 * a DocumentEntry alone.
 */
#include "fixtures.hpp"
#include "gtk/editing_core.hpp"
#include "lib/impl.hpp"

#include <algorithm>
#include <fcntl.h>
#include <fennory/testing/corpus.hpp>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace fennory::shell {
namespace {

using fixtures::Harness;

// Text that is not a JSON string comes back marked instead of ending the test, so a failed
// comparison shows what the command really answered.
std::string text_of_json(const std::string& json) {
    return json::read_json<std::string>(json).value_or("<not a string: " + json + ">");
}

// A file that cannot be opened reads as an empty string, so comparing with "" would not tell a
// missing file from an empty one.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(OpenFileDialog, CancelFocusOrLoadInPlace) {
    auto core = std::make_unique<fixtures::FakeCore>();
    // Taken before the core is moved into the harness. Moving the unique_ptr hands over ownership
    // but leaves the object where it is, so the reference stays valid as long as the harness keeps
    // the core.
    const auto& opens = core->opens;
    Harness h({"fennory-write"}, {}, std::move(core));
    // Cancelled: null, nothing recorded.
    EXPECT_EQ(h.call("open_file_dialog").json, "null");
    // No answer was queued, which the fake host treats as a cancelled dialog; the dialog itself is
    // still recorded.
    ASSERT_EQ(h.host.dialogs_shown().size(), 1u);
    EXPECT_EQ(h.host.dialogs_shown()[0].filter_name, "Word document");
    EXPECT_EQ(h.host.dialogs_shown()[0].extensions, (std::vector<std::string>{"docx", "dotx"}));
    EXPECT_EQ(h.host.dialogs_shown()[0].title, std::nullopt);
    EXPECT_TRUE(h.recent().empty());

    // A blank window loads the file itself; it becomes pending, not current.
    const auto a = h.folder.file("a.docx", "AB");
    h.host.answer_dialogs({a.string()});
    const Answer opened = h.call("open_file_dialog", R"({"dialog":{"title":"Open"}})");
    // The two bytes "AB" are "QUI=" in base64.
    EXPECT_EQ(opened.json,
              R"({"path":")" + a.string() + R"(","name":"a.docx","bytesBase64":"QUI="})");
    EXPECT_EQ(h.host.dialogs_shown()[1].title, "Open");
    auto entry = h.shell->docs().find_entry("main");
    EXPECT_EQ(entry->path_state().pending, a);
    EXPECT_EQ(entry->current_path(), std::nullopt);
    EXPECT_EQ(h.recent(), std::vector<std::string>{a.string()});
    (void)h.call("dispatch", fixtures::string_arg("request", R"({"type":"openDocx"})"));
    // Only the page's own "openDocx" turns the pending path into the current one. Until then a
    // direct save has no business with the file, because the window does not show it yet.
    EXPECT_EQ(entry->current_path(), a);

    // The same file again focuses the window that shows it.
    h.host.answer_dialogs({a.string()});
    EXPECT_EQ(h.call("open_file_dialog").json, "null");
    // Another file from a window that shows a document opens a new window.
    const auto b = h.folder.file("b.docx");
    h.host.answer_dialogs({"file://" + b.string()});
    EXPECT_EQ(h.call("open_file_dialog").json, "null");
    h.settle();
    EXPECT_EQ(h.host.windows(), (std::vector<std::string>{"main", "doc-1"}));
    EXPECT_EQ(h.shell->docs().find_entry("doc-1")->current_path(), b);
    // Opened once, before its window was made, and not again by the window.
    EXPECT_EQ(opens.load(), 2);

    h.host.answer_dialogs({"https://example.org/x.docx"});
    EXPECT_EQ(h.call("open_file_dialog").json, R"("the dialog returned a non-file path")");
}

TEST(SaveFile, DirectSaveReplacesTheFileThroughARename) {
    Harness h;
    const auto target = h.folder.file("report.docx", "old");
    ::chmod(target.c_str(), 0640);
    auto entry = h.shell->docs().get_or_insert_entry("main");
    // With a current path and "saveAs" false the save goes straight to that file, which is why no
    // dialog may be shown.
    entry->set_current_path(target);
    const Answer saved =
        h.call("save_file", R"({"suggestedName":"x.docx","bytesBase64":"bmV3","saveAs":false})");
    // Path and name come from the file written; the suggested name "x.docx" plays no part in a
    // direct save.
    EXPECT_EQ(saved.json, R"({"path":")" + target.string() + R"(","name":"report.docx"})");
    EXPECT_TRUE(h.host.dialogs_shown().empty());
    EXPECT_EQ(read_file(target), "new");
    struct stat st {};
    ::stat(target.c_str(), &st);
    // A rename puts a new file in place of the old one, so the old permissions survive only if
    // they are carried over. 0640 is unlike the usual default, which makes a lost mode show up.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Nothing but the target is left in the folder.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(h.folder.path()))
        ++files;
    // One for the target, and one more if the data folder for the recent list has been created by
    // now.
    EXPECT_EQ(files, 1 + static_cast<int>(std::filesystem::exists(h.folder.path() / "data")));

    const Answer bad =
        h.call("save_file", R"({"suggestedName":"x","bytesBase64":"b!V3","saveAs":false})");
    // "!" is not in the base64 alphabet. The bytes are decoded before the file is touched, so the
    // content of the previous save has to survive.
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(bad.json.starts_with(R"("invalid base64: )")) << bad.json;
    EXPECT_EQ(read_file(target), "new");
}

TEST(SaveFile, DialogSaveStartsBesideTheCurrentFileAndKeepsTheChosenName) {
    Harness h;
    auto entry = h.shell->docs().get_or_insert_entry("main");
    // No file yet: the dialog with the suggested name and no folder.
    const auto chosen = h.folder.path() / "letter.txt";
    h.host.answer_dialogs({chosen.string()});
    const Answer first =
        h.call("save_file", R"({"suggestedName":"Letter.docx","bytesBase64":"","saveAs":false})");
    // The command takes the dialog's path as it is: "letter.txt" is not turned into a .docx,
    // although the suggested name ended in one.
    EXPECT_EQ(first.json, R"({"path":")" + chosen.string() + R"(","name":"letter.txt"})");
    ASSERT_EQ(h.host.dialogs_shown().size(), 1u);
    EXPECT_EQ(h.host.dialogs_shown()[0].file_name, "Letter.docx");
    EXPECT_EQ(h.host.dialogs_shown()[0].folder, std::nullopt);
    EXPECT_EQ(entry->current_path(), chosen);
    // Save as: the dialog starts in the current file's folder; cancelling writes nothing.
    EXPECT_EQ(
        h.call("save_file", R"({"suggestedName":"B.docx","bytesBase64":"","saveAs":true})").json,
        "null");
    // The folder offered is the parent of the path chosen in the first save. This dialog has no
    // answer queued and so counts as cancelled.
    EXPECT_EQ(h.host.dialogs_shown()[1].folder, h.folder.path());
    EXPECT_EQ(entry->current_path(), chosen);
    // A write that cannot happen is an i/o error, the entry unchanged.
    h.host.answer_dialogs({(h.folder.path() / "no" / "such.docx").string()});
    const Answer failed =
        h.call("save_file", R"({"suggestedName":"B.docx","bytesBase64":"","saveAs":true})");
    // The folder "no" does not exist, and the save does not create it. The window keeps its old
    // path, so the next direct save still goes to the file that was really written.
    EXPECT_TRUE(failed.json.starts_with(R"("i/o error: )")) << failed.json;
    EXPECT_EQ(entry->current_path(), chosen);
}

TEST(SaveFile, AfterANewDocumentSaveAsksForAPath) {
    Harness h;
    auto entry = h.shell->docs().get_or_insert_entry("main");
    entry->set_current_path(h.folder.file("old.docx", "keep"));
    (void)h.call("dispatch", fixtures::string_arg("request", R"({"type":"newDocument"})"));
    // "newDocument" took the path away, so even a direct save has to ask. Without that the new
    // document's one byte, "x", would replace the content of old.docx.
    EXPECT_EQ(
        h.call("save_file", R"({"suggestedName":"n.docx","bytesBase64":"eA==","saveAs":false})")
            .json,
        "null");
    EXPECT_EQ(h.host.dialogs_shown().size(), 1u);
    EXPECT_EQ(read_file(h.folder.path() / "old.docx"), "keep");
}

// The extension added is that of the name the dialog offered, if it offered one of its types, and
// otherwise the first in the dialog's list.
TEST(SaveDialog, ANameWithoutTheFileTypeGetsIt) {
    FileDialog word;
    word.filter_name = "Word document";
    word.extensions = {"docx", "dotx"};
    FileDialog template_named = word;
    template_named.file_name = "Letter.dotx";
    const FileDialog unfiltered;
    struct Case {
        std::string chosen;
        const FileDialog* dialog;
        std::string expected;
    };
    // A chosen name that already ends in one of the dialog's types stays as it is, whatever its
    // case. In "v1.2" the ".2" is not such a type, so the name becomes "v1.2.docx" and the version
    // is kept. A dialog without types adds nothing.
    const Case cases[] = {
        {"/home/u/newdoc", &word, "/home/u/newdoc.docx"},
        {"/home/u/newdoc", &template_named, "/home/u/newdoc.dotx"},
        {"/home/u/newdoc.docx", &template_named, "/home/u/newdoc.docx"},
        {"/home/u/Report.DOCX", &word, "/home/u/Report.DOCX"},
        {"/home/u/v1.2", &word, "/home/u/v1.2.docx"},
        {"file:///home/u/notes", &word, "file:///home/u/notes.docx"},
        {"/home/u/newdoc", &unfiltered, "/home/u/newdoc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(with_dialog_extension(c.chosen, *c.dialog), c.expected) << c.chosen;
}

TEST(RecentOpen, OnlyListedPathsAndDeletedFilesLeaveTheList) {
    Harness h;
    const auto a = h.folder.file("a.docx", "A");
    // Puts the entry into the list directly, in the data folder that the harness uses, so the test
    // needs no earlier open or save.
    ASSERT_TRUE(app::remember_recent(h.folder.path() / "data", "a.docx", a.string()));
    std::string upper = a.string();
    // Differs from the listed path in the case of its last letter only. The comparison is exact,
    // so it is refused without a read.
    upper.back() = 'X';
    EXPECT_EQ(h.call("recent_open", fixtures::string_arg("path", upper)).json,
              "\"not a recent file: " + upper + "\"");
    const Answer opened = h.call("recent_open", fixtures::string_arg("path", a.string()));
    EXPECT_EQ(opened.json,
              R"({"path":")" + a.string() + R"(","name":"a.docx","bytesBase64":"QQ=="})");
    std::filesystem::remove(a);
    const Answer gone = h.call("recent_open", fixtures::string_arg("path", a.string()));
    EXPECT_TRUE(gone.json.starts_with(R"("i/o error: )")) << gone.json;
    // The failed read is what removes the entry; remembering a path does not check that its file
    // still exists.
    EXPECT_TRUE(h.recent().empty());
}

TEST(SaveFile, ARecentListThatCannotBeWrittenDoesNotFailTheSave) {
    Harness h;
    // A plain file takes the place of the data folder, so nothing can be created below it and
    // storing the recent list has to fail.
    std::filesystem::remove_all(h.folder.path() / "data");
    h.folder.file("data", "not a folder");
    const auto target = h.folder.path() / "kept.docx";
    h.host.answer_dialogs({target.string()});
    const Answer saved =
        h.call("save_file", R"({"suggestedName":"k.docx","bytesBase64":"UEs=","saveAs":false})");
    // The document is already written when the list fails, so reporting an error would tell the
    // user that a finished save was lost. Asking for the list itself does fail.
    EXPECT_TRUE(saved.ok) << saved.json;
    EXPECT_EQ(read_file(target), "PK");
    EXPECT_FALSE(h.call("recent_list").ok);
}

// A direct save of the window's file with these bytes ("new").
Answer save_to(Harness& h, const std::filesystem::path& path) {
    // Binding the path first makes this a save without a dialog. The file need not exist, which
    // the dangling link and the overlong name below make use of.
    h.shell->docs().get_or_insert_entry("main")->set_current_path(path);
    return h.call("save_file", R"({"suggestedName":"x.docx","bytesBase64":"bmV3","saveAs":false})");
}

// The names in a folder, sorted.
std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().native());
    // A directory is listed in no particular order, so the names are sorted to be compared with a
    // fixed list.
    std::ranges::sort(names);
    return names;
}

TEST(SaveFile, ThroughALinkTheFileItNamesChangesAndTheLinkStays) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        // The order matters: the last pair has to name the real file, because the test takes its
        // location from there.
        std::vector<std::pair<std::string, std::string>> links; // link, what it names
    };
    // Each case saves through "opened.docx".
    const Case cases[] = {
        {"relative", {{"opened.docx", "real.docx"}}},
        {"into another folder", {{"opened.docx", "elsewhere/real.docx"}}},
        {"a chain", {{"opened.docx", "middle.docx"}, {"middle.docx", "elsewhere/real.docx"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        const fs::path base = h.folder.path();
        fs::create_directories(base / "elsewhere");
        const fs::path real = base / c.links.back().second;
        std::ofstream(real) << "old";
        // A relative link is resolved from the folder it lies in. All links are created in `base`,
        // so "elsewhere/real.docx" means the file below it.
        for (const auto& [link, named] : c.links)
            fs::create_symlink(named, base / link);
        const Answer saved = save_to(h, base / "opened.docx");
        // The reply names the link the user opened and not the file behind it, so the window goes
        // on showing the name the user knows.
        EXPECT_EQ(saved.json,
                  R"({"path":")" + (base / "opened.docx").string() + R"(","name":"opened.docx"})");
        EXPECT_EQ(read_file(real), "new");
        for (const auto& [link, named] : c.links) {
            // A rename onto the link's own path would replace the link with a plain file and leave
            // the real one with its old content. The save has to follow the chain first and rename
            // at its end.
            EXPECT_TRUE(fs::is_symlink(base / link)) << link;
            EXPECT_EQ(fs::read_symlink(base / link), named) << link;
        }
        // No temporary file is left beside the file or the link.
        for (const fs::path& folder : {base, base / "elsewhere"})
            for (const std::string& name : names_in(folder))
                EXPECT_FALSE(name.starts_with('.')) << name;
    }
    // A link that names a missing file creates that file; a loop is refused.
    Harness h;
    const fs::path base = h.folder.path();
    fs::create_symlink("made.docx", base / "dangling.docx");
    EXPECT_TRUE(save_to(h, base / "dangling.docx").ok);
    EXPECT_EQ(read_file(base / "made.docx"), "new");
    EXPECT_TRUE(fs::is_symlink(base / "dangling.docx"));
    fs::create_symlink("loop-b.docx", base / "loop-a.docx");
    fs::create_symlink("loop-a.docx", base / "loop-b.docx");
    // The two links name each other, so following them never ends at a file. The system's error is
    // passed on, and neither link is replaced.
    EXPECT_EQ(save_to(h, base / "loop-a.docx").json,
              R"("i/o error: Too many levels of symbolic links")");
    EXPECT_TRUE(fs::is_symlink(base / "loop-a.docx"));
}

TEST(SaveFile, NamesUpToTheFoldersLimitAreSaved) {
    Harness h;
    const long limit = ::pathconf(h.folder.path().c_str(), _PC_NAME_MAX);
    // Keeps the subtractions below from wrapping around: the shortest name has size - 8 bytes, of
    // which 5 are the extension.
    ASSERT_GT(limit, 16);
    const auto size = static_cast<std::size_t>(limit);
    // A temporary named after the whole target adds 17 bytes: a dot in front, ".~fennory-" and six
    // more characters. With a limit of 255 a name of 247 bytes would already need 264, so these
    // lengths can be saved only if the temporary's name does not simply grow with the target's.
    for (const std::size_t length : {size - 8, size - 6, size - 1, size}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 5, 'n') + ".docx";
        const auto target = h.folder.file(name, "old");
        EXPECT_TRUE(save_to(h, target).ok);
        EXPECT_EQ(read_file(target), "new");
        std::filesystem::remove(target);
    }
    EXPECT_EQ(names_in(h.folder.path()), std::vector<std::string>{"data"});
    // One byte more is the system's own refusal, not a temporary file's.
    const auto too_long = h.folder.path() / (std::string(size - 4, 'n') + ".docx");
    // size - 4 letters and the 5 bytes of ".docx" make size + 1.
    EXPECT_EQ(save_to(h, too_long).json, R"("i/o error: File name too long")");
}

TEST(FileNames, BytesThatAreNotUtf8ComeBackToTheSameFile) {
    Harness h;
    // Neither \xE9 before a space nor \xFF is valid UTF-8, so this name cannot go into a JSON
    // string as it stands.
    const std::string name = "caf\xE9 \xFF.docx";
    const auto original = h.folder.file(name, "AB");
    // Bytes that cannot be shown are written as %E9 and %FF, and the space as %20, so the address
    // gives back the exact bytes of the name.
    const std::string token = "file://" + h.folder.path().string() + "/caf%E9%20%FF.docx";
    h.host.answer_dialogs({original.string()});
    const Answer opened = h.call("open_file_dialog");
    // The name is for showing; the path is the token the page hands back.
    const std::string shown = "caf\xEF\xBF\xBD \xEF\xBF\xBD.docx";
    // Each invalid byte becomes U+FFFD in the shown name. That cannot be undone, since both bytes
    // turn into the same character, so only the path may be used to find the file again.
    EXPECT_EQ(opened.json,
              R"({"path":")" + token + R"(","name":")" + shown + R"(","bytesBase64":"QUI="})");
    (void)h.call("dispatch", fixtures::string_arg("request", R"({"type":"openDocx"})"));
    EXPECT_EQ(h.shell->docs().find_entry("main")->current_path(), original);
    const Answer saved =
        h.call("save_file", R"({"suggestedName":"x.docx","bytesBase64":"bmV3","saveAs":false})");
    EXPECT_EQ(saved.json, R"({"path":")" + token + R"(","name":")" + shown + R"("})");
    EXPECT_EQ(read_file(original), "new");
    // A save that went by the shown name would have left a second file with the replacement
    // characters here.
    EXPECT_EQ(names_in(h.folder.path()), (std::vector<std::string>{name, "data"}));
    // The recent list keeps the token, and opening it reads the same file.
    EXPECT_EQ(h.recent(), std::vector<std::string>{token});
    (void)h.call("dispatch", fixtures::string_arg("request", R"({"type":"newDocument"})"));
    // The window was made blank just before. Otherwise it would still have this file, and opening
    // it again would only bring the window forward instead of returning the bytes.
    const Answer again = h.call("recent_open", fixtures::string_arg("path", token));
    EXPECT_TRUE(again.json.find(R"("bytesBase64":"bmV3")") != std::string::npos) << again.json;
}

TEST(OpenFileDialog, AReadFailureIsAnIoError) {
    Harness h;
    // A folder with a document's name: it exists, but reading it as a file fails. That failure may
    // leave neither a recent entry nor a pending path, or a later open would be bound to it.
    std::filesystem::create_directory(h.folder.path() / "folder.docx");
    h.host.answer_dialogs({(h.folder.path() / "folder.docx").string()});
    EXPECT_EQ(h.call("open_file_dialog").json, R"("i/o error: Is a directory")");
    EXPECT_TRUE(h.recent().empty());
    EXPECT_EQ(h.shell->docs().find_entry("main")->path_state().pending, std::nullopt);
}

// Whoever runs the program, root included (for whom the system's own
// permission check says yes to everything): CTest runs this suite again as
// "nobody" (shell.SavesAsAnOrdinaryUser).
TEST(SaveFileAsUser, AReadOnlyFileIsRefusedAndLeftAsItWas) {
    Harness h;
    const auto target = h.folder.file("locked.docx", "old");
    ::chmod(target.c_str(), 0444);
    // Replacing a file by a rename needs write permission for the folder, not for the file, so the
    // system alone would let this through. The save has to look at the file's own mode, also when
    // root runs it.
    EXPECT_EQ(save_to(h, target).json, R"("i/o error: Permission denied")");
    // Chosen in the save dialog, whose own question allowed replacing it.
    h.host.answer_dialogs({target.string()});
    EXPECT_EQ(
        h.call("save_file", R"({"suggestedName":"c.docx","bytesBase64":"bmV3","saveAs":true})")
            .json,
        R"("i/o error: Permission denied")");
    EXPECT_EQ(read_file(target), "old");
    struct stat st {};
    ::stat(target.c_str(), &st);
    // Mode and content are unchanged and no temporary is left, so the refusal came before anything
    // was put in place of the file.
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(names_in(h.folder.path()), (std::vector<std::string>{"data", "locked.docx"}));
    // Saving it under another name still works, and a writable file saves.
    h.host.answer_dialogs({(h.folder.path() / "copy.docx").string()});
    EXPECT_TRUE(
        h.call("save_file", R"({"suggestedName":"c.docx","bytesBase64":"bmV3","saveAs":true})").ok);
    ::chmod(target.c_str(), 0644);
    EXPECT_TRUE(save_to(h, target).ok);
    EXPECT_EQ(read_file(target), "new");
}

// Sets a file's times back to before this test's process started.
void make_old(const std::filesystem::path& path) {
    // Access time and modification time, in that order.
    const timespec times[2] = {{.tv_sec = 1'000'000'000, .tv_nsec = 0},
                               {.tv_sec = 1'000'000'000, .tv_nsec = 0}};
    // Without AT_SYMLINK_NOFOLLOW the call on a link would change the file it names, here
    // report.docx, and leave the link itself looking new.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST(SaveFile, TheNextSaveRemovesOnlyOurTemporariesThatSavesCutShortLeftBeside) {
    Harness h;
    const auto target = h.folder.file("report.docx", "old");
    // What a save of an earlier run killed while it wrote leaves.
    const std::vector<std::string> stale = {".report.docx.~fennory-Ab12Cd",
                                            ".report.docx.~fennory-000000"};
    // The user's own files of the old pattern, another program's temporary
    // (rsync's), near misses of ours, and one of ours written since this
    // process started: another save under way.
    const std::vector<std::string> kept_old = {
        ".report.docx.backup",         ".report.docx.Draft2",
        ".report.docx.Ab12Cd",         ".report.docx.000000",
        ".report.docx.~fennory-Ab12C", ".report.docx.~fennory-Ab12Cde",
        ".other.docx.~fennory-Ab12Cd", "report.docx.~fennory-Ab12Cd"};
    // Matches the pattern but keeps its fresh time. Removing it would take the file away from a
    // save that is still writing it.
    const std::string being_written = ".report.docx.~fennory-Wr1t3s";
    for (const std::string& name : stale)
        make_old(h.folder.file(name, "partial"));
    for (const std::string& name : kept_old)
        make_old(h.folder.file(name, "mine"));
    h.folder.file(being_written, "partial");
    // Name and age both match, but it is a link and not a file that a save wrote, so it has to
    // stay.
    std::filesystem::create_symlink(h.folder.path() / "report.docx",
                                    h.folder.path() / ".report.docx.~fennory-Link12");
    make_old(h.folder.path() / ".report.docx.~fennory-Link12");
    EXPECT_TRUE(save_to(h, target).ok);
    EXPECT_EQ(read_file(target), "new");
    std::vector<std::string> expected = kept_old;
    // What may be left after the save: the protected names, the fresh temporary, the link, the
    // data folder and the document. The two stale names are missing on purpose.
    expected.insert(expected.end(),
                    {being_written, ".report.docx.~fennory-Link12", "data", "report.docx"});
    std::ranges::sort(expected);
    EXPECT_EQ(names_in(h.folder.path()), expected);
    for (const std::string& name : kept_old)
        EXPECT_EQ(read_file(h.folder.path() / name), "mine") << name;
}

// Opens `path` in window `label` as the page does: the dialog, then "openDocx".
void open_in(Harness& h, const std::filesystem::path& path, const std::string& label) {
    // A failed ASSERT in here ends this helper but not the test that called it, which then goes on
    // with a window that has no file.
    h.host.answer_dialogs({path.string()});
    ASSERT_TRUE(h.call("open_file_dialog", "{}", label).ok);
    ASSERT_TRUE(
        h.call("dispatch", fixtures::string_arg("request", R"({"type":"openDocx"})"), label).ok);
}

TEST(SaveFile, ASecondWindowIsNotLetOntoAFileAnotherWindowHas) {
    Harness h;
    const auto report = h.folder.file("report.docx", "first window's");
    const auto link = h.folder.path() / "link.docx";
    std::filesystem::create_symlink(report, link);
    open_in(h, report, "main");
    // The title is quoted in the refusal below, so it is set to a known text.
    h.host.set_title("main", "report.docx - Fennory Write");
    ASSERT_EQ(h.shell->create_document_window({}), "doc-1");
    h.settle();
    // Save As onto that file, by its own name or through a link, is refused.
    for (const auto& chosen : {report, link}) {
        h.host.answer_dialogs({chosen.string()});
        const Answer answer =
            h.call("save_file", R"({"suggestedName":"x.docx","bytesBase64":"bmV3","saveAs":true})",
                   "doc-1");
        EXPECT_FALSE(answer.ok);
        // "window" and "title" tell the page which window to offer, and "name" is the name chosen
        // in the dialog: "link.docx" in the second round, although the file is report.docx.
        EXPECT_EQ(answer.json, R"({"kind":"openElsewhere","message":"the file is open in another )"
                               R"(window: report.docx - Fennory Write","name":")" +
                                   chosen.filename().string() +
                                   R"(","title":"report.docx - Fennory Write","window":"main"})")
            << chosen;
    }
    EXPECT_EQ(read_file(report), "first window's");
    EXPECT_EQ(h.shell->docs().find_entry("doc-1")->current_path(), std::nullopt);
    // So is a file another window is still loading.
    const auto loading = h.folder.file("loading.docx");
    // A pending path counts like a current one. If it did not, a save could replace the file
    // between the read in one window and the moment that window shows it.
    h.shell->docs().find_entry("main")->set_pending_path(loading);
    h.host.answer_dialogs({loading.string()});
    EXPECT_FALSE(h.call("save_file",
                        R"({"suggestedName":"x.docx","bytesBase64":"bmV3","saveAs":true})", "doc-1")
                     .ok);
    // The user may bring the window that has the file forward.
    EXPECT_EQ(h.call("window_focus", R"({"label":"main"})", "doc-1").json, "null");
    // Bringing a window forward also makes it the most recent one.
    EXPECT_EQ(h.shell->docs().most_recent_label(), "main");
    EXPECT_EQ(text_of_json(h.call("window_focus", R"({"label":"doc-9"})").json),
              "window not found");
    // The first window still saves its own file, and the second one any other.
    EXPECT_TRUE(
        h.call("save_file", R"({"suggestedName":"x.docx","bytesBase64":"bmV3","saveAs":false})")
            .ok);
    EXPECT_EQ(read_file(report), "new");
    h.host.answer_dialogs({(h.folder.path() / "other.docx").string()});
    EXPECT_TRUE(h.call("save_file",
                       R"({"suggestedName":"x.docx","bytesBase64":"bmV3","saveAs":true})", "doc-1")
                    .ok);
}

TEST(OpenFile, AFileThatFailedToOpenIsNoFileOfItsWindow) {
    Harness h({"fennory-write"}, {},
              std::make_unique<fixtures::FakeCore>(fixtures::FakeCore::Mode::failing));
    const auto damaged = h.folder.file("damaged.docx", "not a package");
    open_in(h, damaged, "main");
    // The failed reply has cleared the pending path. A path left behind would block the save from
    // the other window below, as the test before this one shows for a file still loading.
    EXPECT_EQ(h.shell->docs().find_entry("main")->current_or_pending_path(), std::nullopt);
    // Another window may save onto it.
    ASSERT_EQ(h.shell->create_document_window({}), "doc-1");
    h.settle();
    h.host.answer_dialogs({damaged.string()});
    EXPECT_TRUE(h.call("save_file",
                       R"({"suggestedName":"x.docx","bytesBase64":"bmV3","saveAs":true})", "doc-1")
                    .ok);
    EXPECT_EQ(read_file(damaged), "new");
}

// As the page opens a file a command hands its window: the bytes go back in
// the window's own "openDocx". The reply of that open; none when the shell
// gave the window nothing to open.
std::optional<std::string> open_as_page(Harness& h, const std::string& command,
                                        const std::string& args, const std::string& label) {
    const Answer answer = h.call(command, args, label);
    EXPECT_TRUE(answer.ok) << answer.json;
    auto file = json::read_json<OpenedFile>(answer.json);
    // The command answers null when the file was opened elsewhere, so there is nothing to read and
    // no reply to wait for.
    if (!file) return std::nullopt;
    // The request is JSON inside JSON: write_json makes the object's text, and write_string quotes
    // and escapes it as the value of "request". The outer brace is closed in the call below.
    std::string request = R"({"request":)";
    json::write_string(request, json::write_json(OpenRequest{.type = "openDocx",
                                                             .bytesBase64 = file->bytesBase64,
                                                             .name = file->name}));
    // Reply and file name are joined by a space, so a caller can check the start for "ok" or "err"
    // and the end for the name.
    return text_of_json(h.call("dispatch", request + "}", label).json) + " " + file->name;
}

TEST(OpenFile, AFileThatDoesNotOpenMakesNoWindowAndGoesBackToTheWindowItCameFrom) {
    const auto good = testing::corpus_dir() / "pandoc-block_quotes.docx";
    if (!std::filesystem::exists(good)) GTEST_SKIP() << "no corpus at " << testing::corpus_dir();
    Harness h({"fennory-write"}, {}, desktop_editing_core());
    const std::string bytes = read_file(good);
    const auto a = h.folder.file("a.docx", bytes);
    const auto b = h.folder.file("b.docx", bytes);
    // A .docx is a ZIP archive with its directory at the end, so the first half of the bytes
    // cannot be opened as a package.
    const auto damaged = h.folder.file("damaged.docx", bytes.substr(0, bytes.size() / 2));
    const auto state = [&] {
        return h.call("dispatch", fixtures::string_arg("request", R"({"type":"documentState"})"))
            .json;
    };
    h.host.answer_dialogs({a.string()});
    const auto opened = open_as_page(h, "open_file_dialog", "{}", "main");
    ASSERT_TRUE(opened && opened->starts_with(R"({"ok")")) << opened.value_or("none");
    const std::string shown = state();

    // By the open dialog, then from the recent list, where the dialog's read put it.
    h.host.answer_dialogs({damaged.string()});
    // The window already shows a.docx, so a good file would go to a new window. This one does not
    // open, so its bytes are handed back, and the error appears through the "openDocx" of the
    // window the user was in.
    const auto by_dialog = open_as_page(h, "open_file_dialog", "{}", "main");
    const auto by_recent =
        open_as_page(h, "recent_open", fixtures::string_arg("path", damaged.string()), "main");
    for (const auto& failed : {by_dialog, by_recent}) {
        ASSERT_TRUE(failed) << "the failure went to no window";
        EXPECT_TRUE(failed->starts_with(R"({"err")")) << *failed;
        EXPECT_TRUE(failed->ends_with(" damaged.docx")) << *failed;
    }
    h.settle();
    EXPECT_EQ(h.host.windows(), std::vector<std::string>{"main"});
    // The failed opens must not disturb the document on screen: its state, its path and the empty
    // pending path are as before.
    EXPECT_EQ(state(), shown);
    EXPECT_EQ(h.shell->docs().find_entry("main")->current_path(), a);
    EXPECT_EQ(h.shell->docs().find_entry("main")->path_state().pending, std::nullopt);

    // A file that opens still gets a window of its own, which shows it.
    h.host.answer_dialogs({b.string()});
    // No value here means the file went to a window of its own instead of back to this page.
    EXPECT_EQ(open_as_page(h, "open_file_dialog", "{}", "main"), std::nullopt);
    h.settle();
    EXPECT_EQ(h.host.windows(), (std::vector<std::string>{"main", "doc-1"}));
    EXPECT_EQ(h.host.title("doc-1"), "b.docx - Fennory Write");
    const auto entry = h.shell->docs().find_entry("doc-1");
    EXPECT_EQ(entry->current_path(), b);
    EXPECT_EQ(entry->path_state().pending, std::nullopt);
    EXPECT_EQ(state(), shown);
}

TEST(SaveFile, AFileChangedOnDiskIsReplacedOnlyWhenTheUserSaysSo) {
    Harness h;
    const auto report = h.folder.file("report.docx", "as opened");
    open_in(h, report, "main");
    // Left without its closing brace, so that a call can add "overwrite" before closing it.
    const std::string save = R"({"suggestedName":"x.docx","bytesBase64":"bmV3","saveAs":false)";
    // Unchanged: saved at once, and again after its own save.
    EXPECT_TRUE(h.call("save_file", save + "}").ok);
    EXPECT_TRUE(h.call("save_file", save + "}").ok);
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The first change also alters the length of the content. The second puts another file with
    // the bytes "new" in place, the same as the last save wrote, so comparing contents would miss
    // it.
    const Case cases[] = {
        {"rewritten in place", [&] { std::ofstream(report, std::ios::binary) << "theirs!"; }},
        {"replaced by another file",
         [&] {
             h.folder.file("theirs.docx", "new");
             std::filesystem::rename(h.folder.path() / "theirs.docx", report);
         }},
    };
    for (const Case& c : cases) {
        c.change();
        const std::string before = read_file(report);
        // The refusal has a kind of its own, so the page can tell it from an i/o error and ask the
        // user. The other program's content is still there afterwards.
        const Answer refused = h.call("save_file", save + "}");
        EXPECT_EQ(refused.json, R"({"kind":"changedOnDisk","message":"the file was changed on )"
                                R"(disk since it was opened or saved"})")
            << c.what;
        EXPECT_EQ(read_file(report), before) << c.what;
        EXPECT_TRUE(h.call("save_file", save + R"(,"overwrite":true})").ok) << c.what;
        EXPECT_EQ(read_file(report), "new") << c.what;
        // An overwrite makes the file just written the new point of comparison; otherwise this
        // plain save would be refused again.
        EXPECT_TRUE(h.call("save_file", save + "}").ok) << c.what;
    }
    // A file deleted meanwhile is written again.
    std::filesystem::remove(report);
    // A missing file holds no one else's changes, so there is nothing to ask about.
    EXPECT_TRUE(h.call("save_file", save + "}").ok);
    EXPECT_EQ(read_file(report), "new");
}

TEST(NoDataFolder, SessionFilesAreRefusedAndNothingLandsInTheWorkingFolder) {
    const fixtures::Folder cwd;
    const auto before = std::filesystem::current_path();
    // With an empty data folder a name such as "recent" joined to it would be a relative path and
    // land in the working folder. An empty folder of the test's own makes such a stray file
    // visible.
    std::filesystem::current_path(cwd.path());
    {
        Harness h({"fennory-write"}, {}, std::make_unique<fixtures::FakeCore>(),
                  std::filesystem::path());
        const std::string refused = "\"storage error: " + std::string(app::no_data_folder) + "\"";
        EXPECT_EQ(h.call("recent_list").json, refused);
        EXPECT_EQ(h.call("recovery_put",
                         R"({"entry":{"id":"a1","name":"n","savedAt":1,"revision":1,"json":"{}"}})")
                      .json,
                  refused);
        // A save still writes the document; only the recent list is lost.
        h.host.answer_dialogs({(h.folder.path() / "kept.docx").string()});
        EXPECT_TRUE(
            h.call("save_file", R"({"suggestedName":"k.docx","bytesBase64":"UEs=","saveAs":true})")
                .ok);
        // The user agrees, so the command fails for want of a place to keep the origins.
        h.host.answer_confirmations({true});
        EXPECT_FALSE(h.call("csp_allow_origins", R"({"origins":["https://a.example.com"]})").ok);
    }
    // Up to here there are only EXPECT checks, which do not leave the function, so the old working
    // folder is restored even when one of them fails.
    std::filesystem::current_path(before);
    EXPECT_TRUE(names_in(cwd.path()).empty());
}

TEST(AfterDispatch, TheRequestTypeDecidesTheWindowsFile) {
    DocumentEntry entry(std::make_unique<fixtures::FakeCore::Session>());
    entry.set_current_path("/d/a.docx");
    // An "err" reply leaves the window's path alone.
    entry.after_dispatch(R"({"type":"load"})", R"({"err":{}})");
    EXPECT_EQ(entry.current_path(), std::filesystem::path("/d/a.docx"));
    // Nothing is pending, so the opened document belongs to no file and the old path has to go.
    // Keeping it would let a direct save write this document over a.docx.
    entry.after_dispatch(R"({"type":"openDocx"})", R"({"ok":{}})");
    EXPECT_EQ(entry.current_path(), std::nullopt);
    EXPECT_TRUE(entry.path_state().has_content);
    entry.set_pending_path("/d/b.docx");
    entry.after_dispatch(R"({"type":"openDocx","bytesBase64":""})", R"({"ok":{}})");
    EXPECT_EQ(entry.current_path(), std::filesystem::path("/d/b.docx"));
    // Editing does not change which file the window has; only requests that replace the document
    // do.
    entry.after_dispatch(R"({"type":"apply"})", R"({"ok":{}})");
    EXPECT_EQ(entry.current_path(), std::filesystem::path("/d/b.docx"));
    // A document made from a template has content but no file, so the first save asks for a name
    // instead of writing over the template or b.docx.
    entry.after_dispatch(R"({"type":"newFromTemplate","bytesBase64":"","name":"memo.dotx"})",
                         R"({"ok":{}})");
    EXPECT_EQ(entry.current_path(), std::nullopt);
    EXPECT_TRUE(entry.path_state().has_content);
    entry.after_dispatch(R"({"type":"newDocument"})", R"({"ok":{}})");
    EXPECT_EQ(entry.path_state().current, std::nullopt);
    // Unlike the template, a new document counts as blank, and a blank window may load the next
    // file itself.
    EXPECT_FALSE(entry.path_state().has_content);
    // A failed open leaves the window's file as it was, and the next open
    // that reads no file of its own (a remote one) is bound to none.
    entry.set_current_path("/d/a.docx");
    entry.set_pending_path("/d/damaged.docx");
    entry.after_dispatch(R"({"type":"openDocx","bytesBase64":"UEs="})",
                         R"({"err":{"code":"invalid_file","message":"no"}})");
    EXPECT_EQ(entry.current_or_pending_path(), std::filesystem::path("/d/a.docx"));
    // Had damaged.docx stayed pending, this success would have made it the current path, and a
    // direct save would have replaced that file with another document.
    entry.after_dispatch(R"({"type":"openDocx","bytesBase64":"UEs="})", R"({"ok":{}})");
    EXPECT_EQ(entry.current_or_pending_path(), std::nullopt);
}

TEST(AfterDispatch, TheArrayFormCountsLikeTheObjectForm) {
    DocumentEntry entry(std::make_unique<fixtures::FakeCore::Session>());
    entry.set_pending_path("/d/b.docx");
    // The request type is the first element here instead of a "type" member. The leading space
    // belongs to the check: it must not hide the array.
    entry.after_dispatch(R"( ["openDocx","UEs=","b.docx"])", R"({"ok":{}})");
    EXPECT_EQ(entry.current_path(), std::filesystem::path("/d/b.docx"));
    // "load" replaces the document too, and with nothing pending the window ends up with content
    // but without a file.
    entry.after_dispatch(R"(["load",{}])", R"({"ok":{}})");
    EXPECT_EQ(entry.current_path(), std::nullopt);
    EXPECT_TRUE(entry.path_state().has_content);
}

TEST(PdfNames, TrimmedSlashFreeWithOnePdfExtension) {
    // Both kinds of slash become "_", so the name cannot point into another folder. An extension
    // in any case counts, so "Minutes.PDF" does not get a second one.
    EXPECT_EQ(pdf_file_name("  Report \t"), "Report.pdf");
    EXPECT_EQ(pdf_file_name("a/b"), "a_b.pdf");
    EXPECT_EQ(pdf_file_name("a\\b"), "a_b.pdf");
    EXPECT_EQ(pdf_file_name("Minutes.PDF"), "Minutes.PDF");
    // The bytes are an ideographic space between two plain ones. Nothing is left after trimming,
    // so the name falls back to "document". The next line trims two kinds of no-break space in the
    // same way.
    EXPECT_EQ(pdf_file_name(" \xE3\x80\x80 "), "document.pdf");
    EXPECT_EQ(pdf_file_name("\xC2\xA0Memo\xE2\x80\xAF"), "Memo.pdf");
    EXPECT_FALSE(check_paper({1, 297, false}));
    EXPECT_TRUE(check_paper({5000, 297, false}));
    EXPECT_EQ(plain_number(210.5), "210.5");
    // Large values are written out in full, here a 1 and twenty zeros, and not with an exponent.
    EXPECT_EQ(plain_number(1e20), "100000000000000000000");
}

} // namespace
} // namespace fennory::shell
