#pragma once

// The page names remote resources by paths relative to a connection's
// root ("/Reports/Q1.docx"), never by whole addresses. These functions make
// request addresses from such paths and turn reply hrefs back into them.
// Rules and their reasons:
// - A base address is "https://" (or "http://" where the connection allows
//   it) and an authority without user information; no query or fragment,
//   so every request address is the base followed by a path.
// - A path never holds ".." or a backslash or NUL: it cannot climb out of
//   the root on the server, whatever the server makes of such segments.
// - Segments are percent-encoded byte by byte (everything but ASCII
//   letters, digits and "-._~"), so a name means the same to every server.
// All of it is byte-wise text work on UTF-8; nothing touches the network.

#include "fennory/app/connectors/connector_error.hpp"
#include "fennory/app/connectors/connector_records.hpp"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace fennory::app {

// The addresses of one target.
struct WebDavBase {
    std::string address;     // the normalised base address
    std::string origin;      // its scheme, "://" and authority
    std::string client_base; // the address, then the encoded root unless it is "/"
    bool operator==(const WebDavBase&) const = default;
};

[[nodiscard]] std::expected<std::string, ConnectorError> normalize_base_url(std::string_view text,
                                                                            bool allow_http);
[[nodiscard]] std::string_view url_origin(std::string_view text);
[[nodiscard]] std::expected<std::string, ConnectorError> normalize_path(std::string_view text);
[[nodiscard]] std::string encode_segment(std::string_view text);
[[nodiscard]] std::string encode_path(std::string_view text);

[[nodiscard]] std::expected<WebDavBase, ConnectorError> webdav_base(const ConnectorTarget& target);
// Collection form (a trailing "/") lists and creates folders; every other
// request uses the plain form.
[[nodiscard]] std::expected<std::string, ConnectorError>
resource_url(const WebDavBase& base, std::string_view path, bool collection);
[[nodiscard]] std::string_view base_path(const WebDavBase& base);
// None for an href outside the base path or one that breaks the path rule.
[[nodiscard]] std::optional<std::string> relative_path_of_href(std::string_view href,
                                                               std::string_view base_path);

// Whether the authority of `address` names this computer (localhost,
// 127.0.0.0/8, [::1]): the only place credentials may go in the clear.
[[nodiscard]] bool is_loopback_address(std::string_view address);

} // namespace fennory::app
