#pragma once

// The session directory holds a few small JSON files of this user. The
// rules and their reasons:
// - Every file name passes the storage-name rule (ASCII letters, digits,
//   "-", "." and "_", not beginning with "."), so no name leaves the
//   directory and none is the name of a temporary file.
// - A write goes to "." + name + ".tmp", created exclusively without
//   following a link, flushed to disk and renamed over the target, and the
//   directory is flushed after: a reader, or the next start after a crash,
//   sees the old file or the new one whole, never a mix.
// - The directory must be an absolute path: without a per-user folder
//   (no home folder) every operation fails with no_data_folder rather than
//   write into the folder the program was started from.
// - Files are readable by their owner only (0600) in a folder of the owner
//   only (0700): recovery copies hold whole documents.
// The operations take no lock; callers serialise a read-change-write.

#include "fennory/app/sessions/session_error.hpp"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::app {

inline constexpr std::string_view no_data_folder =
    "no per-user data folder: neither XDG_DATA_HOME nor a home folder is set";

[[nodiscard]] bool is_storage_name(std::string_view name);

// The ids the page picks for its sessions and secrets: 1 to 64 ASCII
// letters, digits, "-" or "_". They become parts of file names and store
// keys, so nothing else is let through.
[[nodiscard]] bool is_plain_id(std::string_view id);

// Creates the directory (and its parents) when it is missing and makes it
// the owner's only.
[[nodiscard]] std::expected<void, SessionError>
prepare_session_directory(const std::filesystem::path& directory);

// The whole file as UTF-8 text; none when it does not exist.
[[nodiscard]] std::expected<std::optional<std::string>, SessionError>
read_session_file(const std::filesystem::path& directory, std::string_view name);

// Replaces the file whole; the directory must exist.
[[nodiscard]] std::expected<void, SessionError>
write_session_file(const std::filesystem::path& directory, std::string_view name,
                   std::string_view bytes);

// A missing file counts as removed.
[[nodiscard]] std::expected<void, SessionError>
delete_session_file(const std::filesystem::path& directory, std::string_view name);

// The regular files with valid storage names, in the order the system lists
// them; a missing directory lists nothing.
[[nodiscard]] std::expected<std::vector<std::string>, SessionError>
list_session_files(const std::filesystem::path& directory);

} // namespace fennory::app
