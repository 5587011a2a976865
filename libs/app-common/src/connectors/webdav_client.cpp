/*
 * Turns a connection target into a WebDavClient and carries one request for it to a checked reply.
 * A command calls shared_http_client first, since the credentials are checked there, then
 * build_request, then send_request. The HTTP client itself is shared through ConnectorState and
 * guarded by its mutex. Failures leave as ConnectorError values, with status_error covering
 * refusals by the server and transport_error the cases without a usable reply.
 */
#include "webdav_client.hpp"

#include <fennory/core.hpp>
#include <fennory/text.hpp>
#include <span>

namespace fennory::app {

std::expected<WebDavClient, ConnectorError> shared_http_client(ConnectorState& state,
                                                               const ConnectorTarget& target) {
    // The lock covers only building the client and copying the pointer, so commands do not wait
    // for each other's requests. The copy keeps the client alive for this command whatever later
    // happens to the slot.
    std::shared_ptr<HttpClient> http;
    {
        const std::lock_guard lock(state.client_mutex);
        if (!state.http_client) {
            auto built = HttpClient::build(state.http_settings, state.cancelled);
            if (!built) return std::unexpected(transport_error(std::move(built.error())));
            state.http_client = std::move(*built);
        }
        http = state.http_client;
    }
    auto base = webdav_base(target);
    if (!base) return std::unexpected(std::move(base.error()));
    // A connection may allow plain HTTP for a server on the local network,
    // but a password or token sent in the clear can be read by anyone on
    // the way; only this computer is exempt.
    if (!std::holds_alternative<NoAuth>(target.auth) && base->address.starts_with("http://") &&
        !is_loopback_address(base->address))
        return std::unexpected(ConnectorError{
            .kind = ConnectorErrorKind::insecure,
            .status = {},
            .message = "credentials are not sent over plain http:// to another computer"});
    // The token goes into a header as it is; a line break in it would end
    // the header and start one of its own. The message never quotes it.
    if (const auto* bearer = std::get_if<BearerAuth>(&target.auth);
        bearer && !is_header_value(bearer->token))
        return std::unexpected(
            ConnectorError{.kind = ConnectorErrorKind::invalid,
                           .status = {},
                           .message = "the token holds characters that cannot be sent"});
    return WebDavClient{.base = std::move(*base),
                        .auth = target.auth,
                        .http = std::move(http),
                        .settings = state.http_settings};
}

// Sets only the method, the address and the credentials; headers, body and body limit are left to
// the caller. With NoAuth the authorization field stays as it was constructed.
HttpRequest build_request(const WebDavClient& client, std::string method, std::string address) {
    HttpRequest request;
    request.method = std::move(method);
    request.url = std::move(address);
    if (const auto* basic = std::get_if<BasicAuth>(&client.auth)) {
        // User name and password are joined by a colon before encoding: "ann" and "pw" become
        // "ann:pw" and are sent as "Basic YW5uOnB3".
        const std::string pair = basic->username + ":" + basic->password;
        request.authorization =
            "Basic " + core::base64_encode(std::span(
                           reinterpret_cast<const std::uint8_t*>(pair.data()), pair.size()));
    } else if (const auto* bearer = std::get_if<BearerAuth>(&client.auth)) {
        // Relies on shared_http_client having passed the token through is_header_value; a
        // WebDavClient put together elsewhere must do the same check.
        request.authorization = "Bearer " + bearer->token;
    }
    return request;
}

std::expected<HttpReply, ConnectorError>
send_request(const WebDavClient& client, const HttpRequest& request, std::string_view method) {
    auto reply = client.http->exchange(request);
    // A reply over the request's body_limit is reported as invalid and not as a network failure,
    // with the method in front to tell which request it was.
    if (!reply && reply.error().kind == HttpFailure::Kind::too_large)
        return std::unexpected(ConnectorError{.kind = ConnectorErrorKind::invalid,
                                              .status = {},
                                              .message = std::string(method) + ": " +
                                                         std::move(reply.error().message)});
    if (!reply) return std::unexpected(transport_error(std::move(reply.error().message)));
    // Comes before the status is looked at, so even a 200 is refused when it was answered from
    // another origin.
    if (!same_origin(reply->url, client.base.address))
        return std::unexpected(ConnectorError{.kind = ConnectorErrorKind::insecure,
                                              .status = {},
                                              .message = "the server redirected to another host"});
    const std::uint16_t status = reply->status;
    // A redirect that is still a 3xx here counts as a failure. The code goes into the message
    // only; the status field stays empty.
    if (status >= 300 && status <= 399)
        return std::unexpected(ConnectorError{
            .kind = ConnectorErrorKind::insecure,
            .status = {},
            .message = std::string(method) +
                       ": the server redirected to another host or to plain HTTP (HTTP " +
                       std::to_string(status) + ")"});
    if (status >= 200 && status <= 299) return std::move(*reply);
    return std::unexpected(status_error(status, method));
}

// Keeps the status beside the kind, so a caller can single out one code, as connector_mkdir does
// with 405. Codes without a case, such as 500, stay plain http errors.
ConnectorError status_error(std::uint16_t status, std::string_view method) {
    ConnectorErrorKind kind = ConnectorErrorKind::http;
    switch (status) {
    case 401:
        kind = ConnectorErrorKind::auth;
        break;
    case 403:
        kind = ConnectorErrorKind::forbidden;
        break;
    case 404:
    case 410:
        kind = ConnectorErrorKind::notFound;
        break;
    case 409:
    // 412 is the answer to a failed If-Match, If-None-Match or "Overwrite: F", so a lost race on a
    // save or a rename shows up as a conflict.
    case 412:
        kind = ConnectorErrorKind::conflict;
        break;
    default:
        break;
    }
    return ConnectorError{.kind = kind,
                          .status = status,
                          .message =
                              std::string(method) + " failed: HTTP " + std::to_string(status)};
}

ConnectorError transport_error(std::string description) {
    return ConnectorError{
        .kind = ConnectorErrorKind::network, .status = {}, .message = std::move(description)};
}

// Line feed (10), carriage return (13), DEL (127) and every byte of a non-ASCII character fail; an
// empty value passes.
bool is_header_value(std::string_view value) {
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte != '\t' && (byte < 32 || byte > 126)) return false;
    }
    return true;
}

std::optional<std::string> response_header(const HttpReply& reply, std::string_view name) {
    for (const HttpHeader& header : reply.headers) {
        if (!text::equals_ignoring_ascii_case(header.name, name)) continue;
        // The first header of that name decides: if its value is unfit, the search ends here and a
        // later header of the same name is not tried.
        if (!is_header_value(header.value)) return std::nullopt;
        return header.value;
    }
    return std::nullopt;
}

} // namespace fennory::app
