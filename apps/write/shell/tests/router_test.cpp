#include "fixtures.hpp"
#include "lib/impl.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace fennory::shell {
namespace {

using fixtures::Harness;

std::string text_of(const Answer& answer) {
    return json::read_json<std::string>(answer.json)
        .value_or("<not a string: " + answer.json + ">");
}

TEST(CommandNames, EveryNameMatchesItselfAndNoNearMiss) {
    for (int i = 0; i <= static_cast<int>(Command::connector_secret_delete); ++i) {
        const auto command = static_cast<Command>(i);
        const std::string name(command_name(command));
        EXPECT_EQ(match_command(name), command) << name;
        std::string capital = name;
        capital[0] = static_cast<char>(capital[0] - 32);
        EXPECT_EQ(match_command(capital), std::nullopt) << capital;
        EXPECT_EQ(match_command(name + " "), std::nullopt) << name;
        // "take_launch_documents" less its last letter is another command.
        const auto shorter = match_command(name.substr(0, name.size() - 1));
        EXPECT_TRUE(!shorter || command_name(*shorter) == name.substr(0, name.size() - 1)) << name;
    }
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
    EXPECT_EQ(printed[0], std::nullopt);
    EXPECT_EQ(printed[1], (Paper{.widthMm = 297, .heightMm = 210, .landscape = true}));
}

TEST(Router, PingAndDispatchAnswerWithTheirValues) {
    Harness h;
    EXPECT_EQ(h.call("ping", R"({"any":[1]})").json, R"("Fennory Write 3.14159.0")");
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
    EXPECT_FALSE(h.call("ping", "{}", "settings").ok);
    Answer foreign;
    h.shell->invoke({.command = "ping",
                     .args = "{}",
                     .label = "main",
                     .own_page = false,
                     .respond = [&](Answer a) { foreign = std::move(a); }});
    EXPECT_FALSE(foreign.ok);
    EXPECT_EQ(text_of(foreign), "command ping is not allowed for this page");
}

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
    EXPECT_TRUE(h.shell->docs().find_entry("main")->close_guard.load());
    EXPECT_EQ(h.call("launch_pending").json, "false");
    h.shell->docs().find_entry("main")->enqueue({"/x/notes.txt"});
    EXPECT_EQ(h.call("launch_pending").json, "false");
    h.shell->docs().find_entry("main")->enqueue({"/x/A.DOCX"});
    EXPECT_EQ(h.call("launch_pending").json, "true");

    EXPECT_EQ(h.call("menu_texts", R"({"texts":{}})").json, "null");
    ASSERT_TRUE(h.shell->menu_texts());
    EXPECT_EQ(h.shell->menu_texts()->about, "About {app}");
    EXPECT_EQ(h.call("menu_texts", R"({"texts":{"undo":"Rückgängig"}})").json, "null");
    EXPECT_EQ(h.shell->menu_texts()->undo, "Rückgängig");
    EXPECT_EQ(h.call("menu_texts", R"({"texts":{"undo":null}})").ok, false);
    EXPECT_EQ(h.shell->menu_texts()->undo, "Rückgängig");
}

TEST(SessionCommands, RecoveryListLeavesOutSnapshotsOtherWindowsWrite) {
    Harness h;
    EXPECT_EQ(h.call("recent_list").json, "[]");
    ASSERT_TRUE(
        h.call("recovery_put", R"({"entry":{"id":"A","savedAt":1,"revision":1,"json":"{}"}})").ok);
    ASSERT_TRUE(h.call("recovery_put", R"({"entry":["B",null,2,3,"{}"]})", "doc-1").ok);
    EXPECT_EQ(h.call("recovery_list").json,
              R"([{"id":"A","name":null,"savedAt":1.0,"revision":1}])");
    h.shell->on_destroyed("doc-1");
    EXPECT_EQ(
        h.call("recovery_list").json,
        R"([{"id":"B","name":null,"savedAt":2.0,"revision":3},{"id":"A","name":null,"savedAt":1.0,"revision":1}])");
    EXPECT_EQ(h.call("recovery_get", R"({"id":"none"})").json, "null");
    EXPECT_FALSE(h.call("recovery_get", fixtures::string_arg("id", std::string(65, 'a'))).ok);
    EXPECT_EQ(h.call("recovery_remove", R"({"id":"gone"})").json, "null");
    EXPECT_EQ(text_of(h.call("recovery_put", R"({"entry":{"name":"n"}})")),
              "invalid args `entry` for command `recovery_put`: missing field `id`");
}

TEST(ConnectorCommands, TargetsAreReadFirstAndFailuresAreConnectorErrors) {
    Harness h;
    EXPECT_EQ(text_of(h.call("connector_list", R"({"target":{"rootPath":"/"},"path":"/"})")),
              "invalid args `target` for command `connector_list`: missing field `baseUrl`");
    EXPECT_EQ(text_of(h.call("connector_stat", R"({"target":{"baseUrl":5,"auth":7},"path":"/"})")),
              "invalid args `target` for command `connector_stat`: invalid type: integer `7`, "
              "expected internally tagged enum ConnectorAuth");
    EXPECT_EQ(h.call("connector_store_load").json, "null");
    const Answer insecure = h.call(
        "connector_list",
        R"({"target":{"baseUrl":"http://example.org","auth":{"kind":"basic","username":"u","password":"p"}},"path":"/"})");
    EXPECT_FALSE(insecure.ok);
    EXPECT_TRUE(insecure.json.starts_with(R"({"kind":")")) << insecure.json;
}

// A server on this computer that takes connections and never answers.
class SilentServer {
public:
    SilentServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), size), 0);
        EXPECT_EQ(::listen(listener_, 64), 0);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(listener_); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/dav"; }
    int fd() const { return listener_; }
    int port() const { return port_; }

private:
    int listener_ = -1;
    int port_ = 0;
};

// A server on this computer that answers every request at once with 404.
class AnsweringServer {
public:
    AnsweringServer() {
        const int port = listener_.port();
        url_ = "http://127.0.0.1:" + std::to_string(port) + "/dav";
        thread_ = std::jthread([this](std::stop_token stop) {
            while (!stop.stop_requested()) {
                const int client = ::accept(listener_.fd(), nullptr, nullptr);
                if (client < 0) return;
                char buffer[4096];
                (void)::recv(client, buffer, sizeof buffer, 0);
                constexpr std::string_view reply =
                    "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
                (void)::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
                ::close(client);
            }
        });
    }
    ~AnsweringServer() {
        thread_.request_stop();
        ::shutdown(listener_.fd(), SHUT_RDWR);
    }
    const std::string& url() const { return url_; }

private:
    SilentServer listener_;
    std::string url_;
    std::jthread thread_;
};

TEST(ConnectorCommands, HungServersDelayNoLocalSaveAndQuittingEndsThem) {
    const SilentServer server;
    const AnsweringServer healthy;
    Harness h;
    struct Pending {
        std::mutex mutex;
        std::vector<Answer> answers;
    };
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
        std::lock_guard lock(pending->mutex);
        EXPECT_TRUE(pending->answers.empty()) << "the server never answers";
    }
    // Quitting does not wait for the server: every request ends, cancelled.
    h.host.finish_pages();
    h.shell.reset();
    std::lock_guard lock(pending->mutex);
    ASSERT_EQ(pending->answers.size(), static_cast<std::size_t>(hung));
    for (const Answer& answer : pending->answers) {
        EXPECT_FALSE(answer.ok);
        EXPECT_EQ(answer.json, R"({"kind":"network","message":"the request was cancelled: )"
                               R"(the program is closing","status":null})");
    }
}

TEST(PageOriginsCommand, TheUserLetsInEveryNewOriginAndNoScriptCanAnswer) {
    Harness h;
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
    EXPECT_EQ(h.host.confirmations_shown().size(), 2u);
}

} // namespace
} // namespace fennory::shell
