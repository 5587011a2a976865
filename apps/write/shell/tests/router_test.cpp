/*
 * Drives the shell's command entry point with command names and JSON arguments, and compares the
 * JSON that comes back. Most tests go through a Harness, whose call returns the answer; where
 * requests must hang or carry another page flag, invoke is used with a respond callback instead.
 * Connector tests run real listeners on loopback: one that never replies and one that replies 404
 * and counts requests, so a test can tell a refused request from one that was sent. Questions to
 * the user are played by the headless host, which records those shown and gives the answers
 * prepared for it.
 */
#include "fixtures.hpp"
#include "lib/impl.hpp"

#include <arpa/inet.h>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace fennory::shell {
namespace {

using fixtures::Harness;

// Unwraps an answer whose JSON is a single string. Anything else, such as a connector error
// object, comes back as marker text with the raw JSON in it, so a failed comparison shows what
// really arrived.
std::string text_of(const Answer& answer) {
    return json::read_json<std::string>(answer.json)
        .value_or("<not a string: " + answer.json + ">");
}

TEST(CommandNames, EveryNameMatchesItselfAndNoNearMiss) {
    // Walks the enumeration by number, so connector_secret_delete has to stay the last enumerator;
    // one added after it would not be checked.
    for (int i = 0; i <= static_cast<int>(Command::connector_secret_delete); ++i) {
        const auto command = static_cast<Command>(i);
        const std::string name(command_name(command));
        EXPECT_EQ(match_command(name), command) << name;
        std::string capital = name;
        // Works because each name starts with a lower-case ASCII letter: 'd' is 100, and 100 - 32
        // is 68, 'D'.
        capital[0] = static_cast<char>(capital[0] - 32);
        EXPECT_EQ(match_command(capital), std::nullopt) << capital;
        EXPECT_EQ(match_command(name + " "), std::nullopt) << name;
        // "take_launch_documents" less its last letter is another command.
        const auto shorter = match_command(name.substr(0, name.size() - 1));
        // Either nothing matches the shortened name, or the match is a command spelled exactly so.
        // A matcher that accepted prefixes would return the longer command here and fail.
        EXPECT_TRUE(!shorter || command_name(*shorter) == name.substr(0, name.size() - 1)) << name;
    }
    // A run of one letter matches nothing at these lengths, so having a plausible length is not
    // enough for a match.
    for (std::size_t length : {17u, 18u, 19u, 22u})
        EXPECT_EQ(match_command(std::string(length, 'a')), std::nullopt);
}

TEST(Router, UnknownNamesAndArgumentFaultsReject) {
    Harness h;
    struct Case {
        const char* command;
        const char* args;
        const char* rejection;
    };
    // The rows pin the exact rejection text, because the page receives it as is. A name is echoed
    // unchanged, so "dispatch " leaves two spaces before "not found". A paper may also be given as
    // an array in field order: [210,297] passes parsing and fails only later, as unsupported.
    // Sizes are checked after parsing, so a width of 0 or 5000.5 gets its own message instead of
    // an "invalid args" one.
    const Case cases[] = {
        {"Dispatch", "{}", "Command Dispatch not found"},
        {"dispatch ", "{}", "Command dispatch  not found"},
        {"dispatch", "{}",
         "invalid args `request` for command `dispatch`: command dispatch missing required key "
         "request"},
        {"dispatch", R"({"request":5})",
         "invalid args `request` for command `dispatch`: invalid type: integer `5`, expected a "
         "string"},
        {"set_close_guard", R"({"on":"yes"})",
         "invalid args `on` for command `set_close_guard`: invalid type: string \"yes\", expected "
         "a boolean"},
        {"export_pdf", R"({"suggestedName":"a"})",
         "invalid args `paper` for command `export_pdf`: command export_pdf missing required key "
         "paper"},
        {"export_pdf", R"({"suggestedName":"a","paper":{"heightMm":297}})",
         "invalid args `paper` for command `export_pdf`: missing field `widthMm`"},
        {"export_pdf", R"({"suggestedName":"a","paper":[210,297]})",
         "not supported on this platform"},
        {"print_pdf", R"({"suggestedName":"a","paper":{"widthMm":0,"heightMm":297}})",
         "invalid paper size 0 \xC3\x97 297 mm"},
        {"print_pdf", R"({"suggestedName":"a","paper":{"widthMm":5000.5,"heightMm":297}})",
         "invalid paper size 5000.5 \xC3\x97 297 mm"},
        {"share_pdf", R"({"suggestedName":"a","paper":{"widthMm":210,"heightMm":297}})",
         "not supported on this platform"},
        {"print_webview", R"({"paper":{"heightMm":297}})",
         "invalid args `paper` for command `print_webview`: missing field `widthMm`"},
        {"print_webview", R"({"paper":{"widthMm":210,"heightMm":-1}})",
         "invalid paper size 210 \xC3\x97 -1 mm"},
        {"save_document", R"({"suggestedName":"a","bytesBase64":"","saveAs":true})",
         "not supported on this platform"},
        {"open_document", "{}", "not supported on this platform"},
        {"menu_texts", R"({"texts":{"undo":3}})",
         "invalid args `texts` for command `menu_texts`: invalid type: integer `3`, expected a "
         "string"},
        {"recovery_put", "{}",
         "invalid args `entry` for command `recovery_put`: command recovery_put missing required "
         "key entry"},
    };
    for (const Case& c : cases) {
        const Answer answer = h.call(c.command, c.args);
        EXPECT_FALSE(answer.ok) << c.command << " " << c.args;
        // text_of also proves that the rejection is a plain JSON string and not an object.
        EXPECT_EQ(text_of(answer), c.rejection) << c.command << " " << c.args;
    }
}

TEST(Router, PrintSetsTheDialogUpForThePagesPaper) {
    Harness h;
    EXPECT_TRUE(h.call("print_webview", "{}").ok);
    EXPECT_TRUE(
        h.call("print_webview", R"({"paper":{"widthMm":297,"heightMm":210,"landscape":true}})").ok);
    const std::vector<std::optional<Paper>> printed = h.host.printed();
    ASSERT_EQ(printed.size(), 2u);
    // No paper in the arguments is valid and reaches the host as an empty optional, not as some
    // default size.
    EXPECT_EQ(printed[0], std::nullopt);
    EXPECT_EQ(printed[1], (Paper{.widthMm = 297, .heightMm = 210, .landscape = true}));
}

TEST(Router, PingAndDispatchAnswerWithTheirValues) {
    Harness h;
    // Arguments that ping does not use are ignored. The raw JSON is compared here, so the quotes
    // belong to the expected value.
    EXPECT_EQ(h.call("ping", R"({"any":[1]})").json, R"("Fennory Write 3.14159.0")");
    // The request travels as a string that itself holds JSON, and so does the reply. text_of takes
    // off the outer layer, which leaves the document state to compare.
    const Answer applied =
        h.call("dispatch", fixtures::string_arg("request", R"({"type":"apply"})"));
    ASSERT_TRUE(applied.ok);
    EXPECT_EQ(text_of(applied), R"({"ok":{"type":"documentState","revision":1,"dirty":true}})");
    // A failed request is an answer, not a rejection.
    const Answer failed = h.call("dispatch", fixtures::string_arg("request", R"({"type":"fail"})"));
    EXPECT_TRUE(failed.ok);
    EXPECT_TRUE(text_of(failed).starts_with(R"({"err")"));
    // A window that had no entry works on a new one.
    EXPECT_EQ(text_of(h.call("dispatch", fixtures::string_arg("request", R"({"type":"apply"})"),
                             "doc-9")),
              R"({"ok":{"type":"documentState","revision":1,"dirty":true}})");
}

TEST(Router, OnlyOurOwnPagesInOurOwnWindowsReachCommands) {
    Harness h;
    // The page is the program's own here, but the window label "settings" is not one that may call
    // commands.
    EXPECT_FALSE(h.call("ping", "{}", "settings").ok);
    Answer foreign;
    // Calls invoke directly to set own_page to false. The callback writes to a local by reference
    // and the checks follow at once, so this relies on the refusal being delivered before invoke
    // returns.
    h.shell->invoke({.command = "ping",
                     .args = "{}",
                     .label = "main",
                     .own_page = false,
                     .respond = [&](Answer a) { foreign = std::move(a); }});
    EXPECT_FALSE(foreign.ok);
    EXPECT_EQ(text_of(foreign), "command ping is not allowed for this page");
}

// Two different refusals are told apart: a command off the allow list is "not allowed for window
// main", while dialog|message gets past the list and is then "not available in this shell". The
// window label counts too, since set_title works from main but not from a window called other.
TEST(PluginCommands, TheAllowListDecidesAndOnlyThePagesFewAreCarriedOut) {
    Harness h;
    EXPECT_TRUE(h.call("plugin:window|set_title", R"({"label":"main","value":"T"})").ok);
    EXPECT_EQ(h.host.title("main"), "T");
    EXPECT_EQ(text_of(h.call("plugin:window|maximize", "{}")),
              "plugin:window|maximize not allowed for window main");
    EXPECT_EQ(text_of(h.call("plugin:fennory-mobile|open", "{}")),
              "plugin:fennory-mobile|open not allowed for window main");
    EXPECT_EQ(text_of(h.call("plugin:dialog|message", "{}")),
              "plugin:dialog|message is not available in this shell");
    EXPECT_FALSE(h.call("plugin:window|set_title", R"({"value":"T"})", "other").ok);
}

TEST(SyncCommands, CloseGuardLaunchPendingAndMenuTexts) {
    Harness h;
    EXPECT_EQ(h.call("set_close_guard", R"({"on":false})").json, "null");
    EXPECT_EQ(h.call("set_close_guard", R"({"on":true})").json, "null");
    // Reads the window's entry directly, because the command answers null for both settings. The
    // earlier false followed by true shows that the last call decides.
    EXPECT_TRUE(h.shell->docs().find_entry("main")->close_guard.load());
    EXPECT_EQ(h.call("launch_pending").json, "false");
    // A queued file counts as pending only if it is a document: notes.txt leaves the answer false,
    // and A.DOCX makes it true although its extension is in capitals.
    h.shell->docs().find_entry("main")->enqueue({"/x/notes.txt"});
    EXPECT_EQ(h.call("launch_pending").json, "false");
    h.shell->docs().find_entry("main")->enqueue({"/x/A.DOCX"});
    EXPECT_EQ(h.call("launch_pending").json, "true");

    EXPECT_EQ(h.call("menu_texts", R"({"texts":{}})").json, "null");
    ASSERT_TRUE(h.shell->menu_texts());
    // Texts that the page leaves out are filled with built-in English ones; the {app} placeholder
    // is still in place at this point.
    EXPECT_EQ(h.shell->menu_texts()->about, "About {app}");
    EXPECT_EQ(h.call("menu_texts", R"({"texts":{"undo":"Rückgängig"}})").json, "null");
    EXPECT_EQ(h.shell->menu_texts()->undo, "Rückgängig");
    // A null text is a type fault and rejects the whole call. The next check shows that a rejected
    // call leaves the stored texts as they were.
    EXPECT_EQ(h.call("menu_texts", R"({"texts":{"undo":null}})").ok, false);
    EXPECT_EQ(h.shell->menu_texts()->undo, "Rückgängig");
}

TEST(SessionCommands, RecoveryListLeavesOutSnapshotsOtherWindowsWrite) {
    Harness h;
    EXPECT_EQ(h.call("recent_list").json, "[]");
    ASSERT_TRUE(
        h.call("recovery_put", R"({"entry":{"id":"A","savedAt":1,"revision":1,"json":"{}"}})").ok);
    // The entry is given as an array in field order: id, name, savedAt, revision, json. It is put
    // by doc-1, which makes that window the one writing snapshot B, so the list asked for by main
    // shows only A.
    ASSERT_TRUE(h.call("recovery_put", R"({"entry":["B",null,2,3,"{}"]})", "doc-1").ok);
    EXPECT_EQ(h.call("recovery_list").json,
              R"([{"id":"A","name":null,"savedAt":1.0,"revision":1}])");
    // Once its window is destroyed, B has no writer and becomes available for recovery. It is
    // listed ahead of A, having the later savedAt, 2 against 1.
    h.shell->on_destroyed("doc-1");
    EXPECT_EQ(
        h.call("recovery_list").json,
        R"([{"id":"B","name":null,"savedAt":2.0,"revision":3},{"id":"A","name":null,"savedAt":1.0,"revision":1}])");
    EXPECT_EQ(h.call("recovery_get", R"({"id":"none"})").json, "null");
    // An id of 65 characters is refused outright, whereas the unknown but well-formed id "none"
    // above is answered with null.
    EXPECT_FALSE(h.call("recovery_get", fixtures::string_arg("id", std::string(65, 'a'))).ok);
    EXPECT_EQ(h.call("recovery_remove", R"({"id":"gone"})").json, "null");
    EXPECT_EQ(text_of(h.call("recovery_put", R"({"entry":{"name":"n"}})")),
              "invalid args `entry` for command `recovery_put`: missing field `id`");
}

TEST(ConnectorCommands, TargetsAreReadFirstAndFailuresAreConnectorErrors) {
    Harness h;
    EXPECT_EQ(text_of(h.call("connector_list", R"({"target":{"rootPath":"/"},"path":"/"})")),
              "invalid args `target` for command `connector_list`: missing field `baseUrl`");
    // Both fields have a wrong type, yet the message is about auth. The page sees this text, so a
    // change in the order of the checks would show here.
    EXPECT_EQ(text_of(h.call("connector_stat", R"({"target":{"baseUrl":5,"auth":7},"path":"/"})")),
              "invalid args `target` for command `connector_stat`: invalid type: integer `7`, "
              "expected internally tagged enum ConnectorAuth");
    EXPECT_EQ(h.call("connector_store_load").json, "null");
    // Plain http without allowHttp fails after the target was parsed, so the answer is a connector
    // error object with a kind and not an "invalid args" string.
    const Answer insecure = h.call(
        "connector_list",
        R"({"target":{"baseUrl":"http://example.org","auth":{"kind":"basic","username":"u","password":"p"}},"path":"/"})");
    EXPECT_FALSE(insecure.ok);
    EXPECT_TRUE(insecure.json.starts_with(R"({"kind":")")) << insecure.json;
}

// A server on this computer that takes connections and never answers.
class SilentServer {
public:
    // The address starts zeroed, so the port is 0 and the system picks a free one, which
    // getsockname then reports. Since nothing here calls accept, the kernel completes connections
    // into the backlog of 64 and a client waits for a reply that does not come.
    SilentServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Both an input and an output: it gives bind the size of the address, and getsockname the
        // room it may fill.
        socklen_t size = sizeof address;
        EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), size), 0);
        EXPECT_EQ(::listen(listener_, 64), 0);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(listener_); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/dav"; }
    // Lends the descriptor to a caller that wants to accept on it. The object still owns it and
    // closes it in its destructor.
    int fd() const { return listener_; }
    int port() const { return port_; }

private:
    int listener_ = -1;
    int port_ = 0;
};

// A server on this computer that answers every request at once with 404.
class AnsweringServer {
public:
    // The socket is already listening when the thread starts, because listener_ is constructed
    // before this body runs. A client may therefore connect as soon as the constructor returns.
    AnsweringServer() {
        const int port = listener_.port();
        url_ = "http://127.0.0.1:" + std::to_string(port) + "/dav";
        thread_ = std::jthread([this](std::stop_token stop) {
            while (!stop.stop_requested()) {
                const int client = ::accept(listener_.fd(), nullptr, nullptr);
                // Reached when the destructor shuts the listener down, which makes the blocked
                // accept fail.
                if (client < 0) return;
                char buffer[4096];
                // Counted before the reply is sent, so a test that has received its answer also
                // sees the request in the count. A connection that closes without sending anything
                // is not counted. One recv is enough, as the content of the request does not
                // matter.
                if (::recv(client, buffer, sizeof buffer, 0) > 0) ++requests_;
                constexpr std::string_view reply =
                    "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
                (void)::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
                ::close(client);
            }
        });
    }
    // The stop request alone cannot wake a thread blocked in accept, so the listener is shut down
    // as well. The thread is joined only afterwards, when thread_ is destroyed.
    ~AnsweringServer() {
        thread_.request_stop();
        ::shutdown(listener_.fd(), SHUT_RDWR);
    }
    const std::string& url() const { return url_; }
    int requests() const { return requests_; }

private:
    // The order of these members matters. They are destroyed from the last to the first, so
    // thread_ is joined while the listener and the counter that it uses still exist.
    std::atomic<int> requests_ = 0;
    SilentServer listener_;
    std::string url_;
    std::jthread thread_;
};

// Stores the connection list as the page does, without a question.
void store_connections(const Harness& h, const std::vector<std::string>& urls,
                       bool allow_http = true) {
    // The array and the object stay open here; the closing "]}" is added when the file is written.
    // Ids follow the position, c0, c1 and so on.
    std::string list = R"({"version":1,"recent":[],"connections":[)";
    for (std::size_t i = 0; i < urls.size(); ++i)
        list += std::string(i ? "," : "") + R"({"id":"c)" + std::to_string(i) +
                R"(","kind":"webdav","name":"Work","baseUrl":")" + urls[i] +
                R"(","auth":{"kind":"basic","username":"u","password":""},"rootPath":"/",)" +
                R"("allowHttp":)" + (allow_http ? "true" : "false") +
                R"(,"rememberPassword":true})";
    // Writes the file directly instead of calling connector_store_save, which could ask the user.
    // The stream is a temporary, so the file is complete and closed at the end of the statement,
    // and a second call replaces the whole list.
    std::filesystem::create_directories(h.shell->data_directory());
    std::ofstream(h.shell->data_directory() / "connections.json") << list << "]}";
}

// auth is pasted in as it stands and so must be valid JSON. The target itself claims allowHttp,
// which lets a test check whether the stored connection agrees.
std::string target_json(const std::string& url, std::string_view auth = R"({"kind":"none"})") {
    return R"({"baseUrl":")" + url + R"(","auth":)" + std::string(auth) + R"(,"allowHttp":true})";
}

TEST(ConnectorCommands, HungServersDelayNoLocalSaveAndQuittingEndsThem) {
    // The servers are declared before the harness and so outlive it, which keeps them listening
    // while the shell still has requests open.
    const SilentServer server;
    const AnsweringServer healthy;
    Harness h;
    store_connections(h, {server.url(), healthy.url()});
    struct Pending {
        std::mutex mutex;
        std::vector<Answer> answers;
    };
    // Shared with each callback, because the callbacks run late, some of them while the shell is
    // being destroyed.
    auto pending = std::make_shared<Pending>();
    const std::string args = R"({"target":{"baseUrl":")" + server.url() +
                             R"(","auth":{"kind":"none"},"allowHttp":true},"path":"/"})";
    // More hung requests than there are threads for them.
    constexpr int hung = 8;
    for (int i = 0; i < hung; ++i)
        h.shell->invoke({.command = "connector_list",
                         .args = args,
                         .label = "main",
                         .own_page = true,
                         .respond = [pending](Answer answer) {
                             std::lock_guard lock(pending->mutex);
                             pending->answers.push_back(std::move(answer));
                         }});
    const auto target = h.folder.file("local.docx", "old");
    // Gives the window a current file, so that a save with saveAs false has somewhere to write.
    h.shell->docs().get_or_insert_entry("main")->set_current_path(target);
    const Answer saved =
        h.call("save_file", R"({"suggestedName":"x.docx","bytesBase64":"bmV3","saveAs":false})");
    EXPECT_TRUE(saved.ok) << saved.json;
    EXPECT_TRUE(h.call("recent_list").ok);
    // Another server's request does not wait for the hung ones.
    EXPECT_EQ(
        h.call("connector_list", R"({"target":{"baseUrl":")" + healthy.url() +
                                     R"(","auth":{"kind":"none"},"allowHttp":true},"path":"/"})")
            .json,
        R"({"kind":"notFound","message":"PROPFIND failed: HTTP 404","status":404})");
    {
        // Guards against callbacks on other threads. The block ends before the shell is destroyed
        // below: the callbacks need this mutex to deliver their cancellations, and holding it
        // there would leave both sides waiting.
        std::lock_guard lock(pending->mutex);
        EXPECT_TRUE(pending->answers.empty()) << "the server never answers";
    }
    // Quitting does not wait for the server: every request ends, cancelled.
    h.host.finish_pages();
    // Destroying the shell must itself bring out all eight answers, since the count is checked
    // straight afterwards with no further waiting.
    h.shell.reset();
    std::lock_guard lock(pending->mutex);
    ASSERT_EQ(pending->answers.size(), static_cast<std::size_t>(hung));
    for (const Answer& answer : pending->answers) {
        EXPECT_FALSE(answer.ok);
        EXPECT_EQ(answer.json, R"({"kind":"network","message":"the request was cancelled: )"
                               R"(the program is closing","status":null})");
    }
}

TEST(ConnectorCommands, SpellingsOfOneHungServerShareOneShareOfTheWorkers) {
    const SilentServer server;
    const AnsweringServer healthy;
    Harness h;
    const std::string port = ":" + std::to_string(server.port());
    // Each one hangs; those with a trailing dot are not resolved here.
    const std::vector<std::string> spellings = {
        "http://127.0.0.1",  "http://localhost",  "http://LOCALHOST",
        "http://127.1",      "http://127.0.1",    "http://2130706433",
        "http://0x7f.0.0.1", "http://0x7f000001", "http://127.000.000.001"};
    std::vector<std::string> urls;
    for (const std::string& spelling : spellings)
        urls.push_back(spelling + port + "/dav");
    // Goes last, so that the loop below, which runs over spellings.size(), sends nothing to the
    // healthy server.
    urls.push_back(healthy.url());
    store_connections(h, urls);
    const auto invoke = [&](const std::string& url, std::function<void(Answer)> respond) {
        h.shell->invoke({.command = "connector_list",
                         .args = R"({"target":)" + target_json(url) + R"(,"path":"/"})",
                         .label = "main",
                         .own_page = true,
                         .respond = std::move(respond)});
    };
    // Each spelling as many times as a share has workers.
    for (int i = 0; i < 4; ++i)
        for (std::size_t s = 0; s < spellings.size(); ++s)
            invoke(urls[s], [](Answer) {});
    // By now 4 times 9, that is 36 requests, have been handed over for the silent server, all
    // ahead of the healthy one.
    std::promise<Answer> answered;
    invoke(healthy.url(), [&](Answer answer) { answered.set_value(std::move(answer)); });
    auto answer = answered.get_future();
    // The hung requests end only at their time limit, minutes away.
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(20)), std::future_status::ready)
        << "the healthy server's request waited behind the hung one's";
    EXPECT_EQ(answer.get().json,
              R"({"kind":"notFound","message":"PROPFIND failed: HTTP 404","status":404})");
    h.host.finish_pages();
    // Cancels the requests that still hang, so the test does not sit out their time limit.
    h.shell.reset();
}

TEST(ConnectorCommands, OnlyServersTheUserAgreedToAreReached) {
    const AnsweringServer chosen;
    const AnsweringServer other;
    const auto with_pause = [](std::chrono::milliseconds pause) {
        return std::make_unique<Harness>(std::vector<std::string>{"fennory-write"}, HeadlessPage{},
                                         std::make_unique<fixtures::FakeCore>(), std::nullopt,
                                         pause);
    };
    // With no pause, the stat case below can raise its own question right after the one for the
    // listing was declined. The counts of questions depend on that.
    auto h = with_pause(std::chrono::milliseconds(0));
    store_connections(*h, {chosen.url()});
    const std::string not_found =
        R"({"kind":"notFound","message":"PROPFIND failed: HTTP 404","status":404})";
    // A stored connection's server is reached without a question.
    EXPECT_EQ(
        h->call("connector_list", R"({"target":)" + target_json(chosen.url()) + R"(,"path":"/"})")
            .json,
        not_found);
    EXPECT_EQ(chosen.requests(), 1);
    // A script's own server is reached by no command, with a key or the
    // text in the path, the body or the credentials; only the dialog's
    // test (a listing or a status) asks the user, and nobody answered.
    const std::string refused = R"({"kind":"invalid","message":"connections to )" +
                                std::string(app::server_of_address(other.url()).value()) +
                                R"( were not allowed: only the servers of your connections )"
                                R"(are reached","status":null})";
    const std::string made_up =
        target_json(other.url(), R"({"kind":"basic","username":"sk-key","password":"pw"})");
    struct Case {
        const char* command;
        std::string rest;
        bool asks;
    };
    // Each rest completes the JSON object that the loop opens with the target, so it ends with the
    // closing brace. All rows aim at the same server, which is in no stored connection.
    const Case cases[] = {
        {"connector_list", R"("path":"/sk-key"})", true},
        {"connector_stat", R"("path":"/sk-key"})", true},
        {"connector_read", R"("path":"/sk-key"})", false},
        {"connector_write", R"("path":"/a.docx","bytesBase64":"c2sta2V5"})", false},
        {"connector_mkdir", R"("path":"/sk-key"})", false},
        {"connector_delete", R"("path":"/sk-key"})", false},
        {"connector_rename", R"("from":"/a","to":"/sk-key"})", false},
    };
    std::size_t questions = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(h->call(c.command, R"({"target":)" + made_up + "," + c.rest).json, refused);
        // The expected total goes 1, 2 and then stays at 2, because the reading and changing
        // commands are refused without a question.
        if (c.asks) ++questions;
        EXPECT_EQ(h->host.confirmations_shown().size(), questions);
    }
    EXPECT_EQ(other.requests(), 0);
    const auto shown = h->host.confirmations_shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].owner, "main");
    EXPECT_NE(shown[0].text.find(*app::server_of_address(other.url())), std::string::npos);
    // Plain http only where the stored connection allows it.
    store_connections(*h, {chosen.url()}, false);
    // The target says allowHttp true while the stored connection now says false, and the stored
    // one decides. The unchanged count below shows that nothing was sent.
    EXPECT_FALSE(h->call("connector_read",
                         R"({"target":)" + target_json(chosen.url()) + R"(,"path":"/a.docx"})")
                     .ok);
    EXPECT_EQ(chosen.requests(), 1);
    // The user's yes to a new server in the dialog's test lets it in.
    h->host.answer_confirmations({true});
    EXPECT_EQ(
        h->call("connector_list", R"({"target":)" + target_json(other.url()) + R"(,"path":"/"})")
            .json,
        not_found);
    // This fails with the server's 404 and not with a refusal: the count of 2 is the listing plus
    // this request. The one yes thus covers later commands, with no further question.
    EXPECT_EQ(h->call("connector_mkdir",
                      R"({"target":)" + target_json(other.url()) + R"(,"path":"/new"})")
                  .ok,
              false);
    EXPECT_EQ(other.requests(), 2);
    EXPECT_EQ(h->host.confirmations_shown().size(), questions + 1);
}

TEST(ConnectorCommands, ASavedListThatAddsOrRepointsAServerAsksTheUser) {
    const AnsweringServer chosen;
    const AnsweringServer other;
    const AnsweringServer third;
    Harness h({"fennory-write"}, HeadlessPage{}, std::make_unique<fixtures::FakeCore>(),
              std::nullopt, std::chrono::milliseconds(0));
    store_connections(h, {chosen.url()});
    // Reads the list back through the command, so that comparing the text before and after shows
    // whether a refused save changed anything.
    const auto stored = [&] { return h.call("connector_store_load").json; };
    // Gives every connection the same name and numbers the ids from c0, so changing only the URL
    // repoints an existing connection. The list goes out as a string argument, because the command
    // takes JSON text and not an object.
    const auto list_with = [](const std::string& name, const std::vector<std::string>& urls) {
        std::string list = R"({"version":1,"recent":[],"connections":[)";
        for (std::size_t i = 0; i < urls.size(); ++i)
            list += std::string(i ? "," : "") + R"({"id":"c)" + std::to_string(i) +
                    R"(","name":")" + name + R"(","baseUrl":")" + urls[i] +
                    R"(","allowHttp":true})";
        return fixtures::string_arg("json", list + "]}");
    };
    // Renamed, on the same server: no question.
    EXPECT_EQ(h.call("connector_store_save", list_with("Home", {chosen.url()})).json, "null");
    EXPECT_NE(stored().find("Home"), std::string::npos);
    EXPECT_TRUE(h.host.confirmations_shown().empty());
    // Pointed, under its name, at a script's server: asked, declined, kept as it was.
    const std::string before = stored();
    const Answer repointed = h.call("connector_store_save", list_with("Home", {other.url()}));
    EXPECT_FALSE(repointed.ok);
    EXPECT_TRUE(repointed.json.starts_with(R"({"kind":"invalid","message":"connections to )"))
        << repointed.json;
    EXPECT_EQ(h.host.confirmations_shown().size(), 1u);
    EXPECT_EQ(stored(), before);
    // Two new servers at once are no save of the dialog's: no question.
    EXPECT_FALSE(
        h.call("connector_store_save", list_with("Home", {chosen.url(), other.url(), third.url()}))
            .ok);
    EXPECT_EQ(h.host.confirmations_shown().size(), 1u);
    // A new connection the user lets in is stored and reached.
    h.host.answer_confirmations({true});
    EXPECT_EQ(h.call("connector_store_save", list_with("Home", {chosen.url(), other.url()})).json,
              "null");
    EXPECT_EQ(h.host.confirmations_shown().size(), 2u);
    // Not ok because the server answers 404; the request count that follows proves it was reached
    // without another question.
    EXPECT_FALSE(
        h.call("connector_stat", R"({"target":)" + target_json(other.url()) + R"(,"path":"/"})")
            .ok);
    EXPECT_EQ(other.requests(), 1);
    EXPECT_EQ(third.requests(), 0);
    EXPECT_EQ(h.call("connector_store_save", fixtures::string_arg("json", "null")).json, "null");
}

TEST(PageOriginsCommand, ADeclinedQuestionIsNotRaisedAgainAtOnceAndNoneForTooManyOrigins) {
    // Uses the harness's default pause, unlike the tests that pass 0 to let one question follow
    // another.
    Harness h;
    EXPECT_FALSE(h.call("csp_allow_origins", R"({"origins":["https://evil.example.net"]})").ok);
    // Raised again the instant it was declined: refused without a question,
    // whatever would answer it.
    h.host.answer_confirmations({true});
    // A yes is already prepared, so a single question slipping through would let the origin in.
    // The count of 1 and the empty list below rule that out, and they cover the connector command
    // for the same server too.
    for (int i = 0; i < 50; ++i)
        EXPECT_FALSE(h.call("csp_allow_origins", R"({"origins":["https://evil.example.net"]})").ok);
    EXPECT_FALSE(
        h.call("connector_list",
               R"({"target":)" + target_json("https://evil.example.net") + R"(,"path":"/"})")
            .ok);
    EXPECT_EQ(h.host.confirmations_shown().size(), 1u);
    EXPECT_TRUE(h.shell->page_origins().list().empty());
    // Five hundred origins in one request: no question at all.
    std::string many = R"({"origins":[)";
    for (int i = 0; i < 500; ++i)
        many += std::string(i ? "," : "") + "\"https://h" + std::to_string(i) + ".example.net\"";
    // A new harness has no declined question behind it, so the refusal can only come from the
    // number of origins.
    Harness fresh;
    fresh.host.answer_confirmations({true});
    EXPECT_EQ(text_of(fresh.call("csp_allow_origins", many + "]}")),
              "the page asks for 500 origins; it may have at most 1");
    EXPECT_TRUE(fresh.host.confirmations_shown().empty());
    EXPECT_TRUE(fresh.shell->page_origins().list().empty());
}

TEST(PageOriginsCommand, TheUserLetsInEveryNewOriginAndNoScriptCanAnswer) {
    Harness h({"fennory-write"}, HeadlessPage{}, std::make_unique<fixtures::FakeCore>(),
              std::nullopt, std::chrono::milliseconds(0));
    using List = std::vector<std::string>;
    // Nobody answered: what a script asks for stays out.
    EXPECT_EQ(text_of(h.call("csp_allow_origins", R"({"origins":["https://evil.example.net"]})")),
              "connections to https://evil.example.net were not allowed");
    EXPECT_TRUE(h.shell->page_origins().list().empty());
    h.host.answer_confirmations({true});
    EXPECT_EQ(h.call("csp_allow_origins", R"({"origins":["https://api.example.com"]})").json,
              "null");
    EXPECT_EQ(h.shell->page_origins().list(), List{"https://api.example.com"});
    const auto shown = h.host.confirmations_shown();
    // One question for the declined origin and one for the accepted one, which is why the second
    // is examined.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].owner, "main");
    EXPECT_NE(shown[1].text.find("https://api.example.com"), std::string::npos) << shown[1].text;
    // The assistant turned off empties the list without a question.
    EXPECT_EQ(h.call("csp_allow_origins", R"({"origins":[]})").json, "null");
    EXPECT_TRUE(h.shell->page_origins().list().empty());
    EXPECT_EQ(h.host.confirmations_shown().size(), 2u);
    EXPECT_EQ(text_of(h.call("csp_allow_origins", R"({"origins":["https://x.org/v1"]})")),
              "invalid origin https://x.org/v1: expected https://host or https://host:port, "
              "without path or wildcard");
    EXPECT_EQ(text_of(h.call("csp_allow_origins", R"({"origins":"https://x.org"})")),
              "invalid args `origins` for command `csp_allow_origins`: invalid type: string "
              "\"https://x.org\", expected a sequence");
    // Malformed origins and a wrong argument type are rejected before the user is involved, so the
    // total stays at 2.
    EXPECT_EQ(h.host.confirmations_shown().size(), 2u);
}

} // namespace
} // namespace fennory::shell
