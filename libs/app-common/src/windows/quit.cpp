#include "fennory/app/windows/quit.hpp"

#include <algorithm>

namespace fennory::app {

QuitStart QuitState::begin(const std::vector<std::pair<std::string, bool>>& windows,
                           const std::optional<std::string>& most_recent) {
    quitting_ = true;
    awaited_.reset();
    queue_.clear();
    QuitStart start;
    for (const auto& [label, guarded] : windows) {
        if (guarded) {
            queue_.push_back(label);
        } else {
            start.close_now.push_back(label);
        }
    }
    if (most_recent) {
        auto found = std::find(queue_.begin(), queue_.end(), *most_recent);
        if (found != queue_.end()) {
            std::string label = std::move(*found);
            queue_.erase(found);
            queue_.push_front(std::move(label));
        }
    }
    if (!queue_.empty()) {
        awaited_ = queue_.front();
        queue_.pop_front();
    }
    start.ask = awaited_;
    return start;
}

std::variant<QuitIdle, QuitNext> QuitState::advance(const std::string& label) {
    if (!quitting_) return QuitIdle{};
    std::erase(queue_, label);
    if (awaited_ && *awaited_ != label) return QuitIdle{};
    awaited_.reset();
    if (!queue_.empty()) {
        awaited_ = queue_.front();
        queue_.pop_front();
    }
    return QuitNext{awaited_};
}

void QuitState::cancel(const std::string& label) {
    if (awaited_ && *awaited_ != label) return;
    awaited_.reset();
    queue_.clear();
    quitting_ = false;
}

} // namespace fennory::app
