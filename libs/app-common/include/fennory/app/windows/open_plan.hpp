#pragma once

// Where each file to be opened goes. A file already shown by a window
// focuses that window; the first new file may replace the blank document of
// the preferred window; every other file gets a new window. The plan is
// computed from a snapshot of the windows, so it is a pure function that
// tests can drive with any table of windows.

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace fennory::app {

struct WindowSlot {
    std::string label;
    // The current path, else the pending path, else the first queued document.
    std::optional<std::filesystem::path> path;
    // Blank, close guard off and nothing queued: it may take a file in place of its document.
    bool reusable = false;
};

struct OpenInWindow {
    std::string label;
    bool operator==(const OpenInWindow&) const = default;
};
struct FocusWindow {
    std::string label;
    bool operator==(const FocusWindow&) const = default;
};
struct NewWindow {
    bool operator==(const NewWindow&) const = default;
};
using OpenAction = std::variant<OpenInWindow, FocusWindow, NewWindow>;

struct OpenStep {
    std::filesystem::path path;
    OpenAction action;
    bool operator==(const OpenStep&) const = default;
};

std::vector<OpenStep> plan_open(const std::vector<std::filesystem::path>& paths,
                                const std::vector<WindowSlot>& windows,
                                const std::optional<std::string>& preferred);

// `[("a.docx", Window("main")), ("b.docx", New)]`: the form the self-test reports.
std::string describe_plan(const std::vector<OpenStep>& plan);

} // namespace fennory::app
