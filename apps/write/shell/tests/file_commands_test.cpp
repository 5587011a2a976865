#include "fixtures.hpp"
#include "lib/impl.hpp"

#include <sys/stat.h>

namespace fennory::shell {
namespace {

using fixtures::Harness;

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(OpenFileDialog, CancelFocusOrLoadInPlace) {
    Harness h;
    // Cancelled: null, nothing recorded.
    EXPECT_EQ(h.call("open_file_dialog").json, "null");
    ASSERT_EQ(h.host.dialogs_shown().size(), 1u);
    EXPECT_EQ(h.host.dialogs_shown()[0].filter_name, "Word document");
    EXPECT_EQ(h.host.dialogs_shown()[0].extensions, (std::vector<std::string>{"docx", "dotx"}));
    EXPECT_EQ(h.host.dialogs_shown()[0].title, std::nullopt);
    EXPECT_TRUE(h.recent().empty());

    // A blank window loads the file itself; it becomes pending, not current.
    const auto a = h.folder.file("a.docx", "AB");
    h.host.answer_dialogs({a.string()});
    const Answer opened = h.call("open_file_dialog", R"({"dialog":{"title":"Open"}})");
    EXPECT_EQ(opened.json,
              R"({"path":")" + a.string() + R"(","name":"a.docx","bytesBase64":"QUI="})");
    EXPECT_EQ(h.host.dialogs_shown()[1].title, "Open");
    auto entry = h.shell->docs().find_entry("main");
    EXPECT_EQ(entry->path_state().pending, a);
    EXPECT_EQ(entry->current_path(), std::nullopt);
    EXPECT_EQ(h.recent(), std::vector<std::string>{a.string()});
    (void)h.call("dispatch", fixtures::string_arg("request", R"({"type":"openDocx"})"));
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

    h.host.answer_dialogs({"https://example.org/x.docx"});
    EXPECT_EQ(h.call("open_file_dialog").json, R"("the dialog returned a non-file path")");
}

TEST(SaveFile, DirectSaveReplacesTheFileThroughARename) {
    Harness h;
    const auto target = h.folder.file("report.docx", "old");
    ::chmod(target.c_str(), 0640);
    auto entry = h.shell->docs().get_or_insert_entry("main");
    entry->set_current_path(target);
    const Answer saved =
        h.call("save_file", R"({"suggestedName":"x.docx","bytesBase64":"bmV3","saveAs":false})");
    EXPECT_EQ(saved.json, R"({"path":")" + target.string() + R"(","name":"report.docx"})");
    EXPECT_TRUE(h.host.dialogs_shown().empty());
    EXPECT_EQ(read_file(target), "new");
    struct stat st {};
    ::stat(target.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Nothing but the target is left in the folder.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(h.folder.path()))
        ++files;
    EXPECT_EQ(files, 1 + static_cast<int>(std::filesystem::exists(h.folder.path() / "data")));

    const Answer bad =
        h.call("save_file", R"({"suggestedName":"x","bytesBase64":"b!V3","saveAs":false})");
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
    EXPECT_EQ(first.json, R"({"path":")" + chosen.string() + R"(","name":"letter.txt"})");
    ASSERT_EQ(h.host.dialogs_shown().size(), 1u);
    EXPECT_EQ(h.host.dialogs_shown()[0].file_name, "Letter.docx");
    EXPECT_EQ(h.host.dialogs_shown()[0].folder, std::nullopt);
    EXPECT_EQ(entry->current_path(), chosen);
    // Save as: the dialog starts in the current file's folder; cancelling writes nothing.
    EXPECT_EQ(
        h.call("save_file", R"({"suggestedName":"B.docx","bytesBase64":"","saveAs":true})").json,
        "null");
    EXPECT_EQ(h.host.dialogs_shown()[1].folder, h.folder.path());
    EXPECT_EQ(entry->current_path(), chosen);
    // A write that cannot happen is an i/o error, the entry unchanged.
    h.host.answer_dialogs({(h.folder.path() / "no" / "such.docx").string()});
    const Answer failed =
        h.call("save_file", R"({"suggestedName":"B.docx","bytesBase64":"","saveAs":true})");
    EXPECT_TRUE(failed.json.starts_with(R"("i/o error: )")) << failed.json;
    EXPECT_EQ(entry->current_path(), chosen);
}

TEST(SaveFile, AfterANewDocumentSaveAsksForAPath) {
    Harness h;
    auto entry = h.shell->docs().get_or_insert_entry("main");
    entry->set_current_path(h.folder.file("old.docx", "keep"));
    (void)h.call("dispatch", fixtures::string_arg("request", R"({"type":"newDocument"})"));
    EXPECT_EQ(
        h.call("save_file", R"({"suggestedName":"n.docx","bytesBase64":"eA==","saveAs":false})")
            .json,
        "null");
    EXPECT_EQ(h.host.dialogs_shown().size(), 1u);
    EXPECT_EQ(read_file(h.folder.path() / "old.docx"), "keep");
}

TEST(RecentOpen, OnlyListedPathsAndDeletedFilesLeaveTheList) {
    Harness h;
    const auto a = h.folder.file("a.docx", "A");
    ASSERT_TRUE(app::remember_recent(h.folder.path() / "data", "a.docx", a.string()));
    std::string upper = a.string();
    upper.back() = 'X';
    EXPECT_EQ(h.call("recent_open", fixtures::string_arg("path", upper)).json,
              "\"not a recent file: " + upper + "\"");
    const Answer opened = h.call("recent_open", fixtures::string_arg("path", a.string()));
    EXPECT_EQ(opened.json,
              R"({"path":")" + a.string() + R"(","name":"a.docx","bytesBase64":"QQ=="})");
    std::filesystem::remove(a);
    const Answer gone = h.call("recent_open", fixtures::string_arg("path", a.string()));
    EXPECT_TRUE(gone.json.starts_with(R"("i/o error: )")) << gone.json;
    EXPECT_TRUE(h.recent().empty());
}

TEST(SaveFile, ARecentListThatCannotBeWrittenDoesNotFailTheSave) {
    Harness h;
    std::filesystem::remove_all(h.folder.path() / "data");
    h.folder.file("data", "not a folder");
    const auto target = h.folder.path() / "kept.docx";
    h.host.answer_dialogs({target.string()});
    const Answer saved =
        h.call("save_file", R"({"suggestedName":"k.docx","bytesBase64":"UEs=","saveAs":false})");
    EXPECT_TRUE(saved.ok) << saved.json;
    EXPECT_EQ(read_file(target), "PK");
    EXPECT_FALSE(h.call("recent_list").ok);
}

TEST(AfterDispatch, TheRequestTypeDecidesTheWindowsFile) {
    DocumentEntry entry(std::make_unique<fixtures::FakeCore::Session>());
    entry.set_current_path("/d/a.docx");
    entry.after_dispatch(R"({"type":"load"})", R"({"err":{}})");
    EXPECT_EQ(entry.current_path(), std::filesystem::path("/d/a.docx"));
    entry.after_dispatch(R"({"type":"openDocx"})", R"({"ok":{}})");
    EXPECT_EQ(entry.current_path(), std::nullopt);
    EXPECT_TRUE(entry.path_state().has_content);
    entry.set_pending_path("/d/b.docx");
    entry.after_dispatch(R"({"type":"openDocx","bytesBase64":""})", R"({"ok":{}})");
    EXPECT_EQ(entry.current_path(), std::filesystem::path("/d/b.docx"));
    entry.after_dispatch(R"({"type":"apply"})", R"({"ok":{}})");
    EXPECT_EQ(entry.current_path(), std::filesystem::path("/d/b.docx"));
    entry.after_dispatch(R"({"type":"newFromTemplate","bytesBase64":"","name":"memo.dotx"})",
                         R"({"ok":{}})");
    EXPECT_EQ(entry.current_path(), std::nullopt);
    EXPECT_TRUE(entry.path_state().has_content);
    entry.after_dispatch(R"({"type":"newDocument"})", R"({"ok":{}})");
    EXPECT_EQ(entry.path_state().current, std::nullopt);
    EXPECT_FALSE(entry.path_state().has_content);
}

TEST(AfterDispatch, TheArrayFormCountsLikeTheObjectForm) {
    DocumentEntry entry(std::make_unique<fixtures::FakeCore::Session>());
    entry.set_pending_path("/d/b.docx");
    entry.after_dispatch(R"( ["openDocx","UEs=","b.docx"])", R"({"ok":{}})");
    EXPECT_EQ(entry.current_path(), std::filesystem::path("/d/b.docx"));
    entry.after_dispatch(R"(["load",{}])", R"({"ok":{}})");
    EXPECT_EQ(entry.current_path(), std::nullopt);
    EXPECT_TRUE(entry.path_state().has_content);
}

TEST(PdfNames, TrimmedSlashFreeWithOnePdfExtension) {
    EXPECT_EQ(pdf_file_name("  Report \t"), "Report.pdf");
    EXPECT_EQ(pdf_file_name("a/b"), "a_b.pdf");
    EXPECT_EQ(pdf_file_name("a\\b"), "a_b.pdf");
    EXPECT_EQ(pdf_file_name("Minutes.PDF"), "Minutes.PDF");
    EXPECT_EQ(pdf_file_name(" \xE3\x80\x80 "), "document.pdf");
    EXPECT_FALSE(check_paper({1, 297, false}));
    EXPECT_TRUE(check_paper({5000, 297, false}));
    EXPECT_EQ(plain_number(210.5), "210.5");
    EXPECT_EQ(plain_number(1e20), "100000000000000000000");
}

} // namespace
} // namespace fennory::shell
