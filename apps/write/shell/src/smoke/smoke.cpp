/*
 * Runs a self-test of the started application and ends the process with the verdict as its exit
 * status. The injected script sends its findings to smoke_report, which adds the checks of opened
 * files and windows and then hands over to finish_smoke. The first failure is kept in the report's
 * error field, and later stages are skipped once it is set. A watchdog thread started before the
 * script can end the run at any point, so finish_smoke and the watchdog race to exit. State that
 * settles over time is polled with wait_until.
 */
#include "../lib/impl.hpp"
#include "fennory/json/error.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace fennory::shell {

// Runs in the main window's page: waits for the page to render, asks the two
// commands only the native side can answer and reports what it got.
const std::string_view smoke_script = R"js((async () => {
  const bridge = window.__FENNORY_BRIDGE__;
  const report = (r) => bridge.invoke('smoke_report', { report: r });
  try {
    const start = Date.now();
    for (;;) {
      const root = document.getElementById('root');
      if (root && root.firstElementChild) break;
      if (Date.now() - start > 60000) throw new Error('the UI did not render within 60 s');
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    const ping = await bridge.invoke('ping', {});
    const reply = await bridge.invoke('dispatch', { request: JSON.stringify({ type: 'documentState' }) });
    await report({ ping, reply, error: null });
  } catch (error) {
    await report({ ping: null, reply: null, error: String(error) });
  }
})();)js";

namespace {

using Clock = std::chrono::steady_clock;

// Plain system calls: this runs while other threads are still busy, just
// before the process ends.
void write_smoke_out(const std::string& line) {
    // Without the variable no file is written, and a file that cannot be opened is passed over
    // silently; the exit status and the printed line still carry the verdict.
    const char* out = std::getenv("FENNORY_SMOKE_OUT");
    if (!out) return;
    // Truncating means the file holds just the line of the latest call, not a log of several runs.
    const int fd = ::open(out, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::string text = line + "\n";
    (void)!::write(fd, text.data(), text.size());
    ::close(fd);
}

std::string optional_path_quoted(const std::optional<fs::path>& path) {
    return path ? "Some(" + json::quoted(app::path_text(*path)) + ")" : "None";
}

// The result is inverted compared with the other checks: nullopt means that all three conditions
// hold, and a text names the first that does not. The title need only contain the file name, so it
// may show other text around it.
std::optional<std::string> check_opened_file(const fs::path& path, const std::string& title,
                                             const std::optional<fs::path>& bound,
                                             const std::vector<std::string>& recent) {
    const std::string name = app::file_name_text(path);
    if (title.find(name) == std::string::npos)
        return "window title " + json::quoted(title) + " lacks the opened file " +
               json::quoted(name);
    // The caller passes the entry's current path, so a file that is still pending fails here until
    // its openDocx request has succeeded.
    if (!bound || !app::same_path(*bound, path))
        return "document bound to " + optional_path_quoted(bound) + ", expected " +
               json::quoted(app::path_text(path));
    // The recent list is compared as exact text, unlike the bound path above, which goes through
    // same_path.
    const std::string text = app::path_text(path);
    if (std::find(recent.begin(), recent.end(), text) == recent.end()) {
        std::string list = "[";
        for (std::size_t i = 0; i < recent.size(); ++i)
            list += (i ? ", " : "") + json::quoted(recent[i]);
        return text + " is not on the recent list " + list + "]";
    }
    return std::nullopt;
}

} // namespace

void Shell::Impl::sleep_step() {
    std::this_thread::sleep_for(std::chrono::milliseconds(shell.options_.smoke_step_ms));
}

// Polls `check` until it passes or `limit_ms` have gone by; the last failure text otherwise.
template <typename Check>
auto wait_until(Shell::Impl& impl, int limit_ms, Check check) -> decltype(check()) {
    // The check runs at least once, even with a limit of 0, and the time is looked at only after a
    // failed check. With a limit of 1000 ms and steps of 300 ms it runs at about 0, 300, 600, 900
    // and 1200 ms, and the last result is returned. The steady clock keeps changes of the system
    // time out of the limit.
    const auto start = Clock::now();
    for (;;) {
        auto result = check();
        if (result) return result;
        if (Clock::now() - start > std::chrono::milliseconds(limit_ms)) return result;
        impl.sleep_step();
    }
}

void Shell::Impl::inject_smoke_script() {
    // The watchdog starts with the script, so a page that never reports still ends the run.
    const int delay = shell.options_.smoke_watchdog_ms;
    // Nothing joins this thread; it either ends the process or disappears with it when another
    // path exits first. Status 2 tells a missing report from a failed check, which exits with 1.
    // The message counts whole seconds, so a delay of 1500 ms reads as 1 s.
    std::thread([this, delay] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        fail_smoke(2, "no report within " + std::to_string(delay / 1000) + " s");
    }).detach();
    (void)shell.host_.evaluate_script(app::main_label, smoke_script);
}

// Does not return, and callers rely on that. _Exit runs no destructors or atexit handlers and need
// not flush stdio buffers, so the output has to be flushed and the file written before it.
void Shell::Impl::fail_smoke(int status, const std::string& message) {
    const std::string line = "smoke: FAIL " + message;
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    write_smoke_out(line);
    // The run ends here, windows and all; tests run it in a child process.
    std::_Exit(status);
}

// Runs the remaining checks in order and ends the process either way. An error already in the
// report comes first, so a failure found by smoke_report is the one that gets printed.
void Shell::Impl::finish_smoke(const std::string& title, const Report& report) {
    auto evaluate = [&]() -> std::expected<std::string, std::string> {
        if (report.error) return std::unexpected("page script: " + *report.error);
        if (!report.ping) return std::unexpected(std::string("no ping reply"));
        const std::string expected = std::string(product_name) + " " + std::string(product_version);
        if (*report.ping != expected)
            return std::unexpected("ping answered " + json::quoted(*report.ping) + ", expected " +
                                   json::quoted(expected));
        if (!report.reply) return std::unexpected(std::string("no dispatch reply"));
        auto tree = ArgTree::parse(*report.reply);
        if (!tree) return std::unexpected(tree.error().text());
        const json::Value& root = tree->root();
        // The member is looked up only in an object; a reply of another kind leaves ok null and is
        // reported whole, like an object without an "ok" member.
        const json::Value* ok = root.kind() == json::Kind::object ? tree->find("ok") : nullptr;
        if (!ok) {
            std::string whole;
            write_value(whole, root);
            return std::unexpected("dispatch failed: " + whole);
        }
        // The pointers ok and dirty point into the parsed tree, so tree must stay alive until the
        // checks below are done.
        const json::Value* dirty = nullptr;
        if (ok->kind() == json::Kind::object)
            for (const json::Member& m : ok->members())
                if (m.key == "dirty") dirty = &m.value;
        // A fresh document must say explicitly that it is unchanged: {"ok":{"dirty":false}}
        // passes, while true, a non-boolean value or a missing member fails.
        if (!dirty || dirty->kind() != json::Kind::boolean || dirty->as_bool()) {
            std::string state;
            write_value(state, *ok);
            return std::unexpected("unexpected documentState: " + state);
        }
        if (title.find(product_name) == std::string::npos)
            return std::unexpected("window title " + json::quoted(title) + " lacks " +
                                   json::quoted(std::string(product_name)));
        return *report.ping + " | " + title;
    };
    auto summary = evaluate();
    // The process ends inside this call on failure, which is why the summary can be read unchecked
    // on the next lines.
    if (!summary) fail_smoke(1, summary.error());
    const std::string line = "ok " + *summary;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    write_smoke_out(line);
    std::_Exit(0);
}

// Finds the window by the document's current path and returns its label. A window whose file is
// still pending is not found yet, so callers poll while documents load. The label and the title
// are read in one on_main call, so they belong to the same moment.
std::expected<std::string, std::string> Shell::Impl::window_for_document(const fs::path& path) {
    const std::string name = app::file_name_text(path);
    return shell.on_main([&]() -> std::expected<std::string, std::string> {
        auto label = shell.docs_.window_with_path(document_windows(), path);
        if (!label) return std::unexpected("no window holds " + app::path_text(path));
        const std::string title = shell.host_.title(*label).value_or("");
        if (title.find(name) == std::string::npos)
            return std::unexpected("window " + *label + " has title " + json::quoted(title) +
                                   ", expected " + json::quoted(name));
        return *label;
    });
}

// Needs at least two launch documents, since it indexes the first two; smoke_report checks this
// before calling. The steps build on each other: all documents must be placed before one is opened
// again, and the second window must still be there for the close test.
std::expected<std::string, std::string> Shell::Impl::check_document_windows() {
    const auto& documents = shell.smoke_.launch_documents;
    const std::size_t m = documents.size();
    auto count = [&] { return shell.on_main([&] { return document_windows().size(); }); };
    // The number of windows is compared before the documents are looked up, so a surplus window
    // fails the check even when each document has been found.
    auto all_placed =
        wait_until(*this, shell.options_.smoke_open_limit_ms,
                   [&]() -> std::expected<std::string, std::string> {
                       const std::size_t n = count();
                       if (n != m)
                           return std::unexpected(std::to_string(n) + " windows open for " +
                                                  std::to_string(m) + " documents");
                       for (const fs::path& path : documents)
                           if (auto found = window_for_document(path); !found) return found;
                       return std::string();
                   });
    if (!all_placed) return all_placed;
    auto w1 = window_for_document(documents[0]);
    if (!w1) return w1;
    auto w2 = window_for_document(documents[1]);
    if (!w2) return w2;
    if (*w1 == *w2) return std::unexpected(std::string("two documents in one window"));
    if (*w1 != app::main_label)
        return std::unexpected("the first document opened in " + *w1 +
                               ", not in the configured window");
    auto pause = [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(shell.options_.smoke_pause_ms));
    };
    // The count is taken again after a pause, to catch a window that appears only after the first
    // check has passed.
    pause();
    if (count() != m)
        return std::unexpected(std::to_string(count()) + " windows for " + std::to_string(m) +
                               " documents after starting");
    // The labels are kept now because one window is closed further down, and sorted so that the
    // summary does not depend on the order in which windows are listed.
    auto before = shell.on_main([&] { return document_windows(); });
    std::sort(before.begin(), before.end());
    // Opening the second document again, from the first window, must give exactly one action:
    // focusing the window that already holds it.
    const auto plan = shell.on_main([&] { return shell.open_paths({documents[1]}, *w1); });
    const bool focused =
        plan.size() == 1 && plan[0].action == app::OpenAction{app::FocusWindow{*w2}};
    if (!focused)
        return std::unexpected("opening " + app::path_text(documents[1]) + " again routed " +
                               app::describe_plan(plan));
    pause();
    if (count() != m)
        return std::unexpected(std::string("opening an open document again made a new window"));
    auto entry = shell.docs_.find_entry(*w2);
    if (!entry) return std::unexpected(std::string("no document for the second window"));
    // The guard is set by hand to stand for a page that wants to be asked before its window
    // closes.
    entry->close_guard.store(true);
    // The close request and the look at the window share one on_main call, so the result describes
    // the moment right after the request. The window must still exist then; the wait below covers
    // its later disappearance.
    auto asked = shell.on_main([&]() -> std::expected<bool, std::string> {
        auto closed = shell.host_.request_close(*w2);
        if (!closed) return std::unexpected(closed.error().text());
        return shell.host_.has_window(*w2);
    });
    if (!asked) return std::unexpected(asked.error());
    if (!*asked) return std::unexpected(std::string("the close guard did not hold the close"));
    auto gone = wait_until(
        *this, shell.options_.smoke_close_limit_ms, [&]() -> std::expected<void, std::string> {
            if (!shell.on_main([&] { return shell.host_.has_window(*w2); })) return {};
            return std::unexpected("window " + *w2 + " did not close after its page answered");
        });
    if (!gone) return std::unexpected(gone.error());
    // This asks whether Docs still lists the label, not whether the object is gone: the local
    // entry pointer keeps the object alive until this function returns.
    if (shell.docs_.find_entry(*w2))
        return std::unexpected("the document of closed window " + *w2 + " is still kept");
    auto kept = window_for_document(documents[0]);
    if (!kept) return std::unexpected("after closing " + *w2 + ": " + kept.error());
    std::string joined;
    for (std::size_t i = 0; i < before.size(); ++i)
        joined += (i ? "+" : "") + before[i];
    return "windows " + joined + " \xE2\x86\x92 " + *w2 + " closed, " + *kept + " kept";
}

// Takes the report by value because later stages write their failure into it. Without launch
// documents just the page's answers are judged; one document adds the open check, and two or more
// add the window checks.
void Shell::Impl::smoke_report(Report report, const std::string& label,
                               const std::shared_ptr<DocumentEntry>& entry) {
    const auto& documents = shell.smoke_.launch_documents;
    if (!report.error && std::getenv("FENNORY_SMOKE_PDF"))
        report.error = "PDF: " + CommandError{CommandError::Unsupported{}}.text();
    if (!report.error && !documents.empty()) {
        auto opened = wait_until(
            *this, shell.options_.smoke_open_limit_ms, [&]() -> std::expected<void, std::string> {
                std::vector<std::string> recent;
                // A list that cannot be read leaves recent empty, which fails the check and leads
                // to another try until the limit. Entries without a path are skipped.
                if (auto list = app::recent_list(shell.sessions_))
                    for (const app::RecentEntry& e : *list)
                        if (e.path) recent.push_back(*e.path);
                const std::string title =
                    shell.on_main([&] { return shell.host_.title(label).value_or(""); });
                if (auto failure =
                        check_opened_file(documents[0], title, entry->current_path(), recent))
                    return std::unexpected(*failure);
                return {};
            });
        if (!opened) report.error = "open with a file: " + opened.error();
    }
    if (!report.error && documents.size() >= 2) {
        auto windows = check_document_windows();
        if (windows) {
            std::printf("%s\n", windows->c_str());
            std::fflush(stdout);
        } else {
            report.error = "one window per document: " + windows.error();
        }
    }
    // The title is read after the window checks, so finish_smoke judges the window as it is at the
    // end.
    const std::string title = shell.on_main([&] { return shell.host_.title(label).value_or(""); });
    finish_smoke(title, report);
}

} // namespace fennory::shell
