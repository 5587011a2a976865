#pragma once

// Documents that arrive before the first window exists (the command line, an
// early second launch) wait here; the first window takes them once, and from
// then on every caller gets its paths straight back.

#include <filesystem>
#include <optional>
#include <vector>

namespace fennory::app {

class HeldPaths {
public:
    // Not ready: appended and none returned. Ready: given back.
    std::optional<std::vector<std::filesystem::path>>
    hold_or_release(std::vector<std::filesystem::path> paths);

    // Sets the ready flag for good and takes what was held.
    std::vector<std::filesystem::path> release();

    bool ready() const { return ready_; }

private:
    std::vector<std::filesystem::path> held_;
    bool ready_ = false;
};

} // namespace fennory::app
