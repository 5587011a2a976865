#pragma once

// The quit flow asks guarded windows one at a time, the most recently
// focused first, and ends when none is left or the asked page cancels.
// Unguarded windows are closed at once. The state is plain data; the caller
// holds its registry lock around every call.

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace fennory::app {

struct QuitStart {
    std::vector<std::string> close_now; // guard off: destroyed without asking
    std::optional<std::string> ask;     // the first window to ask, none when none is guarded
};

// What forgetting a window means for a running quit.
struct QuitIdle {}; // nothing to do
struct QuitNext {
    std::optional<std::string> label;
}; // ask this one; none: the quit is complete

class QuitState {
public:
    bool quitting() const { return quitting_; }
    const std::optional<std::string>& awaited() const { return awaited_; }

    // `windows`: (label, close guard) in the window system's order;
    // `most_recent`: the last label of the focus order.
    QuitStart begin(const std::vector<std::pair<std::string, bool>>& windows,
                    const std::optional<std::string>& most_recent);

    // A document window went away.
    std::variant<QuitIdle, QuitNext> advance(const std::string& label);

    // The page of `label` kept its window: ends the quit unless another window is awaited.
    void cancel(const std::string& label);

private:
    std::deque<std::string> queue_;
    std::optional<std::string> awaited_;
    bool quitting_ = false;
};

} // namespace fennory::app
