#pragma once

// The session commands of the IPC router. Each locks the store for the
// whole command, so a read-change-write of a file never interleaves with
// another session command of this process. Failures are SessionError,
// whose text() the router hands to the page unchanged; results are written
// with json::write_json.
//
// Window claims on recovery ids belong to the window registry: the router
// claims the id for the calling window before recovery_put and hands
// recovery_list the ids that other windows claim, so one window never
// offers another live window's unsaved work as a crash recovery.

#include "fennory/app/sessions/recent.hpp"
#include "fennory/app/sessions/recovery.hpp"
#include "fennory/app/sessions/session_error.hpp"

#include <expected>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::app {

struct SessionStore {
    std::filesystem::path directory;
    std::mutex mutex;
};

// "recent_list": no arguments.
[[nodiscard]] std::expected<std::vector<RecentEntry>, SessionError>
recent_list(SessionStore& store);

// After a file was opened or saved: its file-name part (invalid UTF-8
// replaced) as the name, or the whole path when it has none.
[[nodiscard]] std::expected<std::vector<RecentEntry>, SessionError>
remember_recent_file(SessionStore& store, const std::filesystem::path& file);

// A recent file that no longer exists.
[[nodiscard]] std::expected<std::vector<RecentEntry>, SessionError>
forget_recent_file(SessionStore& store, std::string_view path);

// "recovery_get" {id}.
[[nodiscard]] std::expected<std::optional<RecoveryEntry>, SessionError>
recovery_get(SessionStore& store, std::string_view id);

// "recovery_put" {entry}, after the router claimed entry.id for the caller.
[[nodiscard]] std::expected<void, SessionError> recovery_put(SessionStore& store,
                                                             const RecoveryEntry& entry);

// "recovery_list": every readable snapshot but those whose id is in
// `claimed_by_other_windows`.
[[nodiscard]] std::expected<std::vector<RecoverySummary>, SessionError>
recovery_list(SessionStore& store, std::span<const std::string> claimed_by_other_windows);

// "recovery_remove" {id}.
[[nodiscard]] std::expected<void, SessionError> recovery_remove(SessionStore& store,
                                                                std::string_view id);

} // namespace fennory::app
