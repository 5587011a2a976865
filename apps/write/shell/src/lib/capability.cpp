/*
 * Decides whether a window may call a plugin command. plugin_allowed needs two things at once: the
 * key must stand in a fixed list, and the window's label must match one of a few patterns.
 * Everything else is refused, so a new command or a new kind of label stays blocked until it is
 * added here. Both tables are compile-time constants, so the check changes no shared state.
 */
#include "fennory/shell/lib/capability.hpp"

#include <algorithm>
#include <array>

namespace fennory::shell {
namespace {

// The resolved allow list, in byte order of the keys.
constexpr std::array<std::string_view, 97> allowed = [] {
    // Keys are compared whole and case-sensitively; a star in this list would be an ordinary
    // character, unlike in the window patterns.
    std::array<std::string_view, 97> keys = {
        "plugin:app|bundle_type",
        "plugin:app|identifier",
        "plugin:app|name",
        "plugin:app|register_listener",
        "plugin:app|remove_listener",
        "plugin:app|shell_version",
        "plugin:app|supports_multiple_windows",
        "plugin:app|version",
        "plugin:dialog|message",
        "plugin:dialog|open",
        "plugin:dialog|save",
        "plugin:event|emit",
        "plugin:event|emit_to",
        "plugin:event|listen",
        "plugin:event|unlisten",
        "plugin:image|from_bytes",
        "plugin:image|from_path",
        "plugin:image|new",
        "plugin:image|rgba",
        "plugin:image|size",
        "plugin:menu|append",
        "plugin:menu|create_default",
        "plugin:menu|get",
        "plugin:menu|insert",
        "plugin:menu|is_checked",
        "plugin:menu|is_enabled",
        "plugin:menu|items",
        "plugin:menu|new",
        "plugin:menu|popup",
        "plugin:menu|prepend",
        "plugin:menu|remove",
        "plugin:menu|remove_at",
        "plugin:menu|set_accelerator",
        "plugin:menu|set_as_app_menu",
        "plugin:menu|set_as_help_menu_for_nsapp",
        "plugin:menu|set_as_window_menu",
        "plugin:menu|set_as_windows_menu_for_nsapp",
        "plugin:menu|set_checked",
        "plugin:menu|set_enabled",
        "plugin:menu|set_icon",
        "plugin:menu|set_text",
        "plugin:menu|text",
        "plugin:path|basename",
        "plugin:path|dirname",
        "plugin:path|extname",
        "plugin:path|is_absolute",
        "plugin:path|join",
        "plugin:path|normalize",
        "plugin:path|resolve",
        "plugin:path|resolve_directory",
        "plugin:resources|close",
        "plugin:tray|get_by_id",
        "plugin:tray|new",
        "plugin:tray|remove_by_id",
        "plugin:tray|set_icon",
        "plugin:tray|set_icon_as_template",
        "plugin:tray|set_icon_with_as_template",
        "plugin:tray|set_menu",
        "plugin:tray|set_show_menu_on_left_click",
        "plugin:tray|set_temp_dir_path",
        "plugin:tray|set_title",
        "plugin:tray|set_tooltip",
        "plugin:tray|set_visible",
        "plugin:webview|get_all_webviews",
        "plugin:webview|internal_toggle_devtools",
        "plugin:webview|webview_position",
        "plugin:webview|webview_size",
        "plugin:window|activity_name",
        "plugin:window|available_monitors",
        "plugin:window|close",
        "plugin:window|current_monitor",
        "plugin:window|cursor_position",
        "plugin:window|get_all_windows",
        "plugin:window|inner_position",
        "plugin:window|inner_size",
        "plugin:window|internal_toggle_maximize",
        "plugin:window|is_always_on_top",
        "plugin:window|is_closable",
        "plugin:window|is_decorated",
        "plugin:window|is_enabled",
        "plugin:window|is_focused",
        "plugin:window|is_fullscreen",
        "plugin:window|is_maximizable",
        "plugin:window|is_maximized",
        "plugin:window|is_minimizable",
        "plugin:window|is_minimized",
        "plugin:window|is_resizable",
        "plugin:window|is_visible",
        "plugin:window|monitor_from_point",
        "plugin:window|outer_position",
        "plugin:window|outer_size",
        "plugin:window|primary_monitor",
        "plugin:window|scale_factor",
        "plugin:window|scene_identifier",
        "plugin:window|set_title",
        "plugin:window|theme",
        "plugin:window|title",
    };
    // The binary search in plugin_allowed relies on this order. Sorting here, at compile time,
    // keeps the lookup right even if a key is added out of place.
    std::sort(keys.begin(), keys.end());
    return keys;
}();

// "doc-*" covers "doc-1" and also the bare "doc-", since a star may stand for nothing; "main" has
// no star and so matches that label alone.
constexpr std::array<std::string_view, 2> window_patterns = {"doc-*", "main"};

} // namespace

// Matches the whole label, not a part of it, and a star stands for any run of characters,
// including none. An empty label matches an empty pattern or one made of stars.
bool label_matches(std::string_view pattern, std::string_view label) {
    // Two cursors with one backtracking point: linear enough for labels.
    std::size_t p = 0, l = 0, star = std::string_view::npos, resume = 0;
    while (l < label.size()) {
        // The star is tested before the literal comparison, so a star in the pattern is a wildcard
        // even where the label has a star too.
        if (p < pattern.size() && pattern[p] == '*') {
            // The star first takes no characters; resume marks where the text after it began to be
            // compared. A later star replaces this point, because going back to an earlier one
            // could not find a match that the later one misses.
            star = p++;
            resume = l;
        } else if (p < pattern.size() && pattern[p] == label[l]) {
            ++p;
            ++l;
        } else if (star != std::string_view::npos) {
            // On a mismatch the star takes one more character and the rest of the pattern starts
            // over. For "*ab" and "aab", the second "a" fails against "b", so resume goes from 0
            // to 1 and "ab" then matches. As resume grows each time, the loop ends.
            p = star + 1;
            l = ++resume;
        } else {
            return false;
        }
    }
    // The label is used up here, so stars left over match nothing and are passed; any other
    // character left means the label was too short.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool plugin_allowed(std::string_view key, std::string_view label) {
    if (!std::binary_search(allowed.begin(), allowed.end(), key)) return false;
    return std::any_of(window_patterns.begin(), window_patterns.end(),
                       [&](std::string_view pattern) { return label_matches(pattern, label); });
}

} // namespace fennory::shell
