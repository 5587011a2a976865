#pragma once

// A scripted HTTP server on 127.0.0.1 for what a real server will not do
// on request: redirects, odd statuses and headers, a reply cut off in the
// middle. One request per connection; the handler writes the whole raw
// reply. Requests are recorded for the test to inspect.

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fennory::app::fixtures {

struct RecordedRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers; // names in lower case
    std::string body;

    // The first header of that (lower-case) name, or empty.
    std::string header(const std::string& name) const;
    bool has_header(const std::string& name) const;
};

class FakeHttpServer {
public:
    // Gives the raw bytes to send back for a request and its port.
    using Handler = std::function<std::string(const RecordedRequest&, int port)>;

    explicit FakeHttpServer(Handler handler);
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;
    ~FakeHttpServer();

    int port() const { return port_; }
    std::string url(const std::string& path) const;
    std::vector<RecordedRequest> requests() const;

private:
    void serve();

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<RecordedRequest> requests_;
    std::thread thread_;
};

// "HTTP/1.1 <status>" with the headers, a Content-Length and the body.
std::string http_reply(int status, const std::vector<std::pair<std::string, std::string>>& headers,
                       const std::string& body = {});

} // namespace fennory::app::fixtures
