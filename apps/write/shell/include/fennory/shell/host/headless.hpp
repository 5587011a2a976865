#pragma once

// A window host without a display, for tests and benchmarks. Windows are
// records; its event loop runs posted tasks on the thread that calls run().
// Each window's page is a small stand-in that behaves as the real page is
// expected to: at load and when told to it takes its launch documents,
// opens the first one and names those it could not open, it closes its
// window when a held close is asked of it, and it runs the self-test
// script's steps when the shell injects that script. Page
// steps run on a thread of their own and call the shell through call(), as
// a page's IPC calls would.

#include "fennory/shell/host/host.hpp"
#include "fennory/shell/lib/shell.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace fennory::shell {

struct HeadlessPage {
    bool take_launch_documents = true;
    bool close_when_asked = true;
    // The error the self-test script reports instead of its answers.
    std::optional<std::string> script_error;
};

class HeadlessHost final : public Host {
public:
    explicit HeadlessHost(HeadlessPage page = {}) : page_(std::move(page)) {}
    ~HeadlessHost() override;

    void attach(Shell& shell) { shell_ = &shell; }

    // Creates "main" as the configuration does, runs the setup hook, then
    // the loop until exit(); the exit status.
    int run();
    // Runs posted tasks until `done` holds or the loop is told to exit.
    void pump_until(const std::function<bool()>& done);
    // Runs posted tasks until none arrives for `quiet` (the pages have settled).
    void drain(std::chrono::milliseconds quiet);
    std::optional<int> exit_status() const;
    // Runs the loop until every page stand-in has finished its steps.
    void finish_pages();
    bool pages_busy() const { return active_pages_.load() > 0; }

    // One IPC call as a page of `label` makes it. From the loop's thread it
    // pumps the loop until answered; from any other thread it waits.
    Answer call(const std::string& label, const std::string& command,
                const std::string& args = "{}");

    // Dialog answers for the next dialogs, in order (none: cancelled).
    void answer_dialogs(std::vector<std::optional<std::string>> answers);
    std::vector<FileDialog> dialogs_shown() const;
    // Answers for the next questions, in order; without one the user cancels.
    void answer_confirmations(std::vector<bool> answers);
    std::vector<ConfirmDialog> confirmations_shown() const;
    void set_geometry(const std::string& label, WindowGeometry geometry);
    std::vector<std::string> events_to(const std::string& label) const;
    // The files the window's page named in its messages, in order: those
    // of a kind it does not open, those it did not open here and those
    // whose open failed.
    std::vector<std::string> named_by_page(const std::string& label) const;

    [[nodiscard]] std::expected<void, HostError> create_window(const WindowSpec& spec) override;
    std::vector<std::string> windows() const override;
    bool has_window(std::string_view label) const override;
    std::optional<std::string> title(std::string_view label) const override;
    void set_title(std::string_view label, std::string_view title) override;
    std::optional<WindowGeometry> geometry(std::string_view label) const override;
    void bring_forward(std::string_view label) override;
    [[nodiscard]] std::expected<void, HostError> request_close(std::string_view label) override;
    void destroy(std::string_view label) override;
    void emit(std::string_view label, std::string_view event) override;
    [[nodiscard]] std::expected<void, HostError> evaluate_script(std::string_view label,
                                                                 std::string_view script) override;
    [[nodiscard]] std::expected<void, HostError> print(std::string_view label,
                                                       const std::optional<Paper>& paper) override;
    void exit(int status) override;
    void post(std::function<void()> task) override;
    std::optional<std::string> open_dialog(const FileDialog& dialog) override;
    std::optional<std::string> save_dialog(const FileDialog& dialog) override;
    bool confirm(const ConfirmDialog& dialog) override;

    // The specs windows were created with, in order.
    std::vector<WindowSpec> created() const;
    // The paper each print was set up for, in order.
    std::vector<std::optional<Paper>> printed() const;

private:
    struct Window {
        WindowSpec spec;
        std::string title;
        std::optional<WindowGeometry> geometry;
        std::vector<std::string> events;
        std::vector<std::string> named;
    };
    void page_thread(std::function<void()> steps);
    void page_load(const std::string& label);
    void take_documents(const std::string& label);
    std::optional<std::string> next_dialog(const FileDialog& dialog);

    HeadlessPage page_;
    Shell* shell_ = nullptr;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    std::vector<std::pair<std::string, Window>> windows_;
    std::vector<WindowSpec> created_;
    std::vector<std::optional<Paper>> printed_;
    std::deque<std::optional<std::string>> dialog_answers_;
    std::vector<FileDialog> dialogs_;
    std::deque<bool> confirm_answers_;
    std::vector<ConfirmDialog> confirmations_;
    std::optional<int> exit_status_;
    std::thread::id loop_thread_ = std::this_thread::get_id();
    std::map<std::string, std::mutex> launch_chains_; // a page's takes, one at a time
    std::vector<std::jthread> pages_;
    std::atomic<int> active_pages_{0};
};

} // namespace fennory::shell
