/*
 * Keeps what the shell knows about each window's document: its file, its session, the files
 * waiting to be opened and its place in the focus order. A path starts as pending and
 * after_dispatch makes it current when the open succeeds, so a failed open never changes the
 * current file. DocumentEntry guards its paths, queue and session with separate mutexes, while
 * Docs has one for its maps and lists. Docs takes an entry's path or queue lock while holding its
 * own, so code that holds an entry's lock must not call into Docs. Quit, recovery and launch
 * handling share the Docs lock.
 */
#include "fennory/shell/windows/docs.hpp"

#include "fennory/shell/ipc/records.hpp"

#include <algorithm>
#include <sys/stat.h>

namespace fennory::shell {

namespace {

// The modification time is joined into one count of nanoseconds: 2 s and 5 ns give 2000000005. Two
// stamps can thus differ by less than a second.
FileStamp stamp_of(const struct stat& st) {
    return {.device = st.st_dev,
            .inode = st.st_ino,
            .size = st.st_size,
            .modified_ns = st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec};
}

} // namespace

std::optional<FileStamp> file_stamp(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return stamp_of(st);
}

std::optional<FileStamp> file_stamp(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    return stamp_of(st);
}

// The current path stays as it is, so the window keeps its file until the open has succeeded.
void DocumentEntry::set_pending_path(fs::path path, std::optional<FileStamp> stamp) {
    std::lock_guard lock(path_mutex_);
    paths_.pending = std::move(path);
    paths_.pending_stamp = stamp;
}

// Any pending open is forgotten along with its stamp, so a later openDocx success cannot bind an
// old path over this one. A null path leaves the window without a file.
void DocumentEntry::set_current_path(std::optional<fs::path> path, std::optional<FileStamp> stamp) {
    std::lock_guard lock(path_mutex_);
    paths_.current = std::move(path);
    paths_.current_stamp = stamp;
    paths_.pending.reset();
    paths_.pending_stamp.reset();
}

std::optional<fs::path> DocumentEntry::current_path() const {
    std::lock_guard lock(path_mutex_);
    return paths_.current;
}

// Both paths are read under one lock; two separate reads could miss a path that moves from pending
// to current in between.
std::optional<fs::path> DocumentEntry::current_or_pending_path() const {
    std::lock_guard lock(path_mutex_);
    return paths_.current ? paths_.current : paths_.pending;
}

PathState DocumentEntry::path_state() const {
    std::lock_guard lock(path_mutex_);
    return paths_;
}

namespace {

// The kind of a request that succeeded, from its object form or from the
// first element of its array form.
std::optional<std::string> request_kind(std::string_view request) {
    json::TextReader in(request);
    if (in.peek() == '[') {
        // For a request such as ["openDocx", ...] only the first element is read, so the arguments
        // after it are not parsed here.
        in.advance();
        std::string_view kind;
        if (in.peek() != '"' || !in.read_string(kind)) return std::nullopt;
        return std::string(kind);
    }
    auto type = json::read_json<RequestType>(request);
    if (!type) return std::nullopt;
    return std::move(type->type);
}

} // namespace

void DocumentEntry::after_dispatch(std::string_view request, std::string_view reply) {
    // Success is recognised by the reply's opening characters, so "ok" must be its first key, with
    // no space before it.
    const bool ok = reply.starts_with(R"({"ok")");
    // Only a failed open is of interest among the failures, and it is rare.
    if (!ok && !request.contains("openDocx")) return;
    // A request that merely mentions openDocx in its text gets this far too; the parsed kind
    // decides whether the pending path is dropped.
    const auto type = request_kind(request);
    if (!type) return;
    std::lock_guard lock(path_mutex_);
    const std::string& t = *type;
    // A file that did not open is no file of this window's: it keeps the
    // document it had, and a later open (a remote one too) binds nothing.
    if (!ok) {
        if (t == "openDocx") {
            paths_.pending.reset();
            paths_.pending_stamp.reset();
        }
        return;
    }
    // A document made from a template belongs to no file yet: saving it must
    // ask for one rather than overwrite the file shown before.
    if (t == "load" || t == "restoreRecovery" || t == "newFromTemplate" || t == "newDocument") {
        paths_.current.reset();
        paths_.pending.reset();
        paths_.current_stamp.reset();
        paths_.pending_stamp.reset();
        paths_.has_content = t != "newDocument";
    } else if (t == "openDocx") {
        // Path and stamp move together and leave pending empty. With A current and B pending, B
        // becomes current; a further openDocx without a new pending path then leaves no current
        // file, so a save cannot reach B by mistake.
        paths_.current = std::exchange(paths_.pending, std::nullopt);
        paths_.current_stamp = std::exchange(paths_.pending_stamp, std::nullopt);
        paths_.has_content = true;
    }
}

// The session lock is held for as long as run takes, so calls on one session follow one another.
// run must not call with_session on the same entry.
std::string DocumentEntry::with_session(const std::function<std::string(EditingSession&)>& run) {
    std::lock_guard lock(session_mutex_);
    return run(*session_);
}

// A path counts as a duplicate of one already queued or of an earlier one in the same call. Paths
// that have been drained are no longer compared, so they can be queued again. The result is true
// if at least one path was added.
bool DocumentEntry::enqueue(const std::vector<fs::path>& paths) {
    std::lock_guard lock(queue_mutex_);
    bool grew = false;
    for (const fs::path& path : paths) {
        const bool queued = std::any_of(queue_.begin(), queue_.end(),
                                        [&](const fs::path& q) { return app::same_path(q, path); });
        if (queued) continue;
        queue_.push_back(path);
        grew = true;
    }
    return grew;
}

bool DocumentEntry::has_pending_supported() const {
    return first_pending_supported().has_value();
}

std::optional<fs::path> DocumentEntry::first_pending_supported() const {
    std::lock_guard lock(queue_mutex_);
    for (const fs::path& path : queue_)
        if (app::is_supported_document(path.native())) return path;
    return std::nullopt;
}

bool DocumentEntry::queue_is_empty() const {
    std::lock_guard lock(queue_mutex_);
    return queue_.empty();
}

// Empties the queue and sorts its paths. With supported A, unsupported X and supported B in that
// order, open gives A to open, X as unsupported and B as not opened. Without open, X is still
// reported, but A and B are in none of the results.
DocumentEntry::Drained DocumentEntry::drain_launch_queue(bool open) {
    std::deque<fs::path> taken;
    {
        // The swap keeps the lock short: a path queued while the taken ones are sorted lands in
        // the emptied queue and waits for the next drain.
        std::lock_guard lock(queue_mutex_);
        taken.swap(queue_);
    }
    Drained out;
    for (fs::path& path : taken) {
        if (!app::is_supported_document(path.native())) {
            out.unsupported.push_back(std::move(path));
        } else if (open && !out.to_open) {
            out.to_open = std::move(path);
        } else if (open) {
            out.not_opened.push_back(std::move(path));
        }
    }
    return out;
}

void DocumentEntry::add_failed_open(fs::path path) {
    std::lock_guard lock(queue_mutex_);
    failed_opens_.push_back(std::move(path));
}

// Hands out one failed path per call, oldest first, and none when the list is empty.
std::optional<fs::path> DocumentEntry::take_failed_open() {
    std::lock_guard lock(queue_mutex_);
    if (failed_opens_.empty()) return std::nullopt;
    fs::path path = std::move(failed_opens_.front());
    failed_opens_.pop_front();
    return path;
}

// The caller must hold mutex_. A given entry replaces the one under the label; without one, an
// existing entry is kept and a new one is made only if there is none.
std::shared_ptr<DocumentEntry> Docs::insert_locked(const std::string& label,
                                                   std::shared_ptr<DocumentEntry> made) {
    // A new label goes to the front, the least recently focused end, so creating a window does not
    // make it the most recent. With [a, b], adding c gives [c, a, b], and b stays the most recent
    // until mark_focused moves another label to the back.
    if (app::is_document_label(label) &&
        std::find(focus_.begin(), focus_.end(), label) == focus_.end())
        focus_.insert(focus_.begin(), label);
    auto& entry = documents_[label];
    if (made) {
        entry = std::move(made);
    } else if (!entry) {
        entry = std::make_shared<DocumentEntry>(new_session_());
    }
    return entry;
}

std::shared_ptr<DocumentEntry> Docs::get_or_insert_entry(const std::string& label) {
    std::lock_guard lock(mutex_);
    return insert_locked(label);
}

std::shared_ptr<DocumentEntry> Docs::new_entry() const {
    return std::make_shared<DocumentEntry>(new_session_());
}

void Docs::insert_entry(const std::string& label, std::shared_ptr<DocumentEntry> entry) {
    std::lock_guard lock(mutex_);
    insert_locked(label, std::move(entry));
}

// The shared pointer keeps the entry usable for the caller even if forget_window removes it right
// afterwards.
std::shared_ptr<DocumentEntry> Docs::find_entry(const std::string& label) {
    std::lock_guard lock(mutex_);
    auto found = documents_.find(label);
    return found == documents_.end() ? nullptr : found->second;
}

void Docs::mark_focused(const std::string& label) {
    if (!app::is_document_label(label)) return;
    std::lock_guard lock(mutex_);
    std::erase(focus_, label);
    focus_.push_back(label);
}

std::optional<std::string> Docs::most_recent_label() {
    std::lock_guard lock(mutex_);
    if (focus_.empty()) return std::nullopt;
    return focus_.back();
}

// Clears the label from each list, so that neither focus nor recovery ownership points to a closed
// window. Only a document window moves a quit forward; for another label the answer is idle.
std::variant<app::QuitIdle, app::QuitNext> Docs::forget_window(const std::string& label) {
    std::lock_guard lock(mutex_);
    documents_.erase(label);
    std::erase(focus_, label);
    std::erase_if(recovery_owners_, [&](const auto& owner) { return owner.second == label; });
    if (!app::is_document_label(label)) return app::QuitIdle{};
    return quit_.advance(label);
}

void Docs::ensure_entries(const std::vector<std::string>& open_windows) {
    for (const std::string& label : open_windows)
        if (app::is_document_label(label)) get_or_insert_entry(label);
}

// Lists windows from least to most recently focused. A label can be in the focus list without an
// entry, as mark_focused does not create one, and is then skipped.
std::vector<app::WindowSlot> Docs::document_window_list() {
    std::lock_guard lock(mutex_);
    std::vector<app::WindowSlot> slots;
    for (const std::string& label : focus_) {
        auto found = documents_.find(label);
        if (found == documents_.end()) continue;
        const DocumentEntry& entry = *found->second;
        const PathState paths = entry.path_state();
        std::optional<fs::path> path = paths.current ? paths.current : paths.pending;
        // has_content covers a document without a file, such as one made from a template: it has
        // no path, yet its window must not be reused.
        const bool blank = !paths.current && !paths.pending && !paths.has_content;
        // Before its open begins, a window stands for the first supported file in its queue, so
        // that file already counts as being in this window. The window is not reusable then,
        // because its queue is not empty.
        if (!path) path = entry.first_pending_supported();
        slots.push_back({.label = label,
                         .path = std::move(path),
                         .reusable = blank && !entry.close_guard.load() && entry.queue_is_empty()});
    }
    return slots;
}

// Unlike document_window_list, this reports each path a window has: with A current and B pending,
// both are returned under the same label.
std::vector<std::pair<std::string, fs::path>>
Docs::files_of_other_windows(const std::string& label) {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<std::string, fs::path>> files;
    for (const std::string& other : focus_) {
        auto found = documents_.find(other);
        if (other == label || found == documents_.end()) continue;
        const PathState paths = found->second->path_state();
        for (const auto& path :
             {paths.current, paths.pending, found->second->first_pending_supported()})
            if (path) files.emplace_back(other, *path);
    }
    return files;
}

std::optional<std::vector<fs::path>>
Docs::hold_or_release_launch_paths(std::vector<fs::path> paths) {
    std::lock_guard lock(mutex_);
    return held_.hold_or_release(std::move(paths));
}

std::vector<fs::path> Docs::release_held_paths() {
    std::lock_guard lock(mutex_);
    return held_.release();
}

app::QuitStart Docs::begin_quit(const std::vector<std::pair<std::string, bool>>& windows) {
    std::lock_guard lock(mutex_);
    std::optional<std::string> most_recent;
    // The list is read directly because most_recent_label would lock mutex_ a second time.
    if (!focus_.empty()) most_recent = focus_.back();
    return quit_.begin(windows, most_recent);
}

void Docs::cancel_quit(const std::string& label) {
    std::lock_guard lock(mutex_);
    quit_.cancel(label);
}

bool Docs::quitting() {
    std::lock_guard lock(mutex_);
    return quit_.quitting();
}

// A later claim of the same id moves it to the new window; closing a window gives up its claims in
// forget_window.
void Docs::claim_recovery(const std::string& id, const std::string& label) {
    std::lock_guard lock(mutex_);
    recovery_owners_[id] = label;
}

std::vector<std::string> Docs::recovery_ids_of_other_windows(const std::string& label) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> ids;
    for (const auto& [id, owner] : recovery_owners_)
        if (owner != label) ids.push_back(id);
    return ids;
}

// A window without an entry counts as unguarded. find_entry locks for each label, so this must not
// be called with mutex_ held.
std::vector<std::pair<std::string, bool>>
Docs::close_guard_snapshot(const std::vector<std::string>& windows) {
    std::vector<std::pair<std::string, bool>> out;
    for (const std::string& label : windows) {
        auto entry = find_entry(label);
        out.emplace_back(label, entry && entry->close_guard.load());
    }
    return out;
}

// Only current paths are compared, so a window with the file merely pending or queued does not
// match. The first match in the given order wins.
std::optional<std::string> Docs::window_with_path(const std::vector<std::string>& windows,
                                                  const fs::path& path) {
    for (const std::string& label : windows) {
        auto entry = find_entry(label);
        if (!entry) continue;
        auto current = entry->current_path();
        if (current && app::same_path(*current, path)) return label;
    }
    return std::nullopt;
}

// window_exists is called with mutex_ held, so it must not call back into a method of Docs that
// locks.
std::string Docs::next_window_label(const std::function<bool(std::string_view)>& window_exists) {
    std::lock_guard lock(mutex_);
    // The main label is given out only while no numbered label has been; after that, new windows
    // are numbered even if the main window is gone.
    if (!window_exists(app::main_label) && label_counter_ == 0) return std::string(app::main_label);
    for (;;) {
        // The counter only goes up, so the number of a closed window is not used again. From 0,
        // with doc-1 already open, the result is doc-2.
        ++label_counter_;
        std::string label = "doc-" + std::to_string(label_counter_);
        if (!window_exists(label)) return label;
    }
}

} // namespace fennory::shell
