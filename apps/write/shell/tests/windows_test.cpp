/*
 * Drives a Shell through a Harness whose host records what was created, titled, sent to pages and
 * closed, so window behaviour is checked without a desktop. Each test brings in a label, a path, a
 * menu event or a page command, then compares the host's view (windows, titles, events, exit
 * status) with the shell's own records in docs(). The two views have to agree, since a window the
 * host dropped must also leave docs(). Where a test calls settle(), it does so between the trigger
 * and the checks on its effects. Labels follow from creation order, starting with "main" and then
 * "doc-1", so the order of calls inside a test matters.
 */
#include "fixtures.hpp"
#include "gtk/editing_core.hpp"

#include <fennory/testing/corpus.hpp>
#include <functional>

namespace fennory::shell {
namespace {

using fixtures::Harness;

// The number comes from what was handed out before, not from how many windows are open. With doc-1
// gone, a number taken from the open count would be 2 again and collide with the doc-2 still
// there.
TEST(WindowLabels, NumbersOnlyGrow) {
    Harness h;
    EXPECT_EQ(h.shell->create_document_window({}), "doc-1");
    EXPECT_EQ(h.shell->create_document_window({}), "doc-2");
    h.host.destroy("doc-1");
    EXPECT_EQ(h.shell->create_document_window({}), "doc-3");
    // A new window counts as the most recent one straight away, with no on_focused call. The
    // placement test below relies on this.
    EXPECT_EQ(h.shell->docs().most_recent_label(), "doc-3");
}

TEST(HostErrors, NameTheWindowAndKeepTheirMessages) {
    Harness h;
    // "main" is already there once the Harness is built, so asking for it again must fail. The
    // failure arrives as a returned error value that carries the label.
    const auto again = h.host.create_window(Shell::window_spec("main"));
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), (HostError{HostError::WindowExists{"main"}}));
    const auto closed = h.host.request_close("doc-9");
    ASSERT_FALSE(closed);
    EXPECT_EQ(closed.error(), (HostError{HostError::WindowNotFound{"doc-9"}}));
    const std::pair<HostError, std::string_view> texts[] = {
        {{HostError::WindowExists{"main"}}, "a window labelled main already exists"},
        {{HostError::WindowNotFound{"doc-9"}}, "window not found: doc-9"},
        {{HostError::MessageHandlerRefused{}}, "the web view refused the message handler"},
    };
    for (const auto& [error, text] : texts)
        EXPECT_EQ(error.text(), text);
}

TEST(WindowPlacement, OffsetFromTheAnchorOrIntoTheMonitorsCorner) {
    Harness h;
    // The numbers are physical pixels at scale 2, while the spec holds logical ones: 200 / 2 + 24
    // = 124 and 100 / 2 + 24 = 74 for the position, 2400 / 2 = 1200 and 1600 / 2 = 800 for the
    // size.
    h.host.set_geometry("main", {.scale = 2,
                                 .outer_x = 200,
                                 .outer_y = 100,
                                 .inner_width = 2400,
                                 .inner_height = 1600,
                                 .monitor = Rect{0, 0, 3840, 2160},
                                 .monitor_scale = 2});
    // Makes main the anchor. The second half needs no such call, because doc-1 became the most
    // recent window when it was created.
    h.shell->on_focused("main");
    ASSERT_TRUE(h.shell->create_document_window({}));
    WindowSpec spec = h.host.created().back();
    EXPECT_EQ(spec.position, (std::pair{124, 74}));
    EXPECT_EQ(spec.width, 1200);
    EXPECT_EQ(spec.height, 800);
    // Past the bottom-right edge: 24 by 24 inside the monitor's top-left corner.
    h.host.set_geometry("doc-1", {.scale = 1,
                                  .outer_x = 1500,
                                  .outer_y = 900,
                                  .inner_width = 1000,
                                  .inner_height = 700,
                                  .monitor = Rect{0, 0, 1920, 1080},
                                  .monitor_scale = 1});
    ASSERT_TRUE(h.shell->create_document_window({}));
    spec = h.host.created().back();
    // The plain offset would give 1524, 924; with a size of 1000 by 700 the window would reach
    // 2524, 1624 on a monitor of 1920 by 1080. Only the position falls back, the width is still
    // taken from the anchor.
    EXPECT_EQ(spec.position, (std::pair{24, 24}));
    EXPECT_EQ(spec.width, 1000);
    EXPECT_EQ(spec.min_width, 800);
}

TEST(CommandLineDocuments, WaitForTheFirstWindowThenOpenOnePerWindow) {
    fixtures::Folder docs;
    const auto a = docs.file("a.docx");
    const auto b = docs.file("b.DOCX");
    const auto t = docs.file("t.txt");
    // Five arguments follow the program name or are it, but only two make windows: "-x" and the
    // text file are passed over, the repeated a.docx adds nothing, and the upper-case extension of
    // b.DOCX still counts.
    Harness h({"fennory-write", a.string(), "-x", b.string(), t.string(), a.string()});
    EXPECT_EQ(h.host.windows(), (std::vector<std::string>{"main", "doc-1"}));
    EXPECT_EQ(h.shell->docs().find_entry("main")->current_path(), a);
    EXPECT_EQ(h.shell->docs().find_entry("doc-1")->current_path(), b);
    EXPECT_EQ(h.host.title("main"), "a.docx - Fennory Write");
}

TEST(FileDrops, ReplaceTheBlankDocumentFocusOrOpenNewWindows) {
    Harness h;
    const auto a = h.folder.file("a.docx");
    const auto b = h.folder.file("b.docx");
    // The first path goes into main because main is blank; the second finds no blank window left
    // and gets doc-1.
    h.shell->on_files_dropped("main", {a, b});
    h.settle();
    EXPECT_EQ(h.host.windows(), (std::vector<std::string>{"main", "doc-1"}));
    EXPECT_EQ(h.shell->docs().find_entry("main")->current_path(), a);
    // A file another window shows brings that window forward.
    const auto plan = h.shell->open_paths({b}, "main");
    ASSERT_EQ(plan.size(), 1u);
    // The plan holds one entry for the one path given, and its action names the window to focus
    // instead of opening b.docx a second time.
    EXPECT_EQ(plan[0].action, app::OpenAction{app::FocusWindow{"doc-1"}});
    EXPECT_EQ(h.shell->docs().most_recent_label(), "doc-1");
    // A text file is queued with the window so its page can report it.
    const auto t = h.folder.file("t.txt");
    h.shell->on_files_dropped("main", {t});
    h.settle();
    EXPECT_EQ(h.host.named_by_page("main"), std::vector<std::string>{"t.txt"});
    // The page has taken the entry, so the same file is not reported again.
    EXPECT_TRUE(h.shell->docs().find_entry("main")->queue_is_empty());
}

TEST(CloseGuard, AHeldCloseAsksOnlyThatWindowsPage) {
    // With close_when_asked off, the page gets the request and does nothing, which keeps doc-1 in
    // the held state long enough to look at it.
    Harness h({"fennory-write"}, HeadlessPage{.take_launch_documents = true,
                                              .close_when_asked = false,
                                              .script_error = std::nullopt});
    ASSERT_TRUE(h.shell->create_document_window({}));
    (void)h.call("set_close_guard", R"({"on":true})", "doc-1");
    // Success here means that the request was accepted, not that the window is gone. The error
    // case is an unknown label, as with "doc-9" above.
    ASSERT_TRUE(h.host.request_close("doc-1"));
    EXPECT_TRUE(h.host.has_window("doc-1"));
    EXPECT_EQ(h.host.events_to("doc-1"), std::vector<std::string>{"fennory://close-requested"});
    EXPECT_TRUE(h.host.events_to("main").empty());
    (void)h.call("set_close_guard", R"({"on":false})", "doc-1");
    ASSERT_TRUE(h.host.request_close("doc-1"));
    EXPECT_FALSE(h.host.has_window("doc-1"));
    EXPECT_EQ(h.shell->docs().find_entry("doc-1"), nullptr);
}

TEST(Quit, UnguardedWindowsGoAtOnceAndTheGuardedPageDecides) {
    {
        Harness h({"fennory-write"}, HeadlessPage{.take_launch_documents = false,
                                                  .close_when_asked = false,
                                                  .script_error = std::nullopt});
        ASSERT_TRUE(h.shell->create_document_window({}));
        ASSERT_TRUE(h.shell->create_document_window({}));
        (void)h.call("set_close_guard", R"({"on":true})", "doc-1");
        h.shell->on_menu_event("fennory-quit");
        // Three windows were open. main and doc-2 have no guard and close without being asked, so
        // only doc-1 is left to decide.
        EXPECT_EQ(h.host.windows(), std::vector<std::string>{"doc-1"});
        EXPECT_EQ(h.host.events_to("doc-1"), std::vector<std::string>{"fennory://close-requested"});
        // The page keeps its window: the quit ends, and New Window works again.
        (void)h.call("close_cancelled", "{}", "doc-1");
        EXPECT_FALSE(h.shell->docs().quitting());
        h.shell->on_menu_event("fennory-new-window");
        h.settle();
        EXPECT_EQ(h.host.windows().size(), 2u);
        // A cancelled quit must leave no exit status behind, even though two windows have already
        // closed because of it.
        EXPECT_EQ(h.host.exit_status(), std::nullopt);
    }
    {
        Harness h; // pages close their windows when asked
        ASSERT_TRUE(h.shell->create_document_window({}));
        (void)h.call("set_close_guard", R"({"on":true})", "doc-1");
        h.shell->on_menu_event("fennory-quit");
        h.settle();
        EXPECT_TRUE(h.host.windows().empty());
        // The exit status is set once the last guarded page has closed its window; compare the
        // nullopt of the cancelled quit.
        EXPECT_EQ(h.host.exit_status(), 0);
    }
}

TEST(SecondLaunch, DocumentsGoToTheRunningInstanceOrTheRecentWindowComesForward) {
    Harness h;
    fixtures::Folder elsewhere;
    elsewhere.file("c.docx");
    // The path is relative, so it has to be resolved against the folder passed along with the
    // arguments, that of the second launch.
    h.shell->second_instance({"fennory-write", "c.docx"}, elsewhere.path());
    h.settle();
    EXPECT_EQ(h.shell->docs().find_entry("main")->current_path(), elsewhere.path() / "c.docx");
    ASSERT_TRUE(h.shell->create_document_window({}));
    // Creating doc-1 made it the most recent window. Without this call the check below could not
    // tell "bring the recent window forward" from "pick the last one created".
    h.shell->on_focused("main");
    h.shell->second_instance({"fennory-write"}, elsewhere.path());
    EXPECT_EQ(h.shell->docs().most_recent_label(), "main");
    EXPECT_EQ(h.host.windows().size(), 2u);
}

// A file given from outside the page (dropped, on the command line, by a
// second launch) that does not open makes no window: the window that is
// there names it and keeps its document, or, blank, stays the one window.
// A file that opens still gets a window of its own.
TEST(OpenFromOutside, ADamagedFileMakesNoWindowAndTheWindowThereNamesIt) {
    const auto corpus_file = testing::corpus_dir() / "pandoc-block_quotes.docx";
    if (!std::filesystem::exists(corpus_file))
        GTEST_SKIP() << "no corpus at " << testing::corpus_dir();
    std::ifstream in(corpus_file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    fixtures::Folder files;
    const auto good = files.file("good.docx", bytes);
    const auto other = files.file("other.docx", bytes);
    // A .docx is a ZIP archive with its directory at the end, so the first half keeps a plausible
    // start but cannot be opened.
    const auto damaged = files.file("damaged.docx", bytes.substr(0, bytes.size() / 2));
    using Arrive = std::function<void(Harness&)>;
    const auto drop = [](std::vector<std::filesystem::path> paths) -> Arrive {
        return [paths](Harness& h) { h.shell->on_files_dropped("main", paths); };
    };
    const auto launch = [&](std::vector<std::filesystem::path> paths) -> Arrive {
        // The paths are copied because the returned function outlives this call; files is held by
        // reference and must outlive each case, which it does as a local of the test. Only file
        // names go into the arguments, so the folder passed beside them is needed to find them.
        return [paths, &files](Harness& h) {
            std::vector<std::string> args{"fennory-write"};
            for (const auto& path : paths)
                args.push_back(path.filename().string());
            h.shell->second_instance(args, files.path());
        };
    };
    // An empty first or then means that step is skipped. The command-line case leaves both empty
    // because all of its files arrive with the Harness.
    struct Case {
        const char* way;
        std::vector<std::string> args; // the first launch's
        Arrive first;                  // what main shows before
        Arrive then;
        std::vector<std::string> windows;
    };
    const Case cases[] = {
        {"dropped", {}, drop({good}), drop({damaged, other}), {"main", "doc-1"}},
        {"dropped alone", {}, drop({good}), drop({damaged}), {"main"}},
        {"dropped on a blank window", {}, {}, drop({damaged}), {"main"}},
        {"second on the command line",
         {good.string(), damaged.string(), other.string()},
         {},
         {},
         {"main", "doc-1"}},
        {"second launch", {}, launch({good}), launch({damaged}), {"main"}},
        {"second launch with another",
         {},
         launch({good}),
         launch({damaged, other}),
         {"main", "doc-1"}},
        {"second launch into a blank window", {}, {}, launch({damaged}), {"main"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        std::vector<std::string> args{"fennory-write"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Harness h(args, HeadlessPage{}, desktop_editing_core());
        // The pages report by name; a window made for the file would too.
        const auto named = [&] {
            for (const std::string& label : h.host.windows())
                if (!h.host.named_by_page(label).empty()) return true;
            return false;
        };
        // A window without a file bears the bare program name as its title, so any other title
        // means a document has arrived. A count of 0 holds at once.
        const auto titled = [&](std::size_t count) {
            std::size_t with_file = 0;
            for (const std::string& label : h.host.windows())
                if (h.host.title(label) != "Fennory Write") ++with_file;
            return with_file >= count;
        };
        // The limit of 300 rounds lets a case that never gets there end in failed expectations
        // instead of hanging.
        const auto settle_until = [&](const std::function<bool()>& done) {
            for (int i = 0; i < 300 && !done(); ++i)
                h.settle();
        };
        const bool shows_good = c.first || !c.args.empty();
        if (c.first) c.first(h);
        // The first document must be in place before the next files arrive, or they would meet a
        // blank main and test another case.
        settle_until([&] { return titled(shows_good ? 1 : 0); });
        const auto state = [&] {
            return h
                .call("dispatch", fixtures::string_arg("request", R"({"type":"documentState"})"))
                .json;
        };
        const std::string shown = state();
        if (c.then) c.then(h);
        // A blank main never gets a file title, so it is taken off the expected count: "dropped"
        // waits for 2 titled windows, "dropped on a blank window" for 1 - 1 = 0.
        settle_until([&] { return named() && titled(c.windows.size() - (shows_good ? 0 : 1)); });
        // One more round after the condition holds, so that a window opened late would still show
        // up in the exact list below.
        h.settle();
        EXPECT_EQ(h.host.windows(), c.windows);
        EXPECT_EQ(h.host.named_by_page("main"), std::vector<std::string>{"damaged.docx"});
        const auto main = h.shell->docs().find_entry("main");
        EXPECT_EQ(main->current_path(), shows_good ? std::optional(good) : std::nullopt);
        // The failed path must not linger as pending, whether main shows a document or is blank.
        EXPECT_EQ(main->path_state().pending, std::nullopt);
        if (shows_good) {
            EXPECT_EQ(state(), shown);
        }
        if (c.windows.size() > 1) {
            EXPECT_EQ(h.host.title("doc-1"), "other.docx - Fennory Write");
            EXPECT_EQ(h.shell->docs().find_entry("doc-1")->current_path(), other);
        }
    }
}

TEST(WindowNew, OpensAnEmptyWindowFromATask) {
    Harness h;
    // The command answers with JSON null, and the window is already there when the call returns.
    EXPECT_EQ(h.call("window_new").json, "null");
    EXPECT_EQ(h.host.windows(), (std::vector<std::string>{"main", "doc-1"}));
}

} // namespace
} // namespace fennory::shell
