/*
 * Runs the shell without a display: windows are records in memory, dialogs are answered from
 * queues filled beforehand, and a scripted page stands in for the web view. One loop thread takes
 * tasks from a queue and runs them, while each page script runs on its own thread and reaches the
 * shell by posting a call and blocking on its answer. The mutex guards the queue, the windows and
 * the recorded lists; it is released before tasks or the shell's handlers run, since these come
 * back into the host and lock it again.
 */
#include "fennory/shell/host/headless.hpp"

#include "../lib/impl.hpp"

#include <algorithm>
#include <future>

namespace fennory::shell {

// The page threads hold `this`, so they have to be joined before the members go away.
HeadlessHost::~HeadlessHost() {
    finish_pages();
}

void HeadlessHost::finish_pages() {
    // Page threads wait for answers that only the loop delivers.
    while (active_pages_.load() > 0)
        drain(std::chrono::milliseconds(5));
    // A page thread lowers the count before its last post, so it can still be running here. That
    // post needs the mutex: the threads are moved out under the lock and joined after it is
    // released, or the join would deadlock.
    std::vector<std::jthread> pages;
    {
        std::lock_guard lock(mutex_);
        pages.swap(pages_);
    }
    pages.clear();
}

int HeadlessHost::run() {
    // Lets call() tell whether it is on the loop, where it must pump, or on another thread, where
    // it can block.
    loop_thread_ = std::this_thread::get_id();
    if (auto made = create_window(Shell::window_spec("main")); !made) return 101;
    shell_->ready();
    // The condition never holds, so only a recorded exit status ends this loop.
    pump_until([] { return false; });
    std::lock_guard lock(mutex_);
    return exit_status_.value_or(0);
}

// Runs tasks until `done` holds or an exit status is set; tasks still queued at exit stay there
// for drain(). It can nest: a task that uses call() pumps the same queue from inside.
void HeadlessHost::pump_until(const std::function<bool()>& done) {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            if (exit_status_) return;
            // `done` runs unlocked. A change made meanwhile is not missed as long as a post
            // follows it, because the wait below checks the queue before sleeping.
            lock.unlock();
            if (done()) return;
            lock.lock();
            wake_.wait(lock, [&] { return !tasks_.empty() || exit_status_; });
            if (exit_status_) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
}

// Unlike pump_until() this goes on after an exit status is set, so page threads still waiting at
// shutdown get their answers. It returns once no task has arrived for `quiet`.
void HeadlessHost::drain(std::chrono::milliseconds quiet) {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            if (!wake_.wait_for(lock, quiet, [&] { return !tasks_.empty(); })) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
}

std::optional<int> HeadlessHost::exit_status() const {
    std::lock_guard lock(mutex_);
    return exit_status_;
}

Answer HeadlessHost::call(const std::string& label, const std::string& command,
                          const std::string& args) {
    // Shared with the responder, so an answer that comes after the caller has given up still has a
    // promise to fill.
    auto promise = std::make_shared<std::promise<Answer>>();
    auto future = promise->get_future();
    auto answered = std::make_shared<std::atomic<bool>>(false);
    Call call{.command = command,
              .args = args,
              .label = label,
              .own_page = true,
              .respond = [this, promise, answered](Answer answer) {
                  // The value goes in before the flag, so a caller that sees the flag finds the
                  // future ready; the empty task comes last, to make the pump test the flag again.
                  promise->set_value(std::move(answer));
                  answered->store(true);
                  post([] {}); // wakes a pumping caller
              }};
    // Blocking on the future here would stop the thread that has to deliver the answer, so the
    // loop keeps running tasks inside the call.
    if (std::this_thread::get_id() == loop_thread_) {
        shell_->invoke(std::move(call));
        pump_until([&] { return answered->load(); });
        // The pump also ends on exit, and then the future might never be filled.
        if (!answered->load()) return {false, "\"the host has exited\""};
    } else {
        post([this, call = std::move(call)]() mutable { shell_->invoke(std::move(call)); });
    }
    return future.get();
}

// Answers are used up in order, one per dialog of either kind; an empty optional stands for a
// cancelled dialog.
void HeadlessHost::answer_dialogs(std::vector<std::optional<std::string>> answers) {
    std::lock_guard lock(mutex_);
    dialog_answers_.insert(dialog_answers_.end(), answers.begin(), answers.end());
}

std::vector<FileDialog> HeadlessHost::dialogs_shown() const {
    std::lock_guard lock(mutex_);
    return dialogs_;
}

void HeadlessHost::answer_confirmations(std::vector<bool> answers) {
    std::lock_guard lock(mutex_);
    confirm_answers_.insert(confirm_answers_.end(), answers.begin(), answers.end());
}

std::vector<ConfirmDialog> HeadlessHost::confirmations_shown() const {
    std::lock_guard lock(mutex_);
    return confirmations_;
}

void HeadlessHost::set_geometry(const std::string& label, WindowGeometry geometry) {
    std::lock_guard lock(mutex_);
    for (auto& [l, window] : windows_)
        if (l == label) window.geometry = geometry;
}

std::vector<std::string> HeadlessHost::events_to(const std::string& label) const {
    std::lock_guard lock(mutex_);
    for (const auto& [l, window] : windows_)
        if (l == label) return window.events;
    return {};
}

std::vector<std::string> HeadlessHost::named_by_page(const std::string& label) const {
    std::lock_guard lock(mutex_);
    for (const auto& [l, window] : windows_)
        if (l == label) return window.named;
    return {};
}

// Keeps the specs of windows that have since been destroyed, unlike windows().
std::vector<WindowSpec> HeadlessHost::created() const {
    std::lock_guard lock(mutex_);
    return created_;
}

std::vector<std::optional<Paper>> HeadlessHost::printed() const {
    std::lock_guard lock(mutex_);
    return printed_;
}

// A label can be used by one window at a time; a duplicate is refused before anything is recorded.
std::expected<void, HostError> HeadlessHost::create_window(const WindowSpec& spec) {
    {
        std::lock_guard lock(mutex_);
        if (std::any_of(windows_.begin(), windows_.end(),
                        [&](const auto& w) { return w.first == spec.label; }))
            return std::unexpected(HostError{HostError::WindowExists{spec.label}});
        windows_.emplace_back(spec.label, Window{.spec = spec,
                                                 .title = spec.title,
                                                 .geometry = std::nullopt,
                                                 .events = {},
                                                 .named = {}});
        created_.push_back(spec);
    }
    // Posted rather than called, so the page loads from the loop after the creator has finished;
    // in run() that is after ready().
    post([this, label = spec.label] { page_load(label); });
    return {};
}

std::vector<std::string> HeadlessHost::windows() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> labels;
    for (const auto& [label, window] : windows_)
        labels.push_back(label);
    return labels;
}

bool HeadlessHost::has_window(std::string_view label) const {
    std::lock_guard lock(mutex_);
    return std::any_of(windows_.begin(), windows_.end(),
                       [&](const auto& w) { return w.first == label; });
}

std::optional<std::string> HeadlessHost::title(std::string_view label) const {
    std::lock_guard lock(mutex_);
    for (const auto& [l, window] : windows_)
        if (l == label) return window.title;
    return std::nullopt;
}

void HeadlessHost::set_title(std::string_view label, std::string_view title) {
    std::lock_guard lock(mutex_);
    for (auto& [l, window] : windows_)
        if (l == label) window.title = title;
}

std::optional<WindowGeometry> HeadlessHost::geometry(std::string_view label) const {
    std::lock_guard lock(mutex_);
    for (const auto& [l, window] : windows_)
        if (l == label) return window.geometry;
    return std::nullopt;
}

void HeadlessHost::bring_forward(std::string_view label) {
    if (has_window(label)) shell_->on_focused(std::string(label));
}

std::expected<void, HostError> HeadlessHost::request_close(std::string_view label) {
    if (!has_window(label))
        return std::unexpected(HostError{HostError::WindowNotFound{std::string(label)}});
    const std::string l(label);
    // The window is not removed here: the shell gets the callback that destroys it. The label is
    // copied because the callback can outlive the view.
    shell_->on_close_requested(l, [this, l] { destroy(l); });
    return {};
}

void HeadlessHost::destroy(std::string_view label) {
    bool last = false;
    {
        std::lock_guard lock(mutex_);
        auto found = std::find_if(windows_.begin(), windows_.end(),
                                  [&](const auto& w) { return w.first == label; });
        if (found == windows_.end()) return;
        windows_.erase(found);
        // Read under the lock, as the window list may change once it is released.
        last = windows_.empty();
    }
    shell_->on_destroyed(std::string(label));
    // As a desktop application: the last window closing ends the program.
    if (last) post([this] { exit(0); });
}

void HeadlessHost::emit(std::string_view label, std::string_view event) {
    {
        std::lock_guard lock(mutex_);
        for (auto& [l, window] : windows_)
            if (l == label) window.events.emplace_back(event);
    }
    const std::string l(label);
    // The page's reactions make blocking calls, so they go to a thread of their own and emit()
    // returns at once.
    if (event == close_requested_event && page_.close_when_asked) {
        page_thread([this, l] {
            (void)call(l, "set_close_guard", R"({"on":false})");
            (void)call(l, "plugin:window|close", "{}");
        });
    } else if (event == open_document_event && page_.take_launch_documents) {
        page_thread([this, l] { take_documents(l); });
    }
}

std::expected<void, HostError> HeadlessHost::evaluate_script(std::string_view label,
                                                             std::string_view script) {
    if (!has_window(label))
        return std::unexpected(HostError{HostError::WindowNotFound{std::string(label)}});
    // No script engine is present: the smoke script is acted out below, and other scripts succeed
    // without effect.
    if (script != smoke_script) return {};
    const std::string l(label);
    page_thread([this, l] {
        Report report;
        if (page_.script_error) {
            report.error = page_.script_error;
        } else {
            Answer ping = call(l, "ping");
            Answer reply = call(l, "dispatch", R"({"request":"{\"type\":\"documentState\"}"})");
            // An answer is itself JSON, so reading it as a string removes one layer of quoting;
            // one that is not a string is reported as empty.
            report.ping = json::read_json<std::string>(ping.json).value_or("");
            report.reply = json::read_json<std::string>(reply.json).value_or("");
        }
        (void)call(l, "smoke_report", R"({"report":)" + json::write_json(report) + "}");
    });
    return {};
}

std::expected<void, HostError> HeadlessHost::print(std::string_view label,
                                                   const std::optional<Paper>& paper) {
    // Checked before locking, because has_window() takes the same mutex.
    if (!has_window(label))
        return std::unexpected(HostError{HostError::WindowNotFound{std::string(label)}});
    std::lock_guard lock(mutex_);
    printed_.push_back(paper);
    return {};
}

void HeadlessHost::exit(int status) {
    {
        std::lock_guard lock(mutex_);
        // The first status wins: after exit(101), the exit(0) posted by the last window's closing
        // changes nothing.
        if (!exit_status_) exit_status_ = status;
    }
    wake_.notify_all();
}

// May be called from any thread; tasks run on the loop in the order they were posted.
void HeadlessHost::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_all();
}

// The dialog is recorded even when no answer is queued, which counts as cancelled.
std::optional<std::string> HeadlessHost::next_dialog(const FileDialog& dialog) {
    std::lock_guard lock(mutex_);
    dialogs_.push_back(dialog);
    if (dialog_answers_.empty()) return std::nullopt;
    auto answer = std::move(dialog_answers_.front());
    dialog_answers_.pop_front();
    return answer;
}

std::optional<std::string> HeadlessHost::open_dialog(const FileDialog& dialog) {
    return next_dialog(dialog);
}
std::optional<std::string> HeadlessHost::save_dialog(const FileDialog& dialog) {
    return next_dialog(dialog);
}

bool HeadlessHost::confirm(const ConfirmDialog& dialog) {
    std::lock_guard lock(mutex_);
    confirmations_.push_back(dialog);
    // With no answer queued the question is declined.
    if (confirm_answers_.empty()) return false;
    const bool answer = confirm_answers_.front();
    confirm_answers_.pop_front();
    return answer;
}

void HeadlessHost::page_thread(std::function<void()> steps) {
    // Counted before the thread starts, so finish_pages() cannot see zero while a page is about to
    // run.
    ++active_pages_;
    std::lock_guard lock(mutex_);
    pages_.emplace_back([this, steps = std::move(steps)] {
        steps();
        --active_pages_;
        post([] {});
    });
}

void HeadlessHost::page_load(const std::string& label) {
    // The window may have been destroyed between the post and this task.
    if (!has_window(label)) return;
    shell_->on_page_load(label);
    if (page_.take_launch_documents) page_thread([this, label] { take_documents(label); });
}

void HeadlessHost::take_documents(const std::string& label) {
    // As the page: one take at a time, each after the open of the one
    // before; even when nothing waits to replace its document, for the
    // files it is only to name. The shell opens the file in the take, or
    // leaves a slow open to be sent.
    std::mutex* chain = nullptr;
    {
        std::lock_guard lock(mutex_);
        chain = &launch_chains_[label];
    }
    // Held to the end, across several blocking calls, so this has to run on a page thread. The
    // host's mutex is already free here, as each call needs it to post.
    std::lock_guard one_at_a_time(*chain);
    const bool open = call(label, "launch_pending").json == "true";
    Answer taken =
        call(label, "take_launch_documents",
             open ? R"({"open":true,"dispatch":true})" : R"({"open":false,"dispatch":true})");
    auto result = json::read_json<LaunchResult>(taken.json);
    if (!taken.ok || !result) return;
    {
        std::lock_guard lock(mutex_);
        for (auto& [l, window] : windows_)
            if (l == label)
                for (const auto& names : {result->unsupported, result->notOpened})
                    window.named.insert(window.named.end(), names.begin(), names.end());
    }
    if (!result->file) return;
    // When the take has not opened the file, its bytes are sent in a separate request.
    if (!result->opened) {
        std::string args = R"({"request":)";
        // The request is JSON carried as a string inside JSON, so it is written twice, giving
        // {"request":"{\"type\":\"openDocx\"...}"}; the closing brace is added at the call.
        json::write_string(args,
                           json::write_json(OpenRequest{.type = "openDocx",
                                                        .bytesBase64 = result->file->bytesBase64,
                                                        .name = result->file->name}));
        result->opened = json::read_json<std::string>(call(label, "dispatch", args + "}").json)
                             .value_or(std::string());
    }
    // An unreadable answer became an empty string above, so it counts as a failed open too: the
    // file is named and the title stays as it was.
    if (!result->opened->starts_with(R"({"ok")")) {
        std::lock_guard lock(mutex_);
        for (auto& [l, window] : windows_)
            if (l == label) window.named.push_back(result->file->name);
        return;
    }
    std::string title_args = R"({"value":)";
    // For report.docx the title becomes "report.docx - Fennory Write"; write_string escapes quotes
    // in the name.
    json::write_string(title_args, result->file->name + " - Fennory Write");
    (void)call(label, "plugin:window|set_title", title_args + "}");
}

} // namespace fennory::shell
