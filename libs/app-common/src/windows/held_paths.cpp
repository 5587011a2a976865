#include "fennory/app/windows/held_paths.hpp"

#include <iterator>
#include <utility>

namespace fennory::app {

std::optional<std::vector<std::filesystem::path>>
HeldPaths::hold_or_release(std::vector<std::filesystem::path> paths) {
    if (ready_) return paths;
    held_.insert(held_.end(), std::make_move_iterator(paths.begin()),
                 std::make_move_iterator(paths.end()));
    return std::nullopt;
}

std::vector<std::filesystem::path> HeldPaths::release() {
    ready_ = true;
    return std::exchange(held_, {});
}

} // namespace fennory::app
