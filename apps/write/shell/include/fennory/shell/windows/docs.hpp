#pragma once

// The document-window registry. Every window label has a DocumentEntry: the
// window's editing session and what the shell knows of its file. The page
// never names its document; commands are handed the calling window's entry.
//
// Locks. Docs has one lock over all its members. An entry has three of its
// own (path state, session, launch queue) and an atomic close guard. While
// the registry lock is held an entry's path or queue lock may be taken, one
// at a time, never the reverse; the session lock is never held together
// with another lock, so a long dispatch never blocks window bookkeeping.
// Entries are shared: a command holding one keeps it usable after its
// window is gone, though the registry no longer reaches it.

#include "fennory/shell/lib/services.hpp"

#include <atomic>
#include <cstdint>
#include <deque>
#include <fennory/app.hpp>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace fennory::shell {

namespace fs = std::filesystem;

// A file as the window last read or wrote it: a save that finds it
// otherwise asks first, for another program or window changed it meanwhile.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified_ns = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file a path names (links followed), or of an open file;
// none when it is gone.
std::optional<FileStamp> file_stamp(const fs::path& path);
std::optional<FileStamp> file_stamp(int fd);

struct PathState {
    std::optional<fs::path> current; // opened from or last saved to
    std::optional<fs::path> pending; // handed to the page, awaiting its "openDocx"
    bool has_content = false;        // false while the window shows a new blank document
    std::optional<FileStamp> current_stamp;
    std::optional<FileStamp> pending_stamp;
};

class DocumentEntry {
public:
    explicit DocumentEntry(std::unique_ptr<EditingSession> session)
        : session_(std::move(session)) {}

    void set_pending_path(fs::path path, std::optional<FileStamp> stamp = std::nullopt);
    // Also clears the pending path.
    void set_current_path(std::optional<fs::path> path,
                          std::optional<FileStamp> stamp = std::nullopt);
    std::optional<fs::path> current_path() const;
    std::optional<fs::path> current_or_pending_path() const;
    PathState path_state() const;

    // After a dispatch whose reply succeeded, the request's type decides the
    // window's file: "load"/"restoreRecovery"/"newFromTemplate" unbind it, "openDocx" binds the
    // pending path, "newDocument" makes the window blank again.
    void after_dispatch(std::string_view request, std::string_view reply);

    // Runs `run` with the session lock held.
    std::string with_session(const std::function<std::string(EditingSession&)>& run);

    // Appends paths not already queued (compared component by component);
    // whether the queue grew.
    bool enqueue(const std::vector<fs::path>& paths);
    bool has_pending_supported() const;
    std::optional<fs::path> first_pending_supported() const;
    bool queue_is_empty() const;
    struct Drained {
        std::vector<fs::path> not_opened;
        std::vector<fs::path> unsupported;
        std::optional<fs::path> to_open;
    };
    Drained drain_launch_queue(bool open);
    // A file that did not open where a window was to be made for it: this
    // window's page is handed it by a take of its own, to report it by name.
    // It replaces nothing, so the page need not ask to keep its document.
    void add_failed_open(fs::path path);
    std::optional<fs::path> take_failed_open();

    std::atomic<bool> close_guard{false};

private:
    mutable std::mutex path_mutex_;
    PathState paths_;
    std::mutex session_mutex_;
    std::unique_ptr<EditingSession> session_;
    mutable std::mutex queue_mutex_;
    std::deque<fs::path> queue_;
    std::deque<fs::path> failed_opens_; // under queue_mutex_
};

class Docs {
public:
    explicit Docs(std::function<std::unique_ptr<EditingSession>()> new_session)
        : new_session_(std::move(new_session)) {}

    std::shared_ptr<DocumentEntry> get_or_insert_entry(const std::string& label);
    // An entry made before its window, holding the document opened for it.
    std::shared_ptr<DocumentEntry> new_entry() const;
    void insert_entry(const std::string& label, std::shared_ptr<DocumentEntry> entry);
    std::shared_ptr<DocumentEntry> find_entry(const std::string& label);
    void mark_focused(const std::string& label);
    std::optional<std::string> most_recent_label();
    // Removes the window's entry, focus place and recovery claims; for a
    // document label it advances a running quit.
    std::variant<app::QuitIdle, app::QuitNext> forget_window(const std::string& label);
    void ensure_entries(const std::vector<std::string>& open_windows);
    std::vector<app::WindowSlot> document_window_list();
    // The files the document windows other than `label` show or are to
    // load (current, pending, the first queued document), with their labels.
    std::vector<std::pair<std::string, fs::path>> files_of_other_windows(const std::string& label);
    std::optional<std::vector<fs::path>> hold_or_release_launch_paths(std::vector<fs::path> paths);
    std::vector<fs::path> release_held_paths();
    app::QuitStart begin_quit(const std::vector<std::pair<std::string, bool>>& windows);
    void cancel_quit(const std::string& label);
    bool quitting();
    void claim_recovery(const std::string& id, const std::string& label);
    std::vector<std::string> recovery_ids_of_other_windows(const std::string& label);
    std::vector<std::pair<std::string, bool>>
    close_guard_snapshot(const std::vector<std::string>& windows);
    // The first of `windows` whose entry's current path is `path` (lexically).
    std::optional<std::string> window_with_path(const std::vector<std::string>& windows,
                                                const fs::path& path);
    // "main" when no window "main" exists and no number was handed out yet,
    // else "doc-" and the next number no open window carries.
    std::string next_window_label(const std::function<bool(std::string_view)>& window_exists);

private:
    std::shared_ptr<DocumentEntry> insert_locked(const std::string& label,
                                                 std::shared_ptr<DocumentEntry> made = nullptr);

    std::mutex mutex_;
    std::function<std::unique_ptr<EditingSession>()> new_session_;
    std::vector<std::string> focus_; // least recently focused first
    app::QuitState quit_;
    app::HeldPaths held_;
    std::map<std::string, std::shared_ptr<DocumentEntry>> documents_;
    std::map<std::string, std::string> recovery_owners_;
    std::uint32_t label_counter_ = 0;
};

} // namespace fennory::shell
