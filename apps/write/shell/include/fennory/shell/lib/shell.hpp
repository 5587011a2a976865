#pragma once

// The application shell: start-up, the IPC router, the document windows and
// the self-test, assembled over a window host (fennory/shell/host/host.hpp).
//
// The host delivers everything on its main thread: page calls (invoke),
// window and menu events, page loads, second launches and the ready event.
// Synchronous commands answer before invoke returns; the others run on the
// shell's worker pool and answer from there, exactly once per call. A window
// that is not one of ours ("main"/"doc-*") or a page not served from our own
// assets gets no application command at all.

#include "fennory/shell/assets/page_origins.hpp"
#include "fennory/shell/host/host.hpp"
#include "fennory/shell/ipc/records.hpp"
#include "fennory/shell/lib/services.hpp"
#include "fennory/shell/windows/docs.hpp"

#include <atomic>
#include <chrono>
#include <fennory/app.hpp>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fennory::shell {

inline constexpr std::string_view product_name = "Fennory Write";
inline constexpr std::string_view product_version = "3.14159.0";
inline constexpr std::string_view application_id = "org.fennory.write";
inline constexpr std::string_view close_requested_event = "fennory://close-requested";
inline constexpr std::string_view open_document_event = "fennory://open-document";

// One answer to a call: a JSON value, or a rejection value (a JSON string
// holding the error's text, or a connector error object).
struct Answer {
    bool ok = true;
    std::string json;
};

struct Call {
    std::string command;
    std::string args;                    // the JSON argument object as the page sent it
    std::string label;                   // the calling web view's window
    bool own_page = true;                // served from our own assets (the host checks the origin)
    std::function<void(Answer)> respond; // callable from any thread, exactly once
};

// The self-test state built from the command line.
struct Smoke {
    std::vector<fs::path> launch_documents;
    bool enabled = false;
    std::atomic<bool> injected{false};
};

// The environment of a run; tests pass their own.
struct ShellOptions {
    std::vector<std::string> args; // program path first
    fs::path working_directory;
    fs::path data_directory; // resolved by the host's start-up (data_directory())
    std::unique_ptr<EditingCore> core;
    // Watchdog delay and polling limits of the self-test, in milliseconds.
    int smoke_watchdog_ms = 120000;
    int smoke_step_ms = 200;
    int smoke_open_limit_ms = 60000;
    int smoke_close_limit_ms = 30000;
    int smoke_pause_ms = 1000;
    // After the user declines a question of the page's (a server to let
    // in), that window asks none for this long.
    std::chrono::milliseconds question_pause{30'000};
};

class Shell {
public:
    Shell(Host& host, ShellOptions options);
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // Host → shell, on the main thread.
    void ready();                                // "main" exists: the setup hook
    void invoke(Call call);                      // every page call
    void on_page_load(const std::string& label); // a page finished loading
    void on_close_requested(const std::string& label, const std::function<void()>& allow_close);
    void on_destroyed(const std::string& label);
    void on_focused(const std::string& label);
    void on_files_dropped(const std::string& label, const std::vector<fs::path>& paths);
    void on_menu_event(std::string_view id);
    void second_instance(const std::vector<std::string>& args, const fs::path& working_directory);

    // Windows (main thread unless noted).
    // `entry`: the window's own, made before it for a document already opened.
    [[nodiscard]] std::expected<std::string, HostError>
    create_document_window(const std::vector<fs::path>& paths,
                           std::shared_ptr<DocumentEntry> entry = nullptr);
    void spawn_window_creation(std::vector<std::vector<fs::path>> lists); // any thread
    std::vector<app::OpenStep> open_paths(std::vector<fs::path> paths,
                                          const std::optional<std::string>& preferred);
    void quit_application();

    Docs& docs() { return docs_; }
    Smoke& smoke() { return smoke_; }
    const fs::path& data_directory() const { return options_.data_directory; }
    const std::optional<MenuTexts>& menu_texts() const { return menu_texts_; }
    // The origins the page policy lets the page connect to (any thread).
    const PageOrigins& page_origins() const { return page_origins_; }

    // The window definition every document window is made from.
    static WindowSpec window_spec(std::string label);

    // Runs `task` on the main thread and waits for its result (workers only).
    template <typename F>
    auto on_main(F task) -> decltype(task());

    struct Impl; // the command bodies, private to the library

private:
    friend struct Impl;
    Host& host_;
    ShellOptions options_;
    Docs docs_;
    Smoke smoke_;
    app::SessionStore sessions_;
    app::ConnectorState connectors_;
    PageOrigins page_origins_;
    std::optional<MenuTexts> menu_texts_;
    std::mutex menu_mutex_;
    std::unique_ptr<Impl> impl_;
};

// The per-user data folder: $XDG_DATA_HOME/fennory-write, else
// ~/.local/share/fennory-write; never a shared temporary folder.
fs::path default_data_directory();

// The launch rules for command-line and second-launch arguments.
std::optional<fs::path> file_url_to_path(std::string_view text);
std::optional<fs::path> launch_arg_filter(const fs::path& base, std::string_view argument);
std::vector<fs::path> collect_launch_paths(const std::vector<std::string>& args,
                                           const fs::path& base);
bool has_smoke_switch(const std::vector<std::string>& args);

} // namespace fennory::shell

#include <future>
#include <type_traits>

namespace fennory::shell {

template <typename F>
auto Shell::on_main(F task) -> decltype(task()) {
    using R = decltype(task());
    std::promise<R> promise;
    auto future = promise.get_future();
    host_.post([&] {
        if constexpr (std::is_void_v<R>) {
            task();
            promise.set_value();
        } else {
            promise.set_value(task());
        }
    });
    return future.get();
}

} // namespace fennory::shell
