#include "fennory/app/windows/open_plan.hpp"

#include "fennory/app/windows/paths.hpp"
#include "fennory/json/error.hpp"

namespace fennory::app {

std::vector<OpenStep> plan_open(const std::vector<std::filesystem::path>& paths,
                                const std::vector<WindowSlot>& windows,
                                const std::optional<std::string>& preferred) {
    std::optional<std::string> candidate;
    if (preferred) {
        for (const WindowSlot& slot : windows) {
            if (slot.label != *preferred) continue;
            if (slot.reusable && !slot.path) candidate = slot.label;
            break;
        }
    }
    std::vector<OpenStep> plan;
    for (const auto& path : paths) {
        bool placed = false;
        for (const OpenStep& step : plan)
            placed = placed || same_file(step.path, path);
        if (placed) continue;
        const WindowSlot* shown = nullptr;
        for (const WindowSlot& slot : windows) {
            if (slot.path && same_file(*slot.path, path)) {
                shown = &slot;
                break;
            }
        }
        if (shown) {
            plan.push_back({path, FocusWindow{shown->label}});
        } else if (candidate) {
            plan.push_back({path, OpenInWindow{*candidate}});
            candidate.reset();
        } else {
            plan.push_back({path, NewWindow{}});
        }
    }
    return plan;
}

std::string describe_plan(const std::vector<OpenStep>& plan) {
    std::string out = "[";
    for (std::size_t i = 0; i < plan.size(); ++i) {
        if (i) out += ", ";
        out += "(" + json::quoted(path_text(plan[i].path)) + ", ";
        if (const auto* in = std::get_if<OpenInWindow>(&plan[i].action)) {
            out += "Window(" + json::quoted(in->label) + ")";
        } else if (const auto* focus = std::get_if<FocusWindow>(&plan[i].action)) {
            out += "Focus(" + json::quoted(focus->label) + ")";
        } else {
            out += "New";
        }
        out += ")";
    }
    return out + "]";
}

} // namespace fennory::app
