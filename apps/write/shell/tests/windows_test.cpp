#include "fixtures.hpp"

namespace fennory::shell {
namespace {

using fixtures::Harness;

TEST(WindowLabels, NumbersOnlyGrow) {
    Harness h;
    EXPECT_EQ(h.shell->create_document_window({}), "doc-1");
    EXPECT_EQ(h.shell->create_document_window({}), "doc-2");
    h.host.destroy("doc-1");
    EXPECT_EQ(h.shell->create_document_window({}), "doc-3");
    EXPECT_EQ(h.shell->docs().most_recent_label(), "doc-3");
}

TEST(HostErrors, NameTheWindowAndKeepTheirMessages) {
    Harness h;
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
    h.host.set_geometry("main", {.scale = 2,
                                 .outer_x = 200,
                                 .outer_y = 100,
                                 .inner_width = 2400,
                                 .inner_height = 1600,
                                 .monitor = Rect{0, 0, 3840, 2160},
                                 .monitor_scale = 2});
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
    EXPECT_EQ(spec.position, (std::pair{24, 24}));
    EXPECT_EQ(spec.width, 1000);
    EXPECT_EQ(spec.min_width, 800);
}

TEST(CommandLineDocuments, WaitForTheFirstWindowThenOpenOnePerWindow) {
    fixtures::Folder docs;
    const auto a = docs.file("a.docx");
    const auto b = docs.file("b.DOCX");
    const auto t = docs.file("t.txt");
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
    h.shell->on_files_dropped("main", {a, b});
    h.settle();
    EXPECT_EQ(h.host.windows(), (std::vector<std::string>{"main", "doc-1"}));
    EXPECT_EQ(h.shell->docs().find_entry("main")->current_path(), a);
    // A file another window shows brings that window forward.
    const auto plan = h.shell->open_paths({b}, "main");
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].action, app::OpenAction{app::FocusWindow{"doc-1"}});
    EXPECT_EQ(h.shell->docs().most_recent_label(), "doc-1");
    // A text file is queued with the window so its page can report it.
    const auto t = h.folder.file("t.txt");
    h.shell->on_files_dropped("main", {t});
    EXPECT_TRUE(h.shell->docs().find_entry("main")->drain_launch_queue(true).unsupported ==
                std::vector<std::filesystem::path>{t});
}

TEST(CloseGuard, AHeldCloseAsksOnlyThatWindowsPage) {
    Harness h({"fennory-write"}, HeadlessPage{.take_launch_documents = true,
                                              .close_when_asked = false,
                                              .script_error = std::nullopt});
    ASSERT_TRUE(h.shell->create_document_window({}));
    (void)h.call("set_close_guard", R"({"on":true})", "doc-1");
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
        EXPECT_EQ(h.host.windows(), std::vector<std::string>{"doc-1"});
        EXPECT_EQ(h.host.events_to("doc-1"), std::vector<std::string>{"fennory://close-requested"});
        // The page keeps its window: the quit ends, and New Window works again.
        (void)h.call("close_cancelled", "{}", "doc-1");
        EXPECT_FALSE(h.shell->docs().quitting());
        h.shell->on_menu_event("fennory-new-window");
        h.settle();
        EXPECT_EQ(h.host.windows().size(), 2u);
        EXPECT_EQ(h.host.exit_status(), std::nullopt);
    }
    {
        Harness h; // pages close their windows when asked
        ASSERT_TRUE(h.shell->create_document_window({}));
        (void)h.call("set_close_guard", R"({"on":true})", "doc-1");
        h.shell->on_menu_event("fennory-quit");
        h.settle();
        EXPECT_TRUE(h.host.windows().empty());
        EXPECT_EQ(h.host.exit_status(), 0);
    }
}

TEST(SecondLaunch, DocumentsGoToTheRunningInstanceOrTheRecentWindowComesForward) {
    Harness h;
    fixtures::Folder elsewhere;
    elsewhere.file("c.docx");
    h.shell->second_instance({"fennory-write", "c.docx"}, elsewhere.path());
    h.settle();
    EXPECT_EQ(h.shell->docs().find_entry("main")->current_path(), elsewhere.path() / "c.docx");
    ASSERT_TRUE(h.shell->create_document_window({}));
    h.shell->on_focused("main");
    h.shell->second_instance({"fennory-write"}, elsewhere.path());
    EXPECT_EQ(h.shell->docs().most_recent_label(), "main");
    EXPECT_EQ(h.host.windows().size(), 2u);
}

TEST(WindowNew, OpensAnEmptyWindowFromATask) {
    Harness h;
    EXPECT_EQ(h.call("window_new").json, "null");
    EXPECT_EQ(h.host.windows(), (std::vector<std::string>{"main", "doc-1"}));
}

} // namespace
} // namespace fennory::shell
