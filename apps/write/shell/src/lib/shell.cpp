/*
 * Runs the document windows of a desktop application and the thread pools and question gate behind
 * them. Paths from the command line, a second launch or a drop go through open_paths, which
 * focuses a window, queues the path on one, or has a pool thread open the file before its new
 * window is made. A path is queued on the window's registry entry first, and the event sent
 * afterwards carries no path itself. Quitting is a chain: one guarded window is asked at a time,
 * its destruction leads to the next, and the process exits when no window is left to ask.
 */
#include "impl.hpp"

#include <cmath>
#include <system_error>

namespace fennory::shell {

TaskPool::TaskPool(unsigned threads) {
    for (unsigned i = 0; i < threads; ++i)
        threads_.emplace_back([this](std::stop_token stop) { work(stop); });
}

// Tasks still queued are run, not dropped, because a worker leaves only once the queue is empty.
// Every worker is told to stop before clear() joins the first, so they wind down side by side.
TaskPool::~TaskPool() {
    for (auto& thread : threads_)
        thread.request_stop();
    ready_.notify_all();
    threads_.clear();
}

void TaskPool::spawn(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    ready_.notify_one();
}

void TaskPool::work(std::stop_token stop) {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            // The wait gives back the predicate's value, also after a stop request. With stop
            // requested and two tasks queued it still returns true, so the worker takes one and
            // comes round again; it returns false only when stopped with nothing queued.
            if (!ready_.wait(lock, stop, [&] { return !tasks_.empty(); })) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Runs with the mutex released, so a task may itself call spawn and other workers can take
        // tasks meanwhile. Nothing here catches, so an exception leaving a task ends the process.
        task();
    }
}

// Waiting for running_ to reach zero also covers the tasks still queued: a finishing thread starts
// its successors under the same lock before it notifies. The joins then make sure that no thread
// is still inside run when the members go away.
ServerPool::~ServerPool() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return running_ == 0; });
    for (std::thread& thread : finished_)
        thread.join();
}

// Every task gets a thread of its own, started now or when a running one ends. Handles in
// finished_ belong to threads that have done their last work under mutex_, so joining them while
// holding it is brief and cannot deadlock.
void ServerPool::spawn(const std::string& server, std::function<void()> task) {
    std::lock_guard lock(mutex_);
    for (std::thread& thread : finished_)
        thread.join();
    finished_.clear();
    servers_[server].waiting.push_back(std::move(task));
    start_locked();
}

// Needs mutex_ held by the caller. Starts waiting tasks within two limits, share_ for one server
// and most_ for all together. With share_ 2 and most_ 3, a server with four waiting tasks that is
// visited first starts two, and the next server with two waiting starts one; the other three wait
// for a run to end.
void ServerPool::start_locked() {
    for (auto& [name, server] : servers_) {
        while (!server.waiting.empty() && server.running < share_ && running_ < most_) {
            auto task = std::move(server.waiting.front());
            server.waiting.pop_front();
            ++server.running;
            ++running_;
            // The new thread may finish its task before its handle is stored below. That does no
            // harm, since run must take mutex_ before it looks itself up in threads_. The name is
            // captured as a copy because the servers_ entry can be erased while the thread is
            // alive.
            std::thread thread(
                [this, name, task = std::move(task)]() mutable { run(name, std::move(task)); });
            const auto id = thread.get_id();
            threads_.emplace(id, std::move(thread));
        }
    }
}

void ServerPool::run(const std::string& server, std::function<void()> task) {
    task();
    std::lock_guard lock(mutex_);
    auto found = servers_.find(server);
    --found->second.running;
    --running_;
    // Idle servers are dropped so that the map does not grow with every name ever used. This comes
    // before start_locked, which walks the same map.
    if (found->second.running == 0 && found->second.waiting.empty()) servers_.erase(found);
    auto self = threads_.find(std::this_thread::get_id());
    // A thread cannot join itself, so it leaves its handle for the next spawn or the destructor to
    // join.
    finished_.push_back(std::move(self->second));
    threads_.erase(self);
    start_locked();
    idle_.notify_all();
}

// Returns true only when the user agrees. It answers false without showing anything while another
// question is up, or when the same owner was declined less than pause_ ago, so a caller cannot
// tell these from a fresh refusal.
bool QuestionGate::ask(const ConfirmDialog& dialog) {
    std::unique_lock asking(asking_, std::try_to_lock);
    if (!asking.owns_lock()) return false;
    const auto now = std::chrono::steady_clock::now();
    {
        std::lock_guard lock(mutex_);
        if (auto at = declined_.find(dialog.owner); at != declined_.end()) {
            if (now - at->second < pause_) return false;
            declined_.erase(at);
        }
    }
    if (host_.confirm(dialog)) return true;
    std::lock_guard lock(mutex_);
    // The time is taken again because the dialog may have stood open for long; the pause counts
    // from the answer, not from the question.
    declined_[dialog.owner] = std::chrono::steady_clock::now();
    return false;
}

// The session factory keeps a bare pointer to the core, which stays valid because options_ holds
// the owner.
Shell::Shell(Host& host, ShellOptions options)
    : host_(host), options_(std::move(options)),
      docs_([core = options_.core.get()] { return core->new_session(); }),
      page_origins_(options_.data_directory), impl_(std::make_unique<Impl>(*this)) {
    smoke_.enabled = has_smoke_switch(options_.args);
    smoke_.launch_documents = collect_launch_paths(options_.args, options_.working_directory);
    sessions_.directory = options_.data_directory;
    connectors_.directory = options_.data_directory;
    // The command-line documents wait in the registry until the first window takes them.
    open_paths(collect_launch_paths(options_.args, options_.working_directory), std::nullopt);
}

Shell::~Shell() {
    // Requests in flight end now rather than at their time limits; the
    // pools then finish with them.
    connectors_.cancelled.store(true);
    impl_.reset();
}

WindowSpec Shell::window_spec(std::string label) {
    WindowSpec spec;
    spec.label = std::move(label);
    return spec;
}

void Shell::ready() {
    // The data folder is made the user's own (0700) before anything is
    // stored in it; a failure shows later as the session commands' errors.
    (void)app::prepare_session_directory(options_.data_directory);
    open_paths(docs_.release_held_paths(), std::nullopt);
    impl_->read_launch_document_ahead();
}

void Shell::invoke(Call call) {
    impl_->route(std::move(call));
}

// The smoke script goes into the main window once per run; exchange makes later page loads, such
// as a reload, return early.
void Shell::on_page_load(const std::string& label) {
    if (label != app::main_label || !smoke_.enabled) return;
    if (smoke_.injected.exchange(true)) return;
    impl_->inject_smoke_script();
}

// With the guard set, the window is told of the request and allow_close is not called, so the
// close does not go ahead from here. A window without an entry or with the guard off closes at
// once.
void Shell::on_close_requested(const std::string& label, const std::function<void()>& allow_close) {
    auto entry = docs_.find_entry(label);
    if (entry && entry->close_guard.load()) {
        host_.emit(label, close_requested_event);
        return;
    }
    allow_close();
}

// This is also the step that moves a quit forward: forgetting the window yields the next one to
// ask, if a quit is under way.
void Shell::on_destroyed(const std::string& label) {
    impl_->continue_quit(docs_.forget_window(label));
}

void Shell::on_focused(const std::string& label) {
    docs_.mark_focused(label);
}

void Shell::on_files_dropped(const std::string& label, const std::vector<fs::path>& paths) {
    if (app::is_document_label(label)) open_paths(paths, label);
}

void Shell::on_menu_event(std::string_view id) {
    if (id == "fennory-quit") {
        quit_application();
    } else if (id == "fennory-new-window") {
        // The argument is one empty list, meaning one window without documents. An outer list with
        // nothing in it would open no window.
        if (!docs_.quitting()) spawn_window_creation({{}});
    }
}

void Shell::second_instance(const std::vector<std::string>& args,
                            const fs::path& working_directory) {
    auto paths = collect_launch_paths(args, working_directory);
    if (paths.empty()) {
        impl_->on_second_launch();
    } else {
        open_paths(std::move(paths), std::nullopt);
    }
}

// Makes a window for the paths, using the given entry or a fresh one, and returns its label. Size
// and place follow the most recent window; without usable geometry the spec keeps its defaults.
std::expected<std::string, HostError>
Shell::create_document_window(const std::vector<fs::path>& paths,
                              std::shared_ptr<DocumentEntry> entry) {
    std::optional<WindowGeometry> anchor;
    if (auto recent = docs_.most_recent_label(); recent && host_.has_window(*recent))
        anchor = host_.geometry(*recent);
    const std::string label =
        docs_.next_window_label([this](std::string_view l) { return host_.has_window(l); });
    // The entry and its queue are in place before the host makes the window, so the new window
    // finds its documents however early it asks. A given entry must go in first, or the next line
    // would make another.
    if (entry) docs_.insert_entry(label, std::move(entry));
    docs_.get_or_insert_entry(label)->enqueue(paths);
    WindowSpec spec = window_spec(label);
    // Geometry is divided by the scale to get the units of the spec. An inner size of 2400 by 1600
    // at 200, 100 with scale 2 becomes 1200 by 800 at 124, 74, which is 24 down and right of the
    // old window.
    if (anchor && anchor->scale > 0) {
        const double width = anchor->inner_width / anchor->scale;
        const double height = anchor->inner_height / anchor->scale;
        double x = anchor->outer_x / anchor->scale + 24;
        double y = anchor->outer_y / anchor->scale + 24;
        if (anchor->monitor && anchor->monitor_scale > 0) {
            const Rect m{anchor->monitor->x / anchor->monitor_scale,
                         anchor->monitor->y / anchor->monitor_scale,
                         anchor->monitor->width / anchor->monitor_scale,
                         anchor->monitor->height / anchor->monitor_scale};
            // On a monitor of 1440 by 900 after scaling, a window of 1200 by 800 fits at 124, 74
            // but not at 172, 122, since 922 is past the bottom; it then starts again 24 in from
            // the monitor's corner.
            if (x + width > m.x + m.width || y + height > m.y + m.height) {
                x = m.x + 24;
                y = m.y + 24;
            }
        }
        spec.width = static_cast<int>(std::lround(width));
        spec.height = static_cast<int>(std::lround(height));
        spec.position =
            std::pair{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
    }
    if (auto made = host_.create_window(spec); !made) {
        // Nothing will ever show this entry or its queued documents.
        docs_.forget_window(label);
        return std::unexpected(made.error());
    }
    docs_.mark_focused(label);
    return label;
}

// Makes one window per inner list, later and through the host's queue. A window that fails is
// reported on stderr and the rest are still tried.
void Shell::spawn_window_creation(std::vector<std::vector<fs::path>> lists) {
    if (lists.empty()) return;
    host_.post([this, lists = std::move(lists)] {
        for (const auto& paths : lists) {
            if (auto made = create_document_window(paths); !made)
                std::fprintf(stderr, "fennory-write: could not open a window: %s\n",
                             made.error().text().c_str());
        }
    });
}

// Returns the plan for the supported paths only. The result is empty when no paths came in or when
// the registry is still holding them for the first window.
std::vector<app::OpenStep> Shell::open_paths(std::vector<fs::path> paths,
                                             const std::optional<std::string>& preferred) {
    if (paths.empty()) return {};
    auto released = docs_.hold_or_release_launch_paths(std::move(paths));
    if (!released) return {};
    docs_.ensure_entries(host_.windows());
    std::vector<fs::path> supported, unsupported;
    for (fs::path& path : *released)
        (app::is_supported_document(path.native()) ? supported : unsupported)
            .push_back(std::move(path));
    std::optional<std::string> target = preferred ? preferred : docs_.most_recent_label();
    // A remembered label can outlive its window, so a stale one is dropped before anything is
    // planned for it.
    if (target && !host_.has_window(*target)) target.reset();
    auto plan = app::plan_open(supported, docs_.document_window_list(), target);
    std::vector<fs::path> opened_first;
    for (const app::OpenStep& step : plan) {
        if (const auto* focus = std::get_if<app::FocusWindow>(&step.action)) {
            if (host_.has_window(focus->label)) host_.bring_forward(focus->label);
        } else if (const auto* in = std::get_if<app::OpenInWindow>(&step.action)) {
            impl_->open_in_window(in->label, {step.path});
        } else {
            opened_first.push_back(step.path);
        }
    }
    impl_->open_in_new_windows(std::move(opened_first), target);
    std::vector<std::vector<fs::path>> new_windows;
    // Unsupported files are not part of the plan. They go together to the target window, or to one
    // new window if there is no target.
    if (!unsupported.empty()) {
        if (target) {
            impl_->open_in_window(*target, unsupported);
        } else {
            new_windows.push_back(std::move(unsupported));
        }
    }
    spawn_window_creation(std::move(new_windows));
    return plan;
}

// Windows that need no question are destroyed at once. The others are asked in turn, each
// following step coming from on_destroyed.
void Shell::quit_application() {
    const auto windows = impl_->document_windows();
    const app::QuitStart start = docs_.begin_quit(docs_.close_guard_snapshot(windows));
    for (const std::string& label : start.close_now)
        host_.destroy(label);
    impl_->ask_next_or_exit(start.ask);
}

std::vector<std::string> Shell::Impl::document_windows() {
    std::vector<std::string> out;
    for (std::string& label : shell.host_.windows())
        if (app::is_document_label(label)) out.push_back(std::move(label));
    return out;
}

// Queues before it notifies, so a window that reacts to the event finds the paths waiting. If the
// window does not exist yet, the paths simply stay in its entry.
void Shell::Impl::open_in_window(const std::string& label, const std::vector<fs::path>& paths) {
    if (!shell.docs_.get_or_insert_entry(label)->enqueue(paths)) return;
    if (!shell.host_.has_window(label)) return;
    shell.host_.bring_forward(label);
    shell.host_.emit(label, open_document_event);
}

void Shell::Impl::open_in_new_windows(std::vector<fs::path> paths,
                                      std::optional<std::string> target) {
    if (paths.empty()) return;
    // In order, so that the windows come as the files were given.
    pool.spawn([this, paths = std::move(paths), target = std::move(target)] {
        for (const fs::path& path : paths)
            if (!open_in_new_window(path)) shell.on_main([&] { report_failed_open(path, target); });
    });
}

// Looks for a window to show the failure: the target if it still exists, then the most recent one,
// then a new one. The check is made again here because windows may have closed while the file was
// being read.
void Shell::Impl::report_failed_open(const fs::path& path, std::optional<std::string> target) {
    if (!target || !shell.host_.has_window(*target)) target = shell.docs_.most_recent_label();
    if (!target || !shell.host_.has_window(*target)) {
        // No window is left to say it: the one made for it does.
        if (auto made = shell.create_document_window({path}); !made)
            std::fprintf(stderr, "fennory-write: could not open a window: %s\n",
                         made.error().text().c_str());
        return;
    }
    shell.docs_.get_or_insert_entry(*target)->add_failed_open(path);
    shell.host_.bring_forward(*target);
    shell.host_.emit(*target, open_document_event);
}

// Opens the file in a new entry's session first and makes the window only if that worked. True
// means the document opened, even if making the window then failed.
bool Shell::Impl::open_in_new_window(const fs::path& path) {
    auto read = read_opened_file(path);
    if (!read) return false;
    auto entry = shell.docs_.new_entry();
    entry->set_pending_path(path, read->stamp);
    std::string reply =
        run_in_session(*entry, json::write_json(OpenRequest{.type = "openDocx",
                                                            .bytesBase64 = read->file.bytesBase64,
                                                            .name = read->file.name}));
    // Success is judged by the first key of the reply text, without parsing it.
    if (!reply.starts_with(R"({"ok")")) return false;
    (void)remember_opened_file(path);
    {
        std::lock_guard lock(opened_ahead_mutex);
        // Records hold their entry weakly, so those whose window has gone, or was never made, are
        // cleared out here. The new record is added before the window is made, so that it is there
        // when the window first asks.
        std::erase_if(opened_ahead, [](const OpenedAhead& open) { return open.entry.expired(); });
        opened_ahead.push_back(
            OpenedAhead{.entry = entry, .file = std::move(*read), .reply = std::move(reply)});
    }
    shell.on_main([&] {
        if (auto made = shell.create_document_window({path}, entry); !made)
            std::fprintf(stderr, "fennory-write: could not open a window: %s\n",
                         made.error().text().c_str());
    });
    return true;
}

// Returns true when the calling window should open the path itself, and false when another window
// has it or a new one was made.
bool Shell::Impl::open_for_command(const std::string& label, const fs::path& path) {
    enum class Route { elsewhere, here, new_window };
    // on_main hands back the lambda's result, so it waits for it, and capturing locals by
    // reference is sound. Only the choice is made there; reading the file happens afterwards,
    // outside it.
    const Route route = shell.on_main([&] {
        shell.docs_.ensure_entries(document_windows());
        const auto plan = app::plan_open({path}, shell.docs_.document_window_list(), label);
        if (plan.empty()) return Route::elsewhere;
        if (const auto* focus = std::get_if<app::FocusWindow>(&plan.front().action)) {
            if (shell.host_.has_window(focus->label)) shell.host_.bring_forward(focus->label);
            return Route::elsewhere;
        }
        if (std::holds_alternative<app::OpenInWindow>(plan.front().action)) return Route::here;
        return Route::new_window;
    });
    if (route != Route::new_window) return route == Route::here;
    // One that does not open goes back to the calling window.
    return !open_in_new_window(path);
}

// Asks one window and returns; the quit resumes when that window is destroyed. Labels whose window
// is already gone are forgotten and passed over in the loop, since no destruction would come to
// move the chain on. If forgetting one reports that no quit is under way, the loop stops without
// exiting.
void Shell::Impl::ask_next_or_exit(std::optional<std::string> label) {
    for (;;) {
        if (!label) {
            shell.host_.exit(0);
            return;
        }
        if (shell.host_.has_window(*label)) {
            shell.host_.bring_forward(*label);
            shell.host_.emit(*label, close_requested_event);
            return;
        }
        auto next = shell.docs_.forget_window(*label);
        if (std::holds_alternative<app::QuitIdle>(next)) return;
        label = std::get<app::QuitNext>(next).label;
    }
}

void Shell::Impl::continue_quit(std::variant<app::QuitIdle, app::QuitNext> next) {
    if (const auto* step = std::get_if<app::QuitNext>(&next)) ask_next_or_exit(step->label);
}

// A launch without documents brings the most recent window forward, or the first one listed if
// that label is stale, and makes an empty window if there is none.
void Shell::Impl::on_second_launch() {
    if (shell.docs_.quitting()) return;
    const auto windows = document_windows();
    if (windows.empty()) {
        shell.spawn_window_creation({{}});
        return;
    }
    auto recent = shell.docs_.most_recent_label();
    shell.host_.bring_forward(recent && shell.host_.has_window(*recent) ? *recent
                                                                        : windows.front());
}

} // namespace fennory::shell
