#pragma once

// Crash-recovery snapshots: one file "recovery-" + id + ".json" per editing
// session, holding the whole document as the dispatch snapshot's JSON
// text. The id is the page's; it must pass the plain-id rule before it
// becomes part of a file name. A file that does not read is skipped by the
// listing but stays on disk until it is removed by its id.

#include "fennory/app/sessions/session_error.hpp"

#include <cstdint>
#include <expected>
#include <fennory/json.hpp>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::app {

struct RecoveryEntry {
    std::string id;
    std::optional<std::string> name; // none for an untitled document
    double savedAt = 0;              // milliseconds since 1970-01-01 UTC
    std::uint64_t revision = 0;
    std::string json; // the document snapshot, kept as one JSON string
    bool operator==(const RecoveryEntry&) const = default;
};

constexpr auto json_record(json::tag<RecoveryEntry>) {
    using json::member, json::Presence, json::Write;
    return json::record<RecoveryEntry>(
        "RecoveryEntry", member<&RecoveryEntry::id>("id"),
        member<&RecoveryEntry::name>("name", Presence::optional, Write::null_when_absent),
        member<&RecoveryEntry::savedAt>("savedAt"), member<&RecoveryEntry::revision>("revision"),
        member<&RecoveryEntry::json>("json"));
}

struct RecoverySummary {
    std::string id;
    std::optional<std::string> name;
    double savedAt = 0;
    std::uint64_t revision = 0;
    bool operator==(const RecoverySummary&) const = default;
};

constexpr auto json_record(json::tag<RecoverySummary>) {
    using json::member, json::Presence, json::Write;
    return json::record<RecoverySummary>(
        "RecoverySummary", member<&RecoverySummary::id>("id"),
        member<&RecoverySummary::name>("name", Presence::optional, Write::null_when_absent),
        member<&RecoverySummary::savedAt>("savedAt"),
        member<&RecoverySummary::revision>("revision"));
}

[[nodiscard]] std::expected<std::string, SessionError> recovery_file_name(std::string_view id);

// None when there is no snapshot of that id; the id inside the file is not
// compared with the one asked for.
[[nodiscard]] std::expected<std::optional<RecoveryEntry>, SessionError>
get_recovery(const std::filesystem::path& directory, std::string_view id);

// Replaces the id's snapshot, creating the directory when needed. A
// `savedAt` that is not finite is refused rather than stored as null, which
// would make the snapshot unreadable.
[[nodiscard]] std::expected<void, SessionError> put_recovery(const std::filesystem::path& directory,
                                                             const RecoveryEntry& entry);

// Every snapshot that reads, newest first (equal times in listing order).
// Each is listed under the id of its file name, whatever its inner id says,
// so the page can always remove what it is offered.
[[nodiscard]] std::expected<std::vector<RecoverySummary>, SessionError>
list_recoveries(const std::filesystem::path& directory);

// A missing snapshot counts as removed.
[[nodiscard]] std::expected<void, SessionError>
remove_recovery(const std::filesystem::path& directory, std::string_view id);

} // namespace fennory::app
