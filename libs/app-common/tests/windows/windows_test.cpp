/*
 * Pins down the rules for windows and paths: which labels mean documents, when two paths are one
 * file, how a path becomes a token and back, which window gets a file, and how quitting and launch
 * paths proceed. Most tests pass tables of plain values through one function. The test on the
 * TempDir fixture works with real files and links, while the quit and launch-path tests drive one
 * object through calls whose order matters.
 */
#include "fennory/app/windows/held_paths.hpp"
#include "fennory/app/windows/labels.hpp"
#include "fennory/app/windows/open_plan.hpp"
#include "fennory/app/windows/paths.hpp"
#include "fennory/app/windows/quit.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fennory::app {
namespace {

namespace fs = std::filesystem;

TEST(DocumentLabels, OnlyMainAndNumberedDocWindowsAreDocuments) {
    struct Case {
        std::string_view label;
        bool document;
    };
    // "doc-x" counts, so what follows "doc-" need not be a number, but it must not be empty. Upper
    // and lower case are told apart.
    const Case cases[] = {{"main", true},   {"doc-1", true},  {"doc-x", true},  {"doc-", false},
                          {"Main", false},  {"main2", false}, {"DOC-1", false}, {"", false},
                          {"other", false}, {"doc", false}};
    for (const Case& c : cases)
        EXPECT_EQ(is_document_label(c.label), c.document) << c.label;
}

class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart. Tests within one process
        // get the same name, so TearDown has to remove the folder.
        dir_ = fs::temp_directory_path() / ("fennory-windows-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The temporary stream is closed at the end of its statement, so the file exists by the time
    // its path is returned.
    fs::path touch(const std::string& name) {
        std::ofstream(dir_ / name) << "x";
        return dir_ / name;
    }
    fs::path dir_;
};

TEST(SamePath, SpellingsOfOnePathNeedNoFileSystem) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // Doubled slashes, inner "." steps and a trailing slash make no difference. Letter case does,
    // and so do a leading "./" and absolute against relative.
    const Case cases[] = {
        {"/no/such/dir/a.docx", "/no//such/dir/a.docx", true},
        {"/no/such/./dir/a.docx", "/no/such/dir/a.docx", true},
        {"/no/such/dir/", "/no/such/dir", true},
        {"/no/such/A.docx", "/no/such/a.docx", false},
        {"/no/such/a.docx", "no/such/a.docx", false},
        {"./a.docx", "a.docx", false},
        {"/no/such/x.docx", "/no/such/y.docx", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(same_path(c.a, c.b), c.same) << c.a << " vs " << c.b;
        // None of the absolute paths is meant to exist, so same_file has to reach its answer from
        // the spelling, just as same_path does.
        EXPECT_EQ(same_file(c.a, c.b), c.same) << c.a << " vs " << c.b;
    }
}

TEST_F(TempDir, SameFileFollowsLinksAndParentSteps) {
    const fs::path file = touch("a.docx");
    fs::create_symlink(file, dir_ / "link.docx");
    // The folder must exist, or the system could not resolve the ".." step through it.
    fs::create_directories(dir_ / "sub");
    EXPECT_TRUE(same_file(file, dir_ / "link.docx"));
    EXPECT_TRUE(same_file(file, dir_ / "sub" / ".." / "a.docx"));
    // Both files hold the same single byte, so equal content does not make them one file.
    EXPECT_FALSE(same_file(file, touch("b.docx")));
}

TEST(Extensions, DocumentsAreDocxAndDotxInAnyCase) {
    struct Case {
        std::string_view path;
        bool supported;
    };
    // Only the last extension of the last component counts: "x.tar.dotx" passes, "b.docx.txt" and
    // "/a.docx/b" do not. In "/a/.docx" the dot starts the name, so there is no extension at all.
    const Case cases[] = {{"/a/b.docx", true},  {"/a/b.DOCX", true},   {"b.DotX", true},
                          {"/a/.docx", false},  {"/a/b.", false},      {"/a/b.txt", false},
                          {"/a.docx/b", false}, {"b.docx.txt", false}, {"x.tar.dotx", true}};
    for (const Case& c : cases)
        EXPECT_EQ(is_supported_document(c.path), c.supported) << c.path;
}

TEST(FileNames, LastComponentAsTextOrEmpty) {
    EXPECT_EQ(file_name_text("/home/u/Report.docx"), "Report.docx");
    EXPECT_EQ(file_name_text("/home/u/dir/"), "dir");
    // The root and a path ending in ".." have no last name to show, which gives empty text and not
    // an error.
    EXPECT_EQ(file_name_text("/"), "");
    EXPECT_EQ(file_name_text("a/.."), "");
    // The valid pair C3 A9 is kept, while the lone FF becomes EF BF BD, the UTF-8 form of the
    // replacement character.
    EXPECT_EQ(file_name_text("/x/caf\xC3\xA9\xFF.docx"), "caf\xC3\xA9\xEF\xBF\xBD.docx");
    // A cut-short sequence is one invalid sequence, as every reader mends it.
    EXPECT_EQ(file_name_text("/x/a\xE2\x82.docx"), "a\xEF\xBF\xBD.docx");
}

WindowSlot slot(std::string label, std::optional<fs::path> path, bool reusable) {
    return {.label = std::move(label), .path = std::move(path), .reusable = reusable};
}

TEST(PathTokens, UtfEightPathsAsTheyAreOtherBytesAsAnAddressThatComesBack) {
    // Valid UTF-8 stays as it is, even with a space. One invalid byte turns the whole path into an
    // address: in the fourth case the space becomes %20, FF becomes %FF and the percent sign
    // itself %25, so decoding is unambiguous. In the last case C3 is invalid because "(" cannot
    // continue it; a relative path has no third slash.
    const std::pair<const char*, const char*> cases[] = {
        {"/home/u/Report.docx", "/home/u/Report.docx"},
        {"/home/u/caf\xC3\xA9 1.docx", "/home/u/caf\xC3\xA9 1.docx"},
        {"/home/u/caf\xE9.docx", "file:///home/u/caf%E9.docx"},
        {"/d/a b%\xFF~_-.docx", "file:///d/a%20b%25%FF~_-.docx"},
        {"rel/\xC3(.docx", "file://rel/%C3%28.docx"},
    };
    for (const auto& [path, token] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(path_token(path), token);
        // The round trip must give back the exact bytes, including those that are not UTF-8.
        EXPECT_EQ(path_of_token(token).native(), path);
    }
    // Addresses this form never writes stay the text they are.
    for (const char* text : {"file:///home/u/ok.docx", "file:///d/%E", "file:///d/%zz\xFF"})
        EXPECT_EQ(path_of_token(text).native(), text) << text;
}

TEST(OpenPlan, FilesGoToTheWindowThatShowsThemOrTheBlankPreferredOneOrANewWindow) {
    // One blank window that may be reused, one that shows a document, and one that is blank but
    // not reusable.
    const std::vector<WindowSlot> windows = {slot("main", std::nullopt, true),
                                             slot("doc-1", fs::path("/d/shown.docx"), false),
                                             slot("doc-2", std::nullopt, false)};
    struct Case {
        const char* name;
        std::vector<fs::path> paths;
        std::optional<std::string> preferred;
        std::vector<OpenStep> plan;
    };
    // Repeated files are matched by path, not by raw text, and the first spelling is kept. A
    // window already showing the file wins over the preferred one. The preferred window takes one
    // file at most, so b.docx needs a new window after a.docx took "main". Without a preference
    // even the blank "main" is passed over.
    const Case cases[] = {
        {"the same file twice is one step",
         {"/d/a.docx", "/d//a.docx"},
         "main",
         {{"/d/a.docx", OpenInWindow{"main"}}}},
        {"a shown file focuses its window",
         {"/d/shown.docx"},
         "main",
         {{"/d/shown.docx", FocusWindow{"doc-1"}}}},
        {"first new file reuses, second is new",
         {"/d/a.docx", "/d/b.docx"},
         "main",
         {{"/d/a.docx", OpenInWindow{"main"}}, {"/d/b.docx", NewWindow{}}}},
        {"a preferred window that is not reusable takes nothing",
         {"/d/a.docx"},
         "doc-2",
         {{"/d/a.docx", NewWindow{}}}},
        {"a preferred window showing a document takes nothing",
         {"/d/a.docx"},
         "doc-1",
         {{"/d/a.docx", NewWindow{}}}},
        {"no preferred window", {"/d/a.docx"}, std::nullopt, {{"/d/a.docx", NewWindow{}}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plan_open(c.paths, windows, c.preferred), c.plan) << c.name;
}

TEST(OpenPlan, DescribedInTheSelfTestsForm) {
    // The quote inside the first path must come out escaped, or it would seem to end the path
    // early.
    const std::vector<OpenStep> plan = {{"/d/a\".docx", OpenInWindow{"main"}},
                                        {"/d/b.docx", FocusWindow{"doc-1"}},
                                        {"/d/c.docx", NewWindow{}}};
    EXPECT_EQ(
        describe_plan(plan),
        R"([("/d/a\".docx", Window("main")), ("/d/b.docx", Focus("doc-1")), ("/d/c.docx", New)])");
    EXPECT_EQ(describe_plan({}), "[]");
}

TEST(Quit, GuardedWindowsAreAskedMostRecentFirstAndUnguardedCloseAtOnce) {
    QuitState quit;
    const QuitStart start =
        quit.begin({{"main", true}, {"doc-1", false}, {"doc-2", true}}, "doc-2");
    EXPECT_TRUE(quit.quitting());
    // "doc-1" is unguarded, so it is closed without a question and never becomes the awaited
    // window.
    EXPECT_EQ(start.close_now, std::vector<std::string>{"doc-1"});
    EXPECT_EQ(start.ask, "doc-2");
    // A window that is not awaited only leaves the queue.
    EXPECT_TRUE(std::holds_alternative<QuitIdle>(quit.advance("doc-1")));
    // "doc-2" is the awaited window, so its answer moves the question on to "main", the only
    // guarded window left.
    auto next = quit.advance("doc-2");
    ASSERT_TRUE(std::holds_alternative<QuitNext>(next));
    EXPECT_EQ(std::get<QuitNext>(next).label, "main");
    next = quit.advance("main");
    ASSERT_TRUE(std::holds_alternative<QuitNext>(next));
    // QuitNext without a label means that every guarded window has answered, unlike QuitIdle,
    // where there is nothing to do.
    EXPECT_EQ(std::get<QuitNext>(next).label, std::nullopt);
}

TEST(Quit, OnlyTheAwaitedPageCancels) {
    QuitState quit;
    EXPECT_EQ(quit.begin({{"main", false}}, "main").ask, std::nullopt);
    // The same object begins again without a reset, so the new run must replace the one before it.
    quit.begin({{"main", true}, {"doc-1", true}}, "main");
    // "doc-1" is in the queue but has not been asked yet, so its cancel changes nothing.
    quit.cancel("doc-1");
    EXPECT_TRUE(quit.quitting());
    quit.cancel("main");
    EXPECT_FALSE(quit.quitting());
    // Cancelling drops the whole run, so a late answer from a queued window no longer leads
    // anywhere.
    EXPECT_TRUE(std::holds_alternative<QuitIdle>(quit.advance("doc-1")));
}

TEST(HeldLaunchPaths, HeldUntilTheFirstWindowThenGivenBack) {
    HeldPaths held;
    // An empty result means that the paths were kept for later.
    EXPECT_EQ(held.hold_or_release({"/a.docx"}), std::nullopt);
    EXPECT_EQ(held.hold_or_release({"/b.docx"}), std::nullopt);
    // The release gives the paths in the order they came and ends the holding.
    EXPECT_EQ(held.release(), (std::vector<fs::path>{"/a.docx", "/b.docx"}));
    // From here on paths come straight back to the caller and are not stored, which is why the
    // second release is empty.
    EXPECT_EQ(held.hold_or_release({"/c.docx"}), std::vector<fs::path>{"/c.docx"});
    EXPECT_TRUE(held.release().empty());
}

} // namespace
} // namespace fennory::app
