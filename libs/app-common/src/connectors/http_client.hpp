#pragma once

// The one HTTP client of the process, over libcurl: a share of connections,
// DNS answers and TLS sessions that every command's exchange joins, so a
// server's connection and its TLS set-up are reused from one command to the
// next. Redirects are followed here, never by libcurl, and only within the
// origin of the first address, so credentials never follow a redirect to
// another host or to plain HTTP.

#include "fennory/app/connectors/connector_commands.hpp"

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::app {

struct HttpHeader {
    std::string name;
    std::string value;
};

struct HttpRequest {
    std::string method;
    std::string url;
    std::vector<HttpHeader> headers;
    // Sent as one header that no diagnostic shows.
    std::optional<std::string> authorization;
    std::optional<std::string> body;
    // The reply's body is wanted, up to this many bytes; a longer one fails
    // while it arrives.
    std::optional<std::size_t> body_limit;
};

struct HttpReply {
    std::uint16_t status = 0;
    std::string url; // the last address requested
    std::vector<HttpHeader> headers;
    std::string body;
};

inline constexpr std::string_view cancelled_message =
    "the request was cancelled: the program is closing";

struct HttpFailure {
    enum class Kind : std::uint8_t {
        transport, // no whole reply: the connection, the server, our memory
        too_large, // the reply's body passed the request's body_limit
    };
    Kind kind = Kind::transport;
    std::string message;
    const std::string& text() const { return message; }
};

// At most this many addresses in one exchange: four redirects.
inline constexpr std::size_t max_requested_addresses = 5;

class HttpClient {
public:
    // The failure's description when libcurl cannot be set up. Once
    // `cancelled` holds, exchanges end early with cancelled_message.
    [[nodiscard]] static std::expected<std::shared_ptr<HttpClient>, std::string>
    build(const HttpSettings& settings, const std::atomic<bool>& cancelled);

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;
    ~HttpClient();

    // One exchange, redirects followed by the policy above; a reply of any
    // status, or the failure with its causes.
    [[nodiscard]] std::expected<HttpReply, HttpFailure> exchange(const HttpRequest& request);

private:
    struct Shared;
    explicit HttpClient(std::unique_ptr<Shared> shared);
    std::unique_ptr<Shared> shared_;
};

// Same scheme, host (case-insensitive) and port (the scheme's default where
// none is written); false when either does not parse.
[[nodiscard]] bool same_origin(std::string_view a, std::string_view b);

} // namespace fennory::app
