#include "fennory/app/sessions/session_commands.hpp"

#include "fennory/app/windows/paths.hpp"

#include <algorithm>

namespace fennory::app {

std::expected<std::vector<RecentEntry>, SessionError> recent_list(SessionStore& store) {
    const std::lock_guard lock(store.mutex);
    return load_recent_list(store.directory);
}

std::expected<std::vector<RecentEntry>, SessionError>
remember_recent_file(SessionStore& store, const std::filesystem::path& file) {
    std::string path = path_token(file);
    std::string name = file_name_text(file);
    if (name.empty()) name = path_text(file);
    const std::lock_guard lock(store.mutex);
    return remember_recent(store.directory, std::move(name), std::move(path));
}

std::expected<std::vector<RecentEntry>, SessionError> forget_recent_file(SessionStore& store,
                                                                         std::string_view path) {
    const std::lock_guard lock(store.mutex);
    return forget_recent(store.directory, path);
}

std::expected<std::optional<RecoveryEntry>, SessionError> recovery_get(SessionStore& store,
                                                                       std::string_view id) {
    const std::lock_guard lock(store.mutex);
    return get_recovery(store.directory, id);
}

std::expected<void, SessionError> recovery_put(SessionStore& store, const RecoveryEntry& entry) {
    const std::lock_guard lock(store.mutex);
    return put_recovery(store.directory, entry);
}

std::expected<std::vector<RecoverySummary>, SessionError>
recovery_list(SessionStore& store, std::span<const std::string> claimed_by_other_windows) {
    const std::lock_guard lock(store.mutex);
    auto list = list_recoveries(store.directory);
    if (!list) return list;
    std::erase_if(*list, [&](const RecoverySummary& summary) {
        return std::ranges::find(claimed_by_other_windows, summary.id) !=
               claimed_by_other_windows.end();
    });
    return list;
}

std::expected<void, SessionError> recovery_remove(SessionStore& store, std::string_view id) {
    const std::lock_guard lock(store.mutex);
    return remove_recovery(store.directory, id);
}

} // namespace fennory::app
