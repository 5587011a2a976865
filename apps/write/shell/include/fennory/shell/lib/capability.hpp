#pragma once

// The access rules for the shell's built-in plugin commands
// ("plugin:window|set_title"): one capability for the document windows
// "main" and "doc-*", kept as data. Application commands are not subject to
// it; plugin commands outside it are refused for every window. The host
// carries out only the few the page uses and refuses the rest.

#include <string_view>

namespace fennory::shell {

// Whether a page of our own in window `label` may call plugin command `key`.
bool plugin_allowed(std::string_view key, std::string_view label);

// "*" matches any run of characters, the empty run included.
bool label_matches(std::string_view pattern, std::string_view label);

} // namespace fennory::shell
