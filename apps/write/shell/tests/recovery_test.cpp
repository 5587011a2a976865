// Crash recovery end to end: a run of the shell with the program's editing
// core stores snapshots as the page's autosave does, is killed with SIGKILL,
// and a new run on the same data folder offers, restores and discards them.

#include "fixtures.hpp"
#include "gtk/editing_core.hpp"

#include <csignal>
#include <fennory/core/base64.hpp>
#include <fennory/testing/corpus.hpp>
#include <poll.h>
#include <sys/wait.h>

namespace fennory::shell {
namespace {

namespace fs = std::filesystem;

// What the test reads of a "recoverySnapshot" reply.
struct Snapshot {
    std::string json;
    std::uint64_t revision = 0;
    bool dirty = false;
    std::optional<std::string> name;
    bool operator==(const Snapshot&) const = default;
};
struct SnapshotReply {
    Snapshot ok;
    bool operator==(const SnapshotReply&) const = default;
};

// What it reads of a "document" or "opened" reply: the ids of the body's blocks.
struct Identified {
    std::uint64_t id = 0;
    bool operator==(const Identified&) const = default;
};
struct BodyBlock {
    std::string kind;
    Identified value;
    bool operator==(const BodyBlock&) const = default;
};
struct Body {
    std::vector<BodyBlock> body;
    bool operator==(const Body&) const = default;
};
struct DocumentOf {
    Body doc;
    bool operator==(const DocumentOf&) const = default;
};
struct DocumentReply {
    DocumentOf ok;
    bool operator==(const DocumentReply&) const = default;
};

// What the killed run saw while it was alive, sent to the test through a pipe.
struct Alive {
    std::string error; // the first failed step, or empty
    Snapshot main;
    Snapshot other;
    std::string main_list;
    std::string other_list;
    bool operator==(const Alive&) const = default;
};

constexpr auto json_record(json::tag<Snapshot>) {
    using json::member;
    return json::record<Snapshot>("Snapshot", member<&Snapshot::json>("json"),
                                  member<&Snapshot::revision>("revision"),
                                  member<&Snapshot::dirty>("dirty"),
                                  member<&Snapshot::name>("name", json::Presence::optional));
}
constexpr auto json_record(json::tag<SnapshotReply>) {
    return json::record<SnapshotReply>("SnapshotReply", json::member<&SnapshotReply::ok>("ok"));
}
constexpr auto json_record(json::tag<Identified>) {
    return json::record<Identified>("Identified", json::member<&Identified::id>("id"));
}
constexpr auto json_record(json::tag<BodyBlock>) {
    using json::member;
    return json::record<BodyBlock>("BodyBlock", member<&BodyBlock::kind>("kind"),
                                   member<&BodyBlock::value>("value"));
}
constexpr auto json_record(json::tag<Body>) {
    return json::record<Body>("Body", json::member<&Body::body>("body"));
}
constexpr auto json_record(json::tag<DocumentOf>) {
    return json::record<DocumentOf>("DocumentOf", json::member<&DocumentOf::doc>("doc"));
}
constexpr auto json_record(json::tag<DocumentReply>) {
    return json::record<DocumentReply>("DocumentReply", json::member<&DocumentReply::ok>("ok"));
}
constexpr auto json_record(json::tag<Alive>) {
    using json::member;
    return json::record<Alive>("Alive", member<&Alive::error>("error"),
                               member<&Alive::main>("main"), member<&Alive::other>("other"),
                               member<&Alive::main_list>("mainList"),
                               member<&Alive::other_list>("otherList"));
}

template <typename T>
using Step = std::expected<T, std::string>;

// One window's page as the real one talks to the shell: IPC calls through
// the headless host, made from the host's loop thread.
class Page {
public:
    Page(HeadlessHost& host, std::string label) : host_(host), label_(std::move(label)) {}

    // The answer's JSON, or the rejection.
    Step<std::string> call(const std::string& command, const std::string& args = "{}") {
        Answer answer = host_.call(label_, command, args);
        if (!answer.ok)
            return std::unexpected(label_ + ": " + command + " rejected " + answer.json);
        return std::move(answer.json);
    }

    // The reply text of a dispatch request that succeeded.
    Step<std::string> dispatch(std::string_view request) {
        auto answer = call("dispatch", fixtures::string_arg("request", request));
        if (!answer) return answer;
        auto reply = json::read_json<std::string>(*answer);
        if (!reply || !reply->starts_with(R"({"ok")"))
            return std::unexpected(label_ + ": " + std::string(request.substr(0, 60)) +
                                   " answered " + answer->substr(0, 300));
        return std::move(*reply);
    }

    Step<Snapshot> snapshot() {
        auto reply = dispatch(R"({"type":"recoverySnapshot"})");
        if (!reply) return std::unexpected(reply.error());
        auto read = json::read_json<SnapshotReply>(*reply);
        if (!read) return std::unexpected("snapshot reply: " + read.error().text());
        return std::move(read->ok);
    }

    // Types at the start of the first paragraph of a document reply.
    Step<std::string> type_into(const std::string& document_reply, std::string_view text) {
        auto document = json::read_json<DocumentReply>(document_reply);
        if (!document) return std::unexpected("document reply: " + document.error().text());
        const auto& body = document->ok.doc.body;
        const auto paragraph = std::ranges::find(body, "paragraph", &BodyBlock::kind);
        if (paragraph == body.end()) return std::unexpected("no paragraph in " + label_);
        std::string request = R"({"type":"apply","command":{"type":"insertText","block":)" +
                              std::to_string(paragraph->value.id) + R"(,"offset":0,"text":)";
        json::write_string(request, text);
        return dispatch(request + "}}");
    }

    // The snapshot stored under `id`, as the page's autosave does.
    Step<std::string> put(const std::string& id, double saved_at, const Snapshot& snapshot) {
        const app::RecoveryEntry entry{.id = id,
                                       .name = snapshot.name,
                                       .savedAt = saved_at,
                                       .revision = snapshot.revision,
                                       .json = snapshot.json};
        return call("recovery_put", R"({"entry":)" + json::write_json(entry) + "}");
    }

private:
    HeadlessHost& host_;
    std::string label_;
};

// Session ids as the page makes them, and the autosave times of their snapshots.
const std::string main_id = "3f2b8c1e-6a4d-4f0b-9c7e-2d5a8b1c4e6f";
const std::string other_id = "a71c9e04-58b3-4d2f-8e6a-0b9c3d7f1e25";
const std::string restored_id = "5d0e7a92-c3f1-4b86-a24e-9f8b6c1d3a70";
constexpr double main_saved_at = 1766140000000.0;
constexpr double other_saved_at = main_saved_at + 30000.0;

const std::string typed = "Unsaved \"work\" \xE2\x80\x94 kept after the crash";

// An answer as the test compares it.
std::string shown(const Step<std::string>& answer) {
    return answer ? *answer : "error: " + answer.error();
}

std::string summaries(std::vector<app::RecoverySummary> list) {
    return json::write_json(list);
}
app::RecoverySummary summary_of(const std::string& id, double saved_at, const Snapshot& snapshot) {
    return {.id = id, .name = snapshot.name, .savedAt = saved_at, .revision = snapshot.revision};
}

// The killed run's steps: "main" opens `document` and types, a second window
// starts a new document and types, each stores its snapshot, and each lists.
Step<Alive> edit_and_autosave(HeadlessHost& host, const fs::path& document) {
    Alive alive;
    Page main(host, "main");
    std::ifstream in(document, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::string open = R"({"type":"openDocx","bytesBase64":)";
    json::write_string(
        open, core::base64_encode(
                  std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
    open += R"(,"name":)";
    json::write_string(open, document.filename().string());
    auto opened = main.dispatch(open + "}");
    if (!opened) return std::unexpected(opened.error());
    if (auto typed_in = main.type_into(*opened, typed); !typed_in)
        return std::unexpected(typed_in.error());
    auto main_snapshot = main.snapshot();
    if (!main_snapshot) return std::unexpected(main_snapshot.error());
    alive.main = std::move(*main_snapshot);
    if (auto put = main.put(main_id, main_saved_at, alive.main); !put)
        return std::unexpected(put.error());

    if (auto made = main.call("window_new"); !made) return std::unexpected(made.error());
    if (!host.has_window("doc-1")) return std::unexpected("window_new made no doc-1");
    Page other(host, "doc-1");
    auto fresh = other.dispatch(R"({"type":"newDocument"})");
    if (!fresh) return std::unexpected(fresh.error());
    if (auto typed_in = other.type_into(*fresh, "A new document"); !typed_in)
        return std::unexpected(typed_in.error());
    auto other_snapshot = other.snapshot();
    if (!other_snapshot) return std::unexpected(other_snapshot.error());
    alive.other = std::move(*other_snapshot);
    if (auto put = other.put(other_id, other_saved_at, alive.other); !put)
        return std::unexpected(put.error());

    auto main_list = main.call("recovery_list");
    auto other_list = other.call("recovery_list");
    if (!main_list) return std::unexpected(main_list.error());
    if (!other_list) return std::unexpected(other_list.error());
    alive.main_list = std::move(*main_list);
    alive.other_list = std::move(*other_list);
    return alive;
}

// The child process: a whole shell with the program's core on `data`; it
// reports what it saw through `out`, then keeps running until it is killed.
[[noreturn]] void run_until_killed(const fs::path& folder, const fs::path& document, int out) {
    HeadlessHost host;
    Shell shell(host, {.args = {"fennory-write"},
                       .working_directory = folder,
                       .data_directory = folder / "data",
                       .core = desktop_editing_core()});
    host.attach(shell);
    Step<Alive> alive = std::unexpected("no main window");
    if (host.create_window(Shell::window_spec("main"))) {
        shell.ready();
        alive = edit_and_autosave(host, document);
    }
    if (!alive) {
        Alive failed;
        failed.error = alive.error();
        alive = std::move(failed);
    }
    const std::string text = json::write_json(*alive);
    std::string_view message = text;
    while (!message.empty()) {
        const ssize_t written = ::write(out, message.data(), message.size());
        if (written <= 0 && errno != EINTR) std::_Exit(3);
        if (written > 0) message.remove_prefix(static_cast<std::size_t>(written));
    }
    ::close(out);
    host.pump_until([] { return false; });
    std::_Exit(4); // only a kill may end this run
}

// Everything the child writes before it closes the pipe; empty when nothing
// comes within a minute (the child hangs).
std::string read_report(int in) {
    std::string text;
    char buffer[65536];
    for (;;) {
        pollfd ready{.fd = in, .events = POLLIN, .revents = 0};
        const int polled = ::poll(&ready, 1, 60000);
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return {};
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return text;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

TEST(CrashRecovery, SnapshotsOfAKilledRunAreOfferedRestoredEqualAndDiscarded) {
    const fs::path document = testing::corpus_dir() / "pandoc-image.docx";
    if (!fs::exists(document)) GTEST_SKIP() << "no corpus at " << testing::corpus_dir();
    fixtures::Folder folder;
    const fs::path data = folder.path() / "data";

    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe[0]);
        run_until_killed(folder.path(), document, pipe[1]);
    }
    ::close(pipe[1]);
    const std::string report = read_report(pipe[0]);
    ::close(pipe[0]);
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    auto alive = json::read_json<Alive>(report);
    ASSERT_TRUE(alive) << "report: " << report.substr(0, 300);
    ASSERT_EQ(alive->error, "");

    // While both windows lived, each listed only its own snapshot.
    EXPECT_EQ(alive->main_list, summaries({summary_of(main_id, main_saved_at, alive->main)}));
    EXPECT_EQ(alive->other_list, summaries({summary_of(other_id, other_saved_at, alive->other)}));
    EXPECT_TRUE(alive->main.dirty);
    EXPECT_EQ(alive->main.name, "pandoc-image.docx");
    EXPECT_EQ(alive->other.name, std::nullopt);
    const std::string typed_json = json::write_json(typed);
    EXPECT_NE(alive->main.json.find(typed_json.substr(1, typed_json.size() - 2)),
              std::string::npos);

    // A kill during a later autosave of "main" leaves a partial temporary file.
    std::ofstream(data / (".recovery-" + main_id + ".json.tmp")) << R"({"id":")" << main_id;

    fixtures::Harness h({"fennory-write"}, {}, desktop_editing_core(), data);
    Page main(h.host, "main");
    // The dead windows' claims died with them: the new "main" is offered both.
    EXPECT_EQ(shown(main.call("recovery_list")),
              summaries({summary_of(other_id, other_saved_at, alive->other),
                         summary_of(main_id, main_saved_at, alive->main)}));

    // Restoring as the page does: get, restore, store under the new session, remove the old.
    auto stored = main.call("recovery_get", fixtures::string_arg("id", main_id));
    ASSERT_TRUE(stored) << stored.error();
    auto entry = json::read_json<app::RecoveryEntry>(*stored);
    ASSERT_TRUE(entry) << stored->substr(0, 300);
    std::string restore = R"({"type":"restoreRecovery","json":)";
    json::write_string(restore, entry->json);
    if (entry->name) {
        restore += R"(,"name":)";
        json::write_string(restore, *entry->name);
    }
    const auto restoring = main.dispatch(restore + "}");
    ASSERT_TRUE(restoring) << restoring.error();
    auto restored = main.snapshot();
    ASSERT_TRUE(restored) << restored.error();
    EXPECT_EQ(restored->json, alive->main.json);
    EXPECT_TRUE(restored->dirty);
    EXPECT_EQ(restored->name, "pandoc-image.docx");
    EXPECT_EQ(shown(main.put(restored_id, other_saved_at + 60000.0, *restored)), "null");
    EXPECT_EQ(shown(main.call("recovery_remove", fixtures::string_arg("id", main_id))), "null");

    // Discarding the other removes its file.
    EXPECT_EQ(shown(main.call("recovery_remove", fixtures::string_arg("id", other_id))), "null");
    EXPECT_FALSE(fs::exists(data / ("recovery-" + other_id + ".json")));
    EXPECT_FALSE(fs::exists(data / ("recovery-" + main_id + ".json")));
    EXPECT_EQ(shown(main.call("recovery_list")),
              summaries({summary_of(restored_id, other_saved_at + 60000.0, *restored)}));

    // The restored work is claimed at once: a second window is not offered it.
    ASSERT_EQ(shown(main.call("window_new")), "null");
    EXPECT_EQ(shown(Page(h.host, "doc-1").call("recovery_list")), "[]");
}

} // namespace
} // namespace fennory::shell
