/*
 * Keeps the list of connections as one JSON file in the session directory and works out which
 * servers it names. Saving parses the text and writes it back through strip_secrets, so "password"
 * and "token" members stay out of the file; loading hands the stored text back unparsed. Both hold
 * the state's list mutex for their whole run, so a load never overlaps a save made through the
 * same state. strip_secrets and connection_servers work on their arguments alone and take no lock.
 */
#include "fennory/app/connectors/connector_commands.hpp"
#include "fennory/app/connectors/webdav_paths.hpp"
#include "fennory/app/sessions/session_files.hpp"

#include <algorithm>
#include <fennory/text.hpp>
#include <vector>

namespace fennory::app {
namespace {

constexpr std::string_view file_name = "connections.json";

ConnectorError storage(const SessionError& error) {
    return ConnectorError{
        .kind = ConnectorErrorKind::storage, .status = {}, .message = error.text()};
}

// The comparison is exact and case-sensitive, so a record that gains a secret member under another
// name needs that name added here.
bool is_secret_key(std::string_view key) {
    return key == "password" || key == "token";
}

// Writes the value compactly with every object's members in ascending byte
// order of their names (the last of repeated names kept) and every
// "password" and "token" member left out at any depth. The reader's
// nesting limit bounds the recursion.
void write_stripped(std::string& out, const json::Value& value) {
    switch (value.kind()) {
    case json::Kind::null:
        json::write_null(out);
        return;
    case json::Kind::boolean:
        json::write_bool(out, value.as_bool());
        return;
    case json::Kind::unsigned_integer:
        json::write_unsigned(out, value.as_unsigned());
        return;
    case json::Kind::signed_integer:
        json::write_signed(out, value.as_signed());
        return;
    case json::Kind::floating:
        json::write_double(out, value.as_double());
        return;
    case json::Kind::string:
        json::write_string(out, value.as_string());
        return;
    case json::Kind::array: {
        json::ArrayWriter array(out);
        for (const json::Value& item : value.items())
            write_stripped(array.item(), item);
        array.close();
        return;
    }
    case json::Kind::object: {
        std::vector<const json::Member*> members;
        members.reserve(value.members().size());
        for (const json::Member& member : value.members()) {
            if (!is_secret_key(member.key)) members.push_back(&member);
        }
        // The sort must be stable: repeated names then stay in document order, and the loop below
        // drops a member when its successor has the same name. {"b":1,"a":2,"b":3} sorts to a=2,
        // b=1, b=3 and is written as {"a":2,"b":3}. Sorting pointers leaves the value tree
        // untouched.
        std::ranges::stable_sort(members, {}, &json::Member::key);
        json::ObjectWriter object(out);
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (i + 1 < members.size() && members[i + 1]->key == members[i]->key) continue;
            write_stripped(object.key(members[i]->key), members[i]->value);
        }
        object.close();
        return;
    }
    }
}

} // namespace

std::string strip_secrets(const json::Value& value) {
    std::string out;
    write_stripped(out, value);
    return out;
}

// Text that does not parse, or that lacks a "connections" array, gives an empty list rather than
// an error. A single unusable record is skipped and the others still count.
std::vector<std::string> connection_servers(std::string_view list_json) {
    std::vector<std::string> servers;
    auto parsed = json::parse_buffered(list_json);
    if (!parsed || parsed->root().kind() != json::Kind::object) return servers;
    const auto member = [](const json::Value& object, std::string_view key) -> const json::Value* {
        for (const json::Member& m : object.members())
            if (m.key == key) return &m.value;
        return nullptr;
    };
    const json::Value* list = member(parsed->root(), "connections");
    if (!list || list->kind() != json::Kind::array) return servers;
    for (const json::Value& connection : list->items()) {
        if (connection.kind() != json::Kind::object) continue;
        const json::Value* base = member(connection, "baseUrl");
        const json::Value* http = member(connection, "allowHttp");
        if (!base || base->kind() != json::Kind::string) continue;
        // A missing "allowHttp", or one that is not a boolean, counts as false.
        const bool allow_http = http && http->kind() == json::Kind::boolean && http->as_bool();
        auto address = normalize_base_url(base->as_string(), allow_http);
        if (!address) continue;
        auto server = server_of_address(*address);
        if (server && std::ranges::find(servers, *server) == servers.end())
            servers.push_back(std::move(*server));
    }
    return servers;
}

std::expected<std::optional<std::string>, ConnectorError>
connector_store_load(ConnectorState& state) {
    const std::lock_guard lock(state.list_mutex);
    auto text = read_session_file(state.directory, file_name);
    if (!text) return std::unexpected(storage(text.error()));
    return std::move(*text);
}

// Blank text and a bare null both mean that there is nothing to keep, and delete the file. Other
// text is parsed before the directory is prepared or the file written, so malformed JSON is
// reported as invalid and leaves the stored list as it was.
std::expected<void, ConnectorError> connector_store_save(ConnectorState& state,
                                                         std::string_view json) {
    const std::lock_guard lock(state.list_mutex);
    const std::string_view trimmed = text::trim_white_space(json);
    if (trimmed.empty() || trimmed == "null") {
        if (auto deleted = delete_session_file(state.directory, file_name); !deleted)
            return std::unexpected(storage(deleted.error()));
        return {};
    }
    auto parsed = json::parse_buffered(trimmed);
    if (!parsed)
        return std::unexpected(
            ConnectorError{.kind = ConnectorErrorKind::invalid,
                           .status = {},
                           .message = "invalid records: " + parsed.error().text()});
    if (auto prepared = prepare_session_directory(state.directory); !prepared)
        return std::unexpected(storage(prepared.error()));
    if (auto written =
            write_session_file(state.directory, file_name, strip_secrets(parsed->root()));
        !written)
        return std::unexpected(storage(written.error()));
    return {};
}

} // namespace fennory::app
