#pragma once

// One command's view of a target: its addresses, its credentials and the
// shared HTTP client, and the one place where a reply, or the lack of one,
// becomes a ConnectorError.

#include "fennory/app/connectors/connector_commands.hpp"
#include "fennory/app/connectors/webdav_paths.hpp"
#include "http_client.hpp"

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace fennory::app {

struct WebDavClient {
    WebDavBase base;
    ConnectorAuth auth;
    std::shared_ptr<HttpClient> http;
    HttpSettings settings;
};

// Builds the shared client on first use (a failure leaves the slot empty
// for the next command to try again), then the target's client.
[[nodiscard]] std::expected<WebDavClient, ConnectorError>
shared_http_client(ConnectorState& state, const ConnectorTarget& target);

[[nodiscard]] HttpRequest build_request(const WebDavClient& client, std::string method,
                                        std::string address);

// Success is a 2xx reply from the connection's own origin.
[[nodiscard]] std::expected<HttpReply, ConnectorError>
send_request(const WebDavClient& client, const HttpRequest& request, std::string_view method);

[[nodiscard]] ConnectorError status_error(std::uint16_t status, std::string_view method);
[[nodiscard]] ConnectorError transport_error(std::string description);

// Visible ASCII and tabs only: what can stand in a header without ending it.
[[nodiscard]] bool is_header_value(std::string_view value);

// By name in any case; none unless the value is visible ASCII and tabs.
[[nodiscard]] std::optional<std::string> response_header(const HttpReply& reply,
                                                         std::string_view name);

} // namespace fennory::app
