#include "fennory/app/sessions/recovery.hpp"

#include "fennory/app/sessions/session_files.hpp"

#include <algorithm>
#include <cmath>
#include <compare>

namespace fennory::app {
namespace {

constexpr std::string_view prefix = "recovery-";
constexpr std::string_view suffix = ".json";

} // namespace

std::expected<std::string, SessionError> recovery_file_name(std::string_view id) {
    if (!is_plain_id(id))
        return std::unexpected(SessionError{SessionError::InvalidId{std::string(id)}});
    std::string name(prefix);
    return name.append(id).append(suffix);
}

std::expected<std::optional<RecoveryEntry>, SessionError>
get_recovery(const std::filesystem::path& directory, std::string_view id) {
    auto name = recovery_file_name(id);
    if (!name) return std::unexpected(std::move(name.error()));
    auto text = read_session_file(directory, *name);
    if (!text) return std::unexpected(std::move(text.error()));
    if (!*text) return std::optional<RecoveryEntry>();
    auto entry = json::read_json<RecoveryEntry>(**text);
    if (!entry)
        return std::unexpected(SessionError{SessionError::Corrupt{*name, entry.error().text()}});
    return std::optional<RecoveryEntry>(std::move(*entry));
}

std::expected<void, SessionError> put_recovery(const std::filesystem::path& directory,
                                               const RecoveryEntry& entry) {
    auto name = recovery_file_name(entry.id);
    if (!name) return std::unexpected(std::move(name.error()));
    if (!std::isfinite(entry.savedAt))
        return std::unexpected(
            SessionError{SessionError::Storage{"savedAt is not a finite number"}});
    if (auto prepared = prepare_session_directory(directory); !prepared) return prepared;
    return write_session_file(directory, *name, json::write_json(entry));
}

std::expected<std::vector<RecoverySummary>, SessionError>
list_recoveries(const std::filesystem::path& directory) {
    auto names = list_session_files(directory);
    if (!names) return std::unexpected(std::move(names.error()));
    std::vector<RecoverySummary> summaries;
    for (const std::string& name : *names) {
        if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
            !name.ends_with(suffix))
            continue;
        const std::string_view id = std::string_view(name).substr(
            prefix.size(), name.size() - prefix.size() - suffix.size());
        auto entry = get_recovery(directory, id);
        if (!entry || !*entry) continue;
        RecoveryEntry& found = **entry;
        summaries.push_back(RecoverySummary{.id = std::string(id),
                                            .name = std::move(found.name),
                                            .savedAt = found.savedAt,
                                            .revision = found.revision});
    }
    std::ranges::stable_sort(summaries, [](const RecoverySummary& a, const RecoverySummary& b) {
        return std::strong_order(a.savedAt, b.savedAt) == std::strong_ordering::greater;
    });
    return summaries;
}

std::expected<void, SessionError> remove_recovery(const std::filesystem::path& directory,
                                                  std::string_view id) {
    auto name = recovery_file_name(id);
    if (!name) return std::unexpected(std::move(name.error()));
    return delete_session_file(directory, *name);
}

} // namespace fennory::app
