// What the mobile commands record of a host's answer: the window's file and
// the recent list, the way the desktop's file commands record theirs.
#include "fixtures.hpp"
#include "mobile/mobile.hpp"

#include <fennory/app/sessions/recent.hpp>
#include <fennory/shell/windows/docs.hpp>

namespace fennory::shell {
namespace {

using fixtures::Folder;

// The folder must stay the first member: members are initialised in declaration order, and the
// store's directory is taken from folder.path().
struct Recorded {
    Folder folder;
    app::SessionStore sessions{.directory = folder.path(), .mutex = {}};
    DocumentEntry entry{nullptr};

    // Loads the list anew on each call, so a test sees what the record functions stored. A list
    // that can't be loaded counts as empty, so a size check of 1 also shows that loading worked.
    std::vector<app::RecentEntry> recent() {
        return app::load_recent_list(sessions.directory).value_or(std::vector<app::RecentEntry>{});
    }
};

TEST(MobileHost, AnOpenedDocumentIsRememberedUnderTheHostsNameAndPending) {
    Recorded r;
    record_opened_document(
        {.path = "content://docs/17", .name = "Plan.docx", .bytesBase64 = "UEs="}, r.sessions,
        r.entry);
    const auto recent = r.recent();
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0].name, "Plan.docx");
    EXPECT_EQ(recent[0].path, std::optional<std::string>("content://docs/17"));
    // Opening leaves the host's path pending only; current_path() stays empty until a save answer
    // binds one.
    EXPECT_EQ(r.entry.path_state().pending, std::optional<fs::path>("content://docs/17"));
    EXPECT_EQ(r.entry.current_path(), std::nullopt);
}

TEST(MobileHost, ASaveAnswerBindsTheWindowAndOnlyAPathReachesTheRecentList) {
    Recorded r;
    // No answer from the host yields no SavedFile. The pending path set next is there to show that
    // a real answer clears it as well as setting the current path.
    EXPECT_EQ(record_saved_document(std::nullopt, r.sessions, r.entry), std::nullopt);
    r.entry.set_pending_path("/old.docx");
    const auto saved = record_saved_document(HostSave{.path = "/docs/a.docx", .name = "a.docx"},
                                             r.sessions, r.entry);
    EXPECT_EQ(saved, (SavedFile{.path = "/docs/a.docx", .name = "a.docx"}));
    EXPECT_EQ(r.entry.current_path(), std::optional<fs::path>("/docs/a.docx"));
    EXPECT_EQ(r.entry.path_state().pending, std::nullopt);
    EXPECT_EQ(save_path(r.entry, false), std::optional<std::string>("/docs/a.docx"));
    // With the flag true the bound path is withheld, although the same window returns it for
    // false.
    EXPECT_EQ(save_path(r.entry, true), std::nullopt);

    // A host that keeps no path: the window has no file, the list is unchanged.
    const auto unnamed = record_saved_document(HostSave{.path = std::nullopt, .name = "b.docx"},
                                               r.sessions, r.entry);
    // The absent path becomes an empty string in the SavedFile, while the window's own path
    // becomes nullopt.
    EXPECT_EQ(unnamed, (SavedFile{.path = "", .name = "b.docx"}));
    EXPECT_EQ(r.entry.current_path(), std::nullopt);
    EXPECT_EQ(save_path(r.entry, false), std::nullopt);
    ASSERT_EQ(r.recent().size(), 1u);
    EXPECT_EQ(r.recent()[0].name, "a.docx");
}

TEST(MobileHost, WithoutAHostEveryOperationIsUnsupportedAfterThePaperCheck) {
    FennoryMobile mobile;
    const auto unsupported = CommandError{CommandError::Unsupported{}}.text();
    EXPECT_EQ(mobile.open_document(document_types).error().text(), unsupported);
    EXPECT_EQ(mobile.take_launch_document().error().text(), unsupported);
    EXPECT_EQ(mobile.save_document("a", "", std::nullopt, document_types).error().text(),
              unsupported);
    EXPECT_EQ(mobile.export_document("a", "", document_types).error().text(), unsupported);
    EXPECT_EQ(mobile.share_document("a", "", document_types).error().text(), unsupported);
    // A 210 by 297 paper passes the size check and so gets as far as the missing host. The width
    // of 0.5 below is refused first, so its fault names the paper instead.
    EXPECT_EQ(mobile.share_pdf("a", {.widthMm = 210, .heightMm = 297}).error().text(), unsupported);
    EXPECT_EQ(mobile.print_pdf("a", {.widthMm = 0.5, .heightMm = 297}).error().text(),
              "invalid paper size 0.5 \xC3\x97 297 mm");
}

} // namespace
} // namespace fennory::shell
