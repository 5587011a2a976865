// The loopback host: the shell on the headless host, with its page and IPC
// served over HTTP on 127.0.0.1 so that a browser (Debian's Chromium driven
// by playwright-core) shows the real page against the real shell.
//
// Every address starts with a random token, so another local user who finds
// the port cannot reach the IPC. A window's page is served under
// /<token>/<label>/; its bridge posts calls to ./__ipc and polls ./__events,
// and ./__title answers the window's title.
// The program prints the first window's address and runs until killed.

#include "gtk/editing_core.hpp"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <fennory/shell/assets/assets.hpp>
#include <fennory/shell/host/headless.hpp>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <random>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace fennory::shell {
namespace {

// The page's side of the IPC. Listening and unlistening are handled in the browser; other commands
// are posted as the command, a newline and the JSON arguments. The poll sends the number of events
// already seen, and each event received raises it, so the next poll starts after the last one.
// Events carry only their name, so the payload is null. __LABEL__ is filled in when the script is
// served.
constexpr std::string_view bridge = R"js((() => {
  const label = __LABEL__;
  const callbacks = new Map();
  const listeners = new Map();
  let nextCallback = 1;
  let nextListener = 1;
  let seen = 0;
  async function invoke(command, args) {
    args = args ?? {};
    if (command === 'plugin:event|listen') {
      const id = nextListener++;
      listeners.set(id, { event: args.event, handler: args.handler });
      return id;
    }
    if (command === 'plugin:event|unlisten') {
      listeners.delete(args.eventId);
      return null;
    }
    const reply = await fetch('./__ipc', { method: 'POST', body: String(command) + '\n' + JSON.stringify(args) });
    const answer = await reply.json();
    if (answer.ok) return answer.value;
    throw answer.value;
  }
  setInterval(async () => {
    const events = await (await fetch('./__events?from=' + seen)).json();
    for (const event of events) {
      seen += 1;
      for (const [id, l] of listeners) {
        const callback = l.event === event && callbacks.get(l.handler);
        if (callback) callback({ event, id, payload: null });
      }
    }
  }, 200);
  window.__FENNORY_BRIDGE__ = Object.freeze({
    invoke,
    transformCallback(callback) { const id = nextCallback++; callbacks.set(id, callback); return id; },
    unregisterCallback(id) { callbacks.delete(id); },
    metadata: Object.freeze({ currentWindow: Object.freeze({ label }) }),
  });
})();)js";

// The target is kept as sent, with its query string still attached to the path.
struct Request {
    std::string method, target, body;
};

// Reads one whole request, and returns false when the peer closes early, a read fails or a size
// limit is passed. One read may bring the end of the header together with the start of the body,
// so the bytes after the blank line are kept as the body's beginning.
bool read_request(int fd, Request& request) {
    std::string data;
    char buffer[65536];
    std::size_t header_end = std::string::npos;
    while ((header_end = data.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0 || data.size() > (1u << 20)) return false;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    std::istringstream head(data.substr(0, header_end));
    head >> request.method >> request.target;
    std::size_t length = 0;
    for (std::string line; std::getline(head, line);) {
        // Header names are case-insensitive, so the line is lowered before the comparison. The
        // value is lowered too, which makes no difference to a number.
        for (char& c : line)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // 15 is the length of "content-length:". stoul skips the space after it and stops at the
        // carriage return that getline leaves. Without this header the length stays 0 and no more
        // body is waited for.
        if (line.starts_with("content-length:")) length = std::stoul(line.substr(15));
    }
    // Documents travel as base64 inside the JSON, so the body limit of 256 MiB is far above the
    // header's 1 MiB.
    if (length > (256u << 20)) return false;
    request.body = data.substr(header_end + 4);
    while (request.body.size() < length) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        request.body.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

// Sends one complete answer and announces that the connection closes, as each connection carries a
// single request. The policy header is left out when csp is empty, which is the case for pages
// served from a folder.
void respond(int fd, int status, std::string_view type, std::string_view body,
             std::string_view csp = {}) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Error") +
                       "\r\nContent-Type: " + std::string(type) +
                       "\r\nContent-Length: " + std::to_string(body.size()) +
                       "\r\nCache-Control: no-store\r\nConnection: close\r\n";
    if (!csp.empty()) head += "Content-Security-Policy: " + std::string(csp) + "\r\n";
    head += "\r\n";
    std::string all = head + std::string(body);
    // A write may take only part of the data, so the loop goes on from what was sent and gives up
    // once the peer no longer accepts any.
    for (std::size_t sent = 0; sent < all.size();) {
        const ssize_t n = ::write(fd, all.data() + sent, all.size() - sent);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

// FENNORY_LOOPBACK_DIST serves a page build from its folder instead of the
// embedded one, so that a page change can be tried against this host without
// building the program again. Scripts then run without the hash policy.
const std::optional<fs::path> page_folder = []() -> std::optional<fs::path> {
    const char* dist = std::getenv("FENNORY_LOOPBACK_DIST");
    if (dist == nullptr || *dist == '\0') return std::nullopt;
    // The path is resolved here in the same way as the requested files, so that the two can be
    // compared component by component.
    return fs::weakly_canonical(dist);
}();

AssetResponse serve_folder(const fs::path& folder, std::string_view path) {
    // relative_path drops the leading slash; joining an absolute path would replace the folder
    // instead of extending it.
    fs::path file = fs::weakly_canonical(folder / fs::path(path).relative_path());
    // The file is inside when all of the folder's components match. With the folder /p/dist, the
    // path "/../x" resolves to /p/x and stops matching at "dist". Comparing components rather than
    // characters also keeps /p/dist2 apart from /p/dist.
    const bool inside =
        std::mismatch(folder.begin(), folder.end(), file.begin(), file.end()).first == folder.end();
    if (!inside || !fs::is_regular_file(file)) {
        // A missing file with an extension is a 404. A path without one gets index.html, so an
        // address that names no file still loads the page.
        if (fs::path(path).has_extension()) {
            AssetResponse missing;
            missing.status = 404;
            missing.content_type = "text/plain";
            return missing;
        }
        file = folder / "index.html";
    }
    std::ifstream in(file, std::ios::binary);
    AssetResponse answer;
    answer.content_type = asset_content_type(file.string());
    answer.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return answer;
}

// Handles one connection's request and leaves closing fd to the caller. The special "__" paths are
// tried before the page's files, and a request that cannot be read gets no answer.
void serve(int fd, HeadlessHost& host, const std::string& token) {
    Request request;
    if (!read_request(fd, request)) return;
    // /<token>/<label>/<path>
    const std::string prefix = "/" + token + "/";
    if (!request.target.starts_with(prefix)) return respond(fd, 404, "text/plain", "not found");
    const std::string rest = request.target.substr(prefix.size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string::npos) return respond(fd, 404, "text/plain", "not found");
    // For "/<token>/main/index.html" the rest is "main/index.html", the label "main" and the path
    // "/index.html". The path keeps its slash, which the comparisons below rely on.
    const std::string label = rest.substr(0, slash);
    const std::string path = rest.substr(slash);
    if (path == "/__ipc" && request.method == "POST") {
        // The first newline ends the command. A body without one is a command alone and gets empty
        // arguments.
        const std::size_t split = request.body.find('\n');
        const Answer answer =
            host.call(label, request.body.substr(0, split),
                      split == std::string::npos ? "{}" : request.body.substr(split + 1));
        // answer.json is JSON already and is put in as it stands. A failed command is still HTTP
        // 200; the bridge reads "ok" and throws the value.
        return respond(
            fd, 200, "application/json",
            std::string(answer.ok ? R"({"ok":true,"value":)" : R"({"ok":false,"value":)") +
                answer.json + "}");
    }
    // The target includes the query, so "/__events?from=3" is matched by its beginning. Without
    // "from=" the list starts at the first event.
    if (path.starts_with("/__events")) {
        const std::size_t from = path.find("from=") == std::string::npos
                                     ? 0
                                     : std::stoul(path.substr(path.find("from=") + 5));
        const auto events = host.events_to(label);
        std::string out = "[";
        // With five events and from=2, those at 2, 3 and 4 are sent; a start at or past the end
        // gives "[]". A comma is added once the text is longer than the opening bracket.
        for (std::size_t i = from; i < events.size(); ++i)
            (out += out.size() > 1 ? "," : "") += json::write_json(events[i]);
        return respond(fd, 200, "application/json", out + "]");
    }
    // The answers the next native questions get ("yes" or "no" a line),
    // as a user's, for tests to give.
    if (path == "/__answer_questions" && request.method == "POST") {
        std::vector<bool> answers;
        std::istringstream lines(request.body);
        for (std::string line; std::getline(lines, line);)
            answers.push_back(line == "yes");
        host.answer_confirmations(std::move(answers));
        return respond(fd, 200, "application/json", "null");
    }
    // The window's title as the shell last set it, for tests to read.
    if (path == "/__title") {
        const std::optional<std::string> title = host.title(label);
        return respond(fd, 200, "application/json", title ? json::write_json(*title) : "null");
    }
    if (path == "/__fennory_bridge.js") {
        std::string script(bridge);
        // 9 is the length of "__LABEL__". Writing the label as JSON supplies the quotes and
        // escapes the script needs.
        script.replace(script.find("__LABEL__"), 9, json::write_json(label));
        return respond(fd, 200, "text/javascript", script);
    }
    AssetResponse asset =
        page_folder ? serve_folder(*page_folder, path) : serve_asset(embedded_assets(), path);
    std::string body(asset.body.begin(), asset.body.end());
    // The bridge goes first into every page, as a web view's shell injects it.
    if (asset.content_type == "text/html") {
        // 6 is the length of "<head>", so the script lands before the page's own head content and
        // the bridge exists when later scripts run. Its relative address keeps it under this
        // window's token and label.
        if (const std::size_t head = body.find("<head>"); head != std::string::npos)
            body.insert(head + 6, R"(<script src="./__fennory_bridge.js"></script>)");
    }
    respond(fd, asset.status, asset.content_type, body, asset.content_security_policy);
}

} // namespace
} // namespace fennory::shell

int main(int argc, char** argv) {
    using namespace fennory::shell;
    std::vector<std::string> args(argv, argv + argc);
    HeadlessPage page;
    page.take_launch_documents = false;
    page.close_when_asked = false;
    HeadlessHost host(page);
    Shell shell(host, {.args = args,
                       .working_directory = fs::current_path(),
                       .data_directory = default_data_directory(),
                       .core = desktop_editing_core()});
    host.attach(shell);

    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    // The port stays 0 from the zeroed structure, so the system picks a free one; getsockname
    // reads it back for the printed address.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 64) != 0) {
        std::perror("loopback");
        return 1;
    }
    socklen_t size = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    std::random_device random;
    // Four 32-bit values at eight hex digits each make 32 characters, plus the terminating null.
    char token[33];
    std::snprintf(token, sizeof token, "%08x%08x%08x%08x", random(), random(), random(), random());
    std::printf("http://127.0.0.1:%u/%s/main/index.html\n", ntohs(address.sin_port), token);
    // Output to a pipe is buffered and this program does not end by itself, so without the flush a
    // script waiting for the address might not see it. The socket is listening by now, so early
    // connections queue until they are accepted.
    std::fflush(stdout);

    // Accepting needs a thread of its own because host.run() occupies the main one. The listener
    // and host are captured by reference and live in main's frame while the loop runs.
    std::thread([&, token = std::string(token)] {
        for (;;) {
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            // Each connection gets its own thread, so a long call does not hold up the event
            // polls. The descriptor and token are copied, since the accepting loop moves on at
            // once.
            std::thread([fd, &host, token] {
                serve(fd, host, token);
                ::close(fd);
            }).detach();
        }
    }).detach();
    return host.run();
}
