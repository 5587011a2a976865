#pragma once

// Every failure of every connector command is one ConnectorError: a kind the
// page maps to its own text, the HTTP status when a reply carried one, and a
// lower-case English message without a final full stop that the page shows
// as detail. Messages carry method names and statuses, never a password, a
// token or an Authorization header.

#include <cstdint>
#include <fennory/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace fennory::app {

enum class ConnectorErrorKind : std::uint8_t {
    conflict,  // 409, 412, and 405 for a new folder
    notFound,  // 404, 410, or no resource under the root
    auth,      // 401
    forbidden, // 403
    insecure,  // would leave the origin, or send credentials in the clear
    network,   // no HTTP reply
    http,      // any other unsuccessful status
    invalid,   // the input or the reply breaks a rule of this layer
    storage,   // the connection list file or the secret store failed
};

constexpr auto json_names(json::tag<ConnectorErrorKind>) {
    return json::names("conflict", "notFound", "auth", "forbidden", "insecure", "network", "http",
                       "invalid", "storage");
}

[[nodiscard]] constexpr std::string_view connector_error_kind_name(ConnectorErrorKind kind) {
    return json::name_of(kind);
}

struct ConnectorError {
    ConnectorErrorKind kind = ConnectorErrorKind::invalid;
    std::optional<std::uint16_t> status;
    std::string message;

    const std::string& text() const { return message; }
    bool operator==(const ConnectorError&) const = default;
};

// The page receives the members in name order, so the table lists them so
// rather than in declaration order.
constexpr auto json_record(json::tag<ConnectorError>) {
    using json::member, json::Presence, json::Write;
    return json::record<ConnectorError>(
        "ConnectorError", member<&ConnectorError::kind>("kind"),
        member<&ConnectorError::message>("message"),
        member<&ConnectorError::status>("status", Presence::optional, Write::null_when_absent));
}

// {"kind":..,"message":..,"status":number or null}: the rejection value of a
// connector command.
[[nodiscard]] inline std::string connector_error_to_json(const ConnectorError& error) {
    return json::write_json(error);
}

} // namespace fennory::app
