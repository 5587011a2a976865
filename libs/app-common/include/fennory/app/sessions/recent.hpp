#pragma once

// The recent-files list, "recent.json": newest first, at most ten entries,
// one per key (the path, else the name). A damaged file or entry never
// blocks the program: what does not read is left out and the next write
// replaces it.

#include "fennory/app/sessions/session_error.hpp"

#include <cstddef>
#include <expected>
#include <fennory/json.hpp>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::app {

inline constexpr std::size_t max_recent_entries = 10;

struct RecentEntry {
    std::string name;
    std::optional<std::string> path;
    // A stored copy of the content; never set here, kept as read.
    std::optional<std::string> blobId;
    double openedAt = 0; // milliseconds since 1970-01-01 UTC
    bool operator==(const RecentEntry&) const = default;
};

constexpr auto json_record(json::tag<RecentEntry>) {
    using json::member, json::Presence, json::Write;
    return json::record<RecentEntry>(
        "RecentEntry", member<&RecentEntry::name>("name"),
        member<&RecentEntry::path>("path", Presence::optional, Write::null_when_absent),
        member<&RecentEntry::blobId>("blobId", Presence::optional, Write::null_when_absent),
        member<&RecentEntry::openedAt>("openedAt"));
}

// The path when the entry has one, else the name.
[[nodiscard]] std::string_view recent_key(const RecentEntry& entry);

// The entries of "recent.json" that read; a missing or damaged file is an
// empty list, only a failing read is an error.
[[nodiscard]] std::expected<std::vector<RecentEntry>, SessionError>
load_recent_list(const std::filesystem::path& directory);

// Refuses an `openedAt` that is not finite: it would be stored as null and
// the entry lost at the next read.
[[nodiscard]] std::expected<void, SessionError>
save_recent_list(const std::filesystem::path& directory, const std::vector<RecentEntry>& list);

// The entry first, then the old entries with other keys in their order,
// cut to the limit.
[[nodiscard]] std::vector<RecentEntry> merge_recent(const std::vector<RecentEntry>& list,
                                                    RecentEntry entry);

// Remembers the document as opened now.
[[nodiscard]] std::expected<std::vector<RecentEntry>, SessionError>
remember_recent(const std::filesystem::path& directory, std::string name,
                std::optional<std::string> path);

// Removes the entries whose key is `path` and saves the list, changed or not.
[[nodiscard]] std::expected<std::vector<RecentEntry>, SessionError>
forget_recent(const std::filesystem::path& directory, std::string_view path);

} // namespace fennory::app
