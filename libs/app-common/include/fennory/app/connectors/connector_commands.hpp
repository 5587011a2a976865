#pragma once

// The connector commands of the IPC router: remote folders on WebDAV
// servers, the page's connection list and its secrets. Each takes the
// records of connector_records.hpp and gives its result or one
// ConnectorError (written with connector_error_to_json for the page).
// Commands keep nothing between calls but the shared HTTP client; several
// may run at once from any thread. Rules beyond the protocol:
// - Credentials never travel over plain http:// except to this computer,
//   even where a connection allows HTTP.
// - A write answers the ETag of its own PUT reply or none, never the tag of
//   a later request, which may belong to another writer's change.
// - The connection list is stored without any "password" or "token"
//   member; secrets live only in the desktop's secret store.

#include "fennory/app/connectors/connector_error.hpp"
#include "fennory/app/connectors/connector_records.hpp"

#include <atomic>
#include <chrono>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::app {

class HttpClient;

struct HttpSettings {
    std::chrono::milliseconds connect_timeout{15'000};
    // From the start of a request until its reply's body has arrived.
    std::chrono::milliseconds total_timeout{120'000};
    // The most of a reply's body that is taken in, so that no server can
    // make the program, and every window's unsaved work with it, run out of
    // memory. A folder listing of many thousand entries stays well under
    // its limit; a document is no larger than the package reader opens
    // (its content limit).
    std::size_t max_listing_size = std::size_t{32} << 20;
    std::size_t max_document_size = std::size_t{2} << 30;
};

inline constexpr std::string_view user_agent = "Fennory/3.14159.0";

// Kept by the shell for the life of the program.
struct ConnectorState {
    std::filesystem::path directory; // the session directory
    HttpSettings http_settings;
    std::mutex list_mutex; // around every read or write of "connections.json"
    std::mutex client_mutex;
    std::shared_ptr<HttpClient> http_client; // built on first use
    // Set when the program quits: requests in flight end within a second
    // and later ones fail at once, so quitting never waits for a server.
    std::atomic<bool> cancelled{false};
};

// "connector_list" {target, path}: the folder's entries in reply order, the
// folder itself left out.
[[nodiscard]] std::expected<std::vector<ConnectorEntry>, ConnectorError>
connector_list(ConnectorState& state, const ConnectorTarget& target, std::string_view path);

// "connector_stat" {target, path}.
[[nodiscard]] std::expected<ConnectorEntry, ConnectorError>
connector_stat(ConnectorState& state, const ConnectorTarget& target, std::string_view path);

// "connector_read" {target, path}.
[[nodiscard]] std::expected<ConnectorReadResult, ConnectorError>
connector_read(ConnectorState& state, const ConnectorTarget& target, std::string_view path);

// "connector_write" {target, path, bytesBase64, ifMatch, ifNoneMatch}: the
// new entity tag when the PUT reply carried one.
[[nodiscard]] std::expected<std::optional<std::string>, ConnectorError>
connector_write(ConnectorState& state, const ConnectorTarget& target, std::string_view path,
                std::string_view bytesBase64, const std::optional<std::string>& ifMatch,
                std::optional<bool> ifNoneMatch);

// "connector_mkdir" {target, path}.
[[nodiscard]] std::expected<void, ConnectorError>
connector_mkdir(ConnectorState& state, const ConnectorTarget& target, std::string_view path);

// "connector_delete" {target, path}: never the root.
[[nodiscard]] std::expected<void, ConnectorError>
connector_delete(ConnectorState& state, const ConnectorTarget& target, std::string_view path);

// "connector_rename" {target, from, to, overwrite}.
[[nodiscard]] std::expected<void, ConnectorError>
connector_rename(ConnectorState& state, const ConnectorTarget& target, std::string_view from,
                 std::string_view to, std::optional<bool> overwrite);

// The value as "connections.json" stores it: compact, every object's
// members in name order, no "password" or "token" member at any depth.
[[nodiscard]] std::string strip_secrets(const json::Value& value);

// The server an address names: "scheme://host:port", the host as it is
// connected to (lower case, IPv4 numbers in their usual form) and the port
// always written; none when the address does not parse.
[[nodiscard]] std::optional<std::string> server_of_address(std::string_view address);

// The servers of a stored connection list (the text of "connections.json"):
// each connection's, one of plain http:// only where that connection
// allows plain HTTP.
[[nodiscard]] std::vector<std::string> connection_servers(std::string_view list_json);

// "connector_store_load": the stored text unchanged, or none.
[[nodiscard]] std::expected<std::optional<std::string>, ConnectorError>
connector_store_load(ConnectorState& state);

// "connector_store_save" {json}: blank text or "null" removes the file.
[[nodiscard]] std::expected<void, ConnectorError> connector_store_save(ConnectorState& state,
                                                                       std::string_view json);

// "connector_secret_get" {id}, "connector_secret_set" {id, secret},
// "connector_secret_delete" {id}: they block on the session bus, so the
// router runs them off its main thread.
[[nodiscard]] std::expected<std::optional<std::string>, ConnectorError>
connector_secret_get(std::string_view id);
[[nodiscard]] std::expected<void, ConnectorError> connector_secret_set(std::string_view id,
                                                                       std::string_view secret);
[[nodiscard]] std::expected<void, ConnectorError> connector_secret_delete(std::string_view id);

} // namespace fennory::app
