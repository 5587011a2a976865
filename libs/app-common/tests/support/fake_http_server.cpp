/*
 * Answers HTTP requests on a loopback port from one background thread, one connection at a time.
 * The constructor binds and listens before starting the thread, so clients can connect as soon as
 * it returns. For a request that arrives whole, serve() records it under the mutex, asks the
 * handler for the raw reply and sends it; the connection is closed either way. The destructor
 * shuts the listener down to end that loop.
 */
#include "fake_http_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace fennory::app::fixtures {
namespace {

std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Reads one request; false when the peer gave none within the time.
bool read_request(int fd, RecordedRequest& request) {
    // Bytes gather here across receives, since head and body may arrive in pieces. The head is
    // parsed once, when its blank line is found.
    std::string data;
    char buffer[8192];
    std::size_t head_end = std::string::npos;
    std::size_t length = 0;
    for (int rounds = 0; rounds < 2000; ++rounds) {
        pollfd p{fd, POLLIN, 0};
        // The five seconds apply to each wait, not to the whole request.
        if (::poll(&p, 1, 5000) <= 0) return false;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) return false;
        data.append(buffer, static_cast<std::size_t>(got));
        if (head_end == std::string::npos) {
            head_end = data.find("\r\n\r\n");
            if (head_end == std::string::npos) continue;
            std::size_t line_end = data.find("\r\n");
            const std::string first = data.substr(0, line_end);
            const std::size_t space = first.find(' ');
            request.method = first.substr(0, space);
            // In "GET /a HTTP/1.1" the spaces are at 3 and 6, so 6 - 3 - 1 = 2 characters are
            // taken: "/a".
            request.target = first.substr(space + 1, first.rfind(' ') - space - 1);
            std::size_t at = line_end + 2;
            // The line break of the last header is the start of the blank-line mark at head_end,
            // so the position then passes head_end and the loop ends.
            while (at < head_end) {
                line_end = data.find("\r\n", at);
                const std::string line = data.substr(at, line_end - at);
                const std::size_t colon = line.find(':');
                std::string value = line.substr(colon + 1);
                while (!value.empty() && value.front() == ' ')
                    value.erase(0, 1);
                request.headers.emplace_back(lower(line.substr(0, colon)), value);
                at = line_end + 2;
            }
            const std::string declared = request.header("content-length");
            length = declared.empty() ? 0 : std::stoul(declared);
            // Such a client holds its body back until it is told to go on.
            if (request.header("expect") == "100-continue") {
                const std::string go = "HTTP/1.1 100 Continue\r\n\r\n";
                (void)::send(fd, go.data(), go.size(), MSG_NOSIGNAL);
            }
        }
        // The 4 is the blank-line mark. With 40 bytes and head_end at 31, five body bytes are
        // present.
        if (data.size() - head_end - 4 >= length) {
            request.body = data.substr(head_end + 4, length);
            return true;
        }
    }
    return false;
}

} // namespace

std::string RecordedRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (key == name) return value;
    return {};
}

// Tells an absent header from one with an empty value; header() gives an empty string for both.
bool RecordedRequest::has_header(const std::string& name) const {
    for (const auto& header : headers)
        if (header.first == name) return true;
    return false;
}

FakeHttpServer::FakeHttpServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0)
        throw std::runtime_error("the fake server could not listen");
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, because serve() uses the listener and port_ without a lock.
    thread_ = std::thread([this] { serve(); });
}

FakeHttpServer::~FakeHttpServer() {
    ::shutdown(listener_, SHUT_RDWR);
    // The shutdown wakes a blocked accept with an error. Joining before the close keeps the thread
    // from using a descriptor number that has been given out again.
    thread_.join();
    ::close(listener_);
}

std::string FakeHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<RecordedRequest> FakeHttpServer::requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

void FakeHttpServer::serve() {
    // Bounded, so a test that goes wrong cannot keep it serving.
    for (int served = 0; served < 1000; ++served) {
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0) return;
        RecordedRequest request;
        if (read_request(fd, request)) {
            {
                // Recording comes before the reply, so a client that has its answer finds its
                // request in requests(). The lock ends before the handler runs, so the handler may
                // call requests() itself.
                const std::lock_guard lock(mutex_);
                requests_.push_back(request);
            }
            const std::string reply = handler_(request, port_);
            (void)::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
        }
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }
}

std::string http_reply(int status, const std::vector<std::pair<std::string, std::string>>& headers,
                       const std::string& body) {
    std::string reply = "HTTP/1.1 " + std::to_string(status) + " Status\r\n";
    for (const auto& [name, value] : headers)
        reply += name + ": " + value + "\r\n";
    // The length is taken from the full body, so a handler can drop bytes from the end of the
    // result to imitate a broken transfer.
    reply += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    return reply + body;
}

} // namespace fennory::app::fixtures
