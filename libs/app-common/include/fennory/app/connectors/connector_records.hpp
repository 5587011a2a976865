#pragma once

// The records that connector commands exchange with the page. A target and
// its credentials only come in: they have readers and no writer, so a
// password or token can never be written back out. Arguments arrive as a
// value tree whose objects are read in ascending key order, which decides
// which of two faulty members is reported.

#include <expected>
#include <fennory/json.hpp>
#include <optional>
#include <string>
#include <variant>

namespace fennory::app {

struct BasicAuth {
    std::string username;
    std::string password;
    bool operator==(const BasicAuth&) const = default;
};

struct BearerAuth {
    std::string token;
    bool operator==(const BearerAuth&) const = default;
};

struct NoAuth {
    bool operator==(const NoAuth&) const = default;
};

// Tagged by a "kind" member beside the variant's own members.
using ConnectorAuth = std::variant<BasicAuth, BearerAuth, NoAuth>;

struct ConnectorTarget {
    std::string baseUrl;
    std::string rootPath; // empty means "/"
    ConnectorAuth auth = NoAuth{};
    bool allowHttp = false;
    bool operator==(const ConnectorTarget&) const = default;
};

enum class ConnectorEntryKind : std::uint8_t { file, folder };

constexpr auto json_names(json::tag<ConnectorEntryKind>) {
    return json::names("file", "folder");
}

struct ConnectorEntry {
    std::string name;
    std::string path; // relative to the root: "/" + segments, not percent-encoded
    ConnectorEntryKind kind = ConnectorEntryKind::file;
    std::optional<double> size;      // bytes; never for a folder
    std::optional<double> modified;  // milliseconds since 1970-01-01 UTC
    std::optional<std::string> etag; // as the server sent it, quotes included
    bool operator==(const ConnectorEntry&) const = default;
};

constexpr auto json_record(json::tag<ConnectorEntry>) {
    using json::member, json::Presence, json::Write;
    return json::record<ConnectorEntry>(
        "ConnectorEntry", member<&ConnectorEntry::name>("name"),
        member<&ConnectorEntry::path>("path"), member<&ConnectorEntry::kind>("kind"),
        member<&ConnectorEntry::size>("size", Presence::optional, Write::null_when_absent),
        member<&ConnectorEntry::modified>("modified", Presence::optional, Write::null_when_absent),
        member<&ConnectorEntry::etag>("etag", Presence::optional, Write::null_when_absent));
}

struct ConnectorReadResult {
    std::string bytesBase64;
    std::optional<std::string> etag;
    bool operator==(const ConnectorReadResult&) const = default;
};

constexpr auto json_record(json::tag<ConnectorReadResult>) {
    using json::member, json::Presence, json::Write;
    return json::record<ConnectorReadResult>(
        "ConnectorReadResult", member<&ConnectorReadResult::bytesBase64>("bytesBase64"),
        member<&ConnectorReadResult::etag>("etag", Presence::optional, Write::null_when_absent));
}

// Reads `auth` from its object ("kind" beside the members) or its array
// (the kind first) form.
struct ConnectorAuthReader {
    static json::Status read(json::TextReader& in, ConnectorAuth& out);
    static json::Status read(const json::Value& in, ConnectorAuth& out);
};

constexpr auto json_record(json::tag<BasicAuth>) {
    using json::member;
    return json::record<BasicAuth>("BasicAuth", member<&BasicAuth::username>("username"),
                                   member<&BasicAuth::password>("password"));
}

constexpr auto json_record(json::tag<BearerAuth>) {
    using json::member;
    return json::record<BearerAuth>("BearerAuth", member<&BearerAuth::token>("token"));
}

constexpr auto json_record(json::tag<ConnectorTarget>) {
    using json::member, json::Presence;
    return json::record<ConnectorTarget>(
        "ConnectorTarget", member<&ConnectorTarget::baseUrl>("baseUrl"),
        member<&ConnectorTarget::rootPath>("rootPath", Presence::defaulted),
        member<&ConnectorTarget::auth, ConnectorAuthReader>("auth"),
        member<&ConnectorTarget::allowHttp>("allowHttp", Presence::defaulted));
}

// The `target` argument of the WebDAV commands; the router wraps a failure
// in its argument error.
[[nodiscard]] std::expected<ConnectorTarget, json::Error>
read_connector_target_json_value(const json::Value& value);

} // namespace fennory::app
