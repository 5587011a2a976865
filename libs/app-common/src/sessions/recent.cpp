#include "fennory/app/sessions/recent.hpp"

#include "fennory/app/sessions/session_files.hpp"

#include <chrono>
#include <cmath>

namespace fennory::app {
namespace {

constexpr std::string_view file_name = "recent.json";

double now_milliseconds() {
    const auto since_epoch = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return since_epoch.count() < 0 ? 0.0 : static_cast<double>(since_epoch.count());
}

} // namespace

std::string_view recent_key(const RecentEntry& entry) {
    return entry.path ? std::string_view(*entry.path) : std::string_view(entry.name);
}

std::expected<std::vector<RecentEntry>, SessionError>
load_recent_list(const std::filesystem::path& directory) {
    auto text = read_session_file(directory, file_name);
    if (!text) return std::unexpected(std::move(text.error()));
    std::vector<RecentEntry> list;
    if (!*text) return list;
    auto parsed = json::parse_buffered(**text);
    if (!parsed || parsed->root().kind() != json::Kind::array) return list;
    for (const json::Value& item : parsed->root().items()) {
        // One damaged entry costs only itself.
        if (auto entry = json::read_value<RecentEntry>(item)) list.push_back(std::move(*entry));
    }
    return list;
}

std::expected<void, SessionError> save_recent_list(const std::filesystem::path& directory,
                                                   const std::vector<RecentEntry>& list) {
    for (const RecentEntry& entry : list) {
        if (!std::isfinite(entry.openedAt))
            return std::unexpected(SessionError{
                SessionError::Storage{"openedAt of " + entry.name + " is not a finite number"}});
    }
    return write_session_file(directory, file_name, json::write_json(list));
}

std::vector<RecentEntry> merge_recent(const std::vector<RecentEntry>& list, RecentEntry entry) {
    std::vector<RecentEntry> merged;
    merged.reserve(max_recent_entries);
    const auto same_key = [](const RecentEntry& a, const RecentEntry& b) {
        // An entry with a path never matches one without, even when the
        // name equals the path.
        return a.path.has_value() == b.path.has_value() && recent_key(a) == recent_key(b);
    };
    merged.push_back(std::move(entry));
    for (const RecentEntry& old : list) {
        if (merged.size() == max_recent_entries) break;
        if (!same_key(old, merged.front())) merged.push_back(old);
    }
    return merged;
}

std::expected<std::vector<RecentEntry>, SessionError>
remember_recent(const std::filesystem::path& directory, std::string name,
                std::optional<std::string> path) {
    auto list = load_recent_list(directory);
    if (!list) return list;
    auto merged = merge_recent(*list, RecentEntry{.name = std::move(name),
                                                  .path = std::move(path),
                                                  .blobId = std::nullopt,
                                                  .openedAt = now_milliseconds()});
    if (auto saved = save_recent_list(directory, merged); !saved)
        return std::unexpected(std::move(saved.error()));
    return merged;
}

std::expected<std::vector<RecentEntry>, SessionError>
forget_recent(const std::filesystem::path& directory, std::string_view path) {
    auto list = load_recent_list(directory);
    if (!list) return list;
    std::erase_if(*list, [&](const RecentEntry& entry) { return recent_key(entry) == path; });
    if (auto saved = save_recent_list(directory, *list); !saved)
        return std::unexpected(std::move(saved.error()));
    return list;
}

} // namespace fennory::app
