#pragma once

// Test stand-ins for the services behind the shell, and a shell on the
// headless host whose loop runs on the test's own thread.

#include <atomic>
#include <chrono>
#include <fennory/shell/host/headless.hpp>
#include <fennory/shell/ipc/records.hpp>
#include <fennory/shell/lib/shell.hpp>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace fennory::shell::fixtures {

// A document is a revision and a dirty flag; "apply" edits, "markSaved"
// cleans, "fail" answers an error reply.
class FakeCore final : public EditingCore {
public:
    // slow_open: an open takes 400 ms, longer than the take waits for one.
    enum class Mode { normal, dirty, failing, slow_open };
    explicit FakeCore(Mode mode = Mode::normal) : mode_(mode) {}

    struct Session final : EditingSession {
        int revision = 0;
        bool dirty = false;
    };
    std::unique_ptr<EditingSession> new_session() override {
        auto session = std::make_unique<Session>();
        session->dirty = mode_ == Mode::dirty;
        return session;
    }
    std::string handle_request(std::string_view request, EditingSession& base) override {
        auto& session = static_cast<Session&>(base);
        if (mode_ == Mode::failing) return R"({"err":{"code":"invalid_command","message":"no"}})";
        auto type = json::read_json<RequestType>(request);
        if (!type)
            return R"({"err":{"code":"bad_request","message":")" + type.error().message + "\"}}";
        if (type->type == "apply") {
            ++session.revision;
            session.dirty = true;
        } else if (type->type == "markSaved") {
            session.dirty = false;
        } else if (type->type == "fail") {
            return R"({"err":{"code":"invalid_command","message":"no"}})";
        } else if (type->type == "openDocx" || type->type == "newDocument" ||
                   type->type == "load") {
            if (type->type == "openDocx") ++opens;
            if (type->type == "openDocx" && mode_ == Mode::slow_open)
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
            session = Session{};
        }
        return R"({"ok":{"type":"documentState","revision":)" + std::to_string(session.revision) +
               R"(,"dirty":)" + (session.dirty ? "true" : "false") + "}}";
    }

    std::atomic<int> opens = 0;

private:
    Mode mode_;
};

inline std::string string_arg(std::string_view key, std::string_view value) {
    std::string out = "{";
    json::write_string(out, key);
    out += ":";
    json::write_string(out, value);
    return out + "}";
}

// A folder of its own per test, removed afterwards.
class Folder {
public:
    Folder() {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("fennory-shell-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(path_);
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path file(const std::string& name,
                               std::string_view content = "PK-bytes") const {
        std::ofstream(path_ / name, std::ios::binary) << content;
        return path_ / name;
    }

private:
    std::filesystem::path path_;
};

// A shell on a headless host with "main" created and the setup hook run;
// its data folder is the harness folder's "data" unless one is given.
struct Harness {
    explicit Harness(std::vector<std::string> args = {"fennory-write"}, HeadlessPage page = {},
                     std::unique_ptr<EditingCore> core = std::make_unique<FakeCore>(),
                     std::optional<std::filesystem::path> data = std::nullopt,
                     std::chrono::milliseconds question_pause = ShellOptions{}.question_pause)
        : host(page) {
        ShellOptions options{.args = std::move(args),
                             .working_directory = folder.path(),
                             .data_directory = data.value_or(folder.path() / "data"),
                             .core = std::move(core),
                             .question_pause = question_pause};
        shell = std::make_unique<Shell>(host, std::move(options));
        host.attach(*shell);
        EXPECT_TRUE(host.create_window(Shell::window_spec("main")));
        shell->ready();
        settle();
    }
    ~Harness() {
        host.finish_pages();
        shell.reset();
    }
    // Runs the loop until the page stand-ins have nothing left to do.
    void settle() {
        do {
            host.finish_pages();
            host.drain(std::chrono::milliseconds(30));
        } while (host.pages_busy());
    }
    Answer call(const std::string& command, const std::string& args = "{}",
                const std::string& label = "main") {
        return host.call(label, command, args);
    }

    // The paths of the recent list, newest first.
    std::vector<std::string> recent() const {
        std::vector<std::string> paths;
        if (auto list = app::load_recent_list(shell->data_directory()))
            for (const auto& entry : *list)
                paths.push_back(entry.path.value_or(""));
        return paths;
    }

    Folder folder;
    HeadlessHost host;
    std::unique_ptr<Shell> shell;
};

} // namespace fennory::shell::fixtures
