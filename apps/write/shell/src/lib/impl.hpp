#pragma once

// The shell's private parts: the worker pools of the asynchronous commands
// and the command bodies, which share the shell's state.

#include "../mobile/mobile.hpp"
#include "fennory/shell/lib/errors.hpp"
#include "fennory/shell/lib/shell.hpp"

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

namespace fennory::shell {

// A fixed set of worker threads. Blocking work (dialogs, file reads and
// writes, the self-test's waits) runs on them directly, so the pool is sized
// for a few of those at once.
class TaskPool {
public:
    explicit TaskPool(unsigned threads);
    ~TaskPool();
    void spawn(std::function<void()> task);

private:
    void work(std::stop_token stop);
    std::mutex mutex_;
    std::condition_variable_any ready_;
    std::deque<std::function<void()>> tasks_;
    std::vector<std::jthread> threads_;
};

// Threads made as the remote-folder commands come, each server (by its
// origin) with a share of its own: a server that never answers holds its
// share and no more, and a request to another server starts at once. In
// all at most `most` run; the others wait their turn. The destructor runs
// what waits and joins every thread.
class ServerPool {
public:
    ServerPool(unsigned share, unsigned most) : share_(share), most_(most) {}
    ~ServerPool();
    void spawn(const std::string& server, std::function<void()> task);

private:
    struct Server {
        unsigned running = 0;
        std::deque<std::function<void()>> waiting;
    };
    void start_locked();
    void run(const std::string& server, std::function<void()> task);
    const unsigned share_;
    const unsigned most_;
    std::mutex mutex_;
    std::condition_variable idle_;
    std::map<std::string, Server> servers_;
    unsigned running_ = 0;
    std::map<std::thread::id, std::thread> threads_;
    std::vector<std::thread> finished_; // joined by the next spawn or the destructor
};

// The questions that let a page reach a server, which no script can
// answer. One is shown at a time, and a window whose question was declined
// asks none for a while: a script could otherwise raise it again the
// instant it is declined, and the user could not type or save in between.
class QuestionGate {
public:
    QuestionGate(Host& host, std::chrono::milliseconds pause) : host_(host), pause_(pause) {}
    // The user's answer; false without a question while another one is
    // showing or the window's last one was declined a moment ago.
    bool ask(const ConfirmDialog& dialog);

private:
    Host& host_;
    const std::chrono::milliseconds pause_;
    std::mutex asking_;
    std::mutex mutex_;
    std::map<std::string, std::chrono::steady_clock::time_point> declined_;
};

// The application commands, in the router's table order: the synchronous
// ones first, up to menu_texts; csp_allow_origins may wait for the user.
enum class Command {
    ping,
    dispatch,
    recent_list,
    recovery_list,
    recovery_get,
    recovery_put,
    recovery_remove,
    set_close_guard,
    launch_pending,
    close_cancelled,
    print_webview,
    window_focus,
    menu_texts,
    csp_allow_origins,
    open_file_dialog,
    save_file,
    recent_open,
    take_launch_documents,
    window_new,
    smoke_report,
    export_pdf,
    print_pdf,
    share_pdf,
    open_document,
    save_document,
    share_document,
    export_document,
    take_launch_document,
    connector_list,
    connector_stat,
    connector_read,
    connector_write,
    connector_mkdir,
    connector_delete,
    connector_rename,
    connector_store_load,
    connector_store_save,
    connector_secret_get,
    connector_secret_set,
    connector_secret_delete,
};

// By length first, then by content: a few comparisons per name.
std::optional<Command> match_command(std::string_view name);
std::string_view command_name(Command command);

Answer ok_json(std::string json);
Answer reject(std::string_view text);
inline Answer ok_null() {
    return {true, "null"};
}

// Why a call's arguments were refused; text() is the router's "invalid
// args" text the page receives.
struct ArgError {
    struct Missing {
        bool operator==(const Missing&) const = default;
    };
    // A record given as an array with elements beyond its members.
    struct TooLong {
        std::size_t length;
        bool operator==(const TooLong&) const = default;
    };
    // The JSON reader's own message.
    struct Unreadable {
        std::string message;
        bool operator==(const Unreadable&) const = default;
    };
    using Kind = std::variant<Missing, TooLong, Unreadable>;

    std::string command;
    std::string key;
    Kind kind;

    std::string text() const;
    bool operator==(const ArgError&) const = default;
};

Answer reject(const ArgError& error);

// Arguments of one call, read in the command table's order.
class Args {
public:
    Args(const ArgTree& tree, std::string_view command) : tree_(tree), command_(command) {}

    template <typename T>
    [[nodiscard]] std::expected<T, ArgError> required(std::string_view key) const {
        const json::Value* value = tree_.find(key);
        if (!value) return std::unexpected(invalid(key, ArgError::Missing{}));
        return read<T>(key, *value);
    }

    template <typename T>
    [[nodiscard]] std::expected<std::optional<T>, ArgError> optional(std::string_view key) const {
        const json::Value* value = tree_.find(key);
        if (!value || value->is_null()) return std::optional<T>{};
        auto read_one = read<T>(key, *value);
        if (!read_one) return std::unexpected(read_one.error());
        return std::optional<T>(std::move(*read_one));
    }

    const json::Value* raw(std::string_view key) const { return tree_.find(key); }

    template <typename T>
    [[nodiscard]] std::expected<T, ArgError> read(std::string_view key,
                                                  const json::Value& value) const {
        if constexpr (json::HasRecordTable<T>) {
            const std::size_t members = json::record_keys<T>.size();
            if (value.kind() == json::Kind::array && value.items().size() > members)
                return std::unexpected(invalid(key, ArgError::TooLong{value.items().size()}));
        }
        auto read = json::read_value<T>(value);
        if (!read) return std::unexpected(invalid(key, ArgError::Unreadable{read.error().message}));
        return std::move(*read);
    }
    ArgError invalid(std::string_view key, ArgError::Kind kind) const {
        return {std::string(command_), std::string(key), std::move(kind)};
    }

private:
    const ArgTree& tree_;
    std::string_view command_;
};

// A file read for the page, with its stamp as it was read.
struct FileForPage {
    OpenedFile file;
    FileStamp stamp;
};

struct Shell::Impl {
    explicit Impl(Shell& shell)
        : shell(shell), questions(shell.host_, shell.options_.question_pause) {}

    Shell& shell;
    QuestionGate questions;
    // Local work (dialogs, files, the secret store) never waits behind a
    // server that is slow to answer: the remote-folder commands have a pool
    // of their own, and their requests end at their time limits or when
    // the program quits.
    TaskPool pool{6};
    ServerPool network_pool{4, 32};
    // The "fennory-mobile" plugin's state: the host of the mobile commands.
    FennoryMobile mobile;

    void route(Call call);
    /// Runs one dispatch request in the window's session; the reply text.
    std::string dispatch(DocumentEntry& entry, const std::string& request);
    std::string run_in_session(DocumentEntry& entry, const std::string& request);
    Answer run_sync(Command command, const Args& args, const Call& call);
    Answer run_async(Command command, const Args& args, const Call& call);
    Answer run_connector(Command command, const Args& args, const std::string& label);
    // The remote-folder servers the user let in during this run, besides
    // those of the stored connections.
    std::mutex agreed_mutex;
    std::vector<std::string> agreed_servers;
    // Whether the user agreed to every one of `servers`: stored, let in
    // before, or let in now by a question in window `label` when `may_ask`.
    [[nodiscard]] std::expected<void, app::ConnectorError>
    agree_to_servers(const std::vector<std::string>& servers, const std::string& label,
                     bool may_ask);
    Answer plugin(const Call& call, const ArgTree& tree);

    // File commands.
    [[nodiscard]] std::expected<std::optional<OpenedFile>, CommandError>
    open_file_dialog(const std::string& label, const std::shared_ptr<DocumentEntry>& entry,
                     const std::optional<DialogText>& dialog);
    // `overwrite`: the user chose to replace the window's file though it
    // changed on disk.
    [[nodiscard]] std::expected<std::optional<SavedFile>, CommandError>
    save_file(const std::string& label, const std::shared_ptr<DocumentEntry>& entry,
              const std::string& suggested_name, const std::string& bytes_base64, bool save_as,
              bool overwrite, const std::optional<DialogText>& dialog);
    // Another document window that shows, or is to load, the file.
    std::optional<std::string> window_with_file(const std::string& label, const fs::path& path);
    [[nodiscard]] std::expected<std::optional<OpenedFile>, CommandError>
    recent_open(const std::string& label, const std::shared_ptr<DocumentEntry>& entry,
                const std::string& path);
    // `in_core`: the file taken is opened in the core too, its reply in the result.
    [[nodiscard]] std::expected<LaunchResult, CommandError>
    take_launch_documents(bool open, bool in_core, const std::shared_ptr<DocumentEntry>& entry);
    // The file the program was started with is read, and remembered among
    // the recent files, while the web view starts: the page asks for it only
    // once its scripts run, and writing the recent list waits for the disk.
    void read_launch_document_ahead();
    struct ReadAhead {
        fs::path path;
        std::shared_future<std::expected<FileForPage, CommandError>> file;
    };
    std::mutex read_ahead_mutex;
    std::optional<ReadAhead> read_ahead;
    // The launch file opened in the core as the page takes it, so that the
    // page draws it from the take's answer, a trip sooner than from its own
    // open's; the reply of an open that takes longer than `quick_open` is
    // left to the page's own open of the file, which the window's next
    // request is.
    [[nodiscard]] std::optional<std::string>
    open_in_core(const std::shared_ptr<DocumentEntry>& entry, const OpenedFile& file);
    static constexpr std::chrono::milliseconds quick_open{150};
    struct EarlyOpen {
        std::weak_ptr<DocumentEntry> entry;
        std::string bytesBase64;
        std::string name;
        std::shared_future<std::string> reply;
    };
    std::mutex early_open_mutex;
    std::vector<EarlyOpen> early_opens;
    // A command's file opened in the core before the window made for it,
    // whose page's take is answered with the open instead of opening it again.
    struct OpenedAhead {
        std::weak_ptr<DocumentEntry> entry;
        FileForPage file;
        std::string reply;
    };
    std::mutex opened_ahead_mutex;
    std::vector<OpenedAhead> opened_ahead;
    [[nodiscard]] std::expected<std::vector<app::RecentEntry>, app::SessionError>
    remember_opened_file(const fs::path& path);
    // True when the calling window is to load the file itself, or to report
    // that it does not open (workers only).
    bool open_for_command(const std::string& label, const fs::path& path);
    // A window is made only for a file that opens: the file is read and
    // opened in a session of its own first, and the window made with it.
    // False, with no window made, when it cannot be read or opened (workers
    // only); the page of a window that is there reports it by name and keeps
    // its document, where a new window would be left empty.
    bool open_in_new_window(const fs::path& path);
    // Each of `paths` so, in order, on a worker; those that do not open go
    // to window `target`, else the most recent one.
    void open_in_new_windows(std::vector<fs::path> paths, std::optional<std::string> target);
    void report_failed_open(const fs::path& path, std::optional<std::string> target);

    // Windows.
    void open_in_window(const std::string& label, const std::vector<fs::path>& paths);
    void ask_next_or_exit(std::optional<std::string> label);
    void continue_quit(std::variant<app::QuitIdle, app::QuitNext> next);
    void on_second_launch();

    // Self-test.
    void inject_smoke_script();
    void smoke_report(Report report, const std::string& label,
                      const std::shared_ptr<DocumentEntry>& entry);
    [[noreturn]] void finish_smoke(const std::string& title, const Report& report);
    [[noreturn]] void fail_smoke(int status, const std::string& message);
    [[nodiscard]] std::expected<std::string, std::string> check_document_windows();
    [[nodiscard]] std::expected<std::string, std::string> window_for_document(const fs::path& path);
    std::vector<std::string> document_windows(); // workers: asks the main thread
    void sleep_step();
};

// Decoders shared by several commands.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, CommandError>
decode_base64(std::string_view text);
[[nodiscard]] std::expected<FileForPage, CommandError> read_opened_file(const fs::path& path);
SavedFile saved_file_info(const fs::path& path);
[[nodiscard]] std::expected<fs::path, CommandError> dialog_result_path(const std::string& answer);
FileDialog build_file_dialog(const std::string& owner, const std::optional<DialogText>& dialog);
// Writes through a temporary file in the target's folder and a rename.
[[nodiscard]] std::expected<void, CommandError>
write_file_atomically(const fs::path& target, std::span<const std::uint8_t> bytes);

// Mobile host and PDF output: no host on this platform.
std::string pdf_file_name(std::string_view suggested);
[[nodiscard]] std::expected<Paper, CommandError> check_paper(const Paper& paper);
std::string plain_number(double value);

// The IPC bridge and self-test scripts the host injects.
extern const std::string_view smoke_script;

} // namespace fennory::shell
