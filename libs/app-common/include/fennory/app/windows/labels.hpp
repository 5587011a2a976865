#pragma once

// Window labels: "main" for the first document window, "doc-" and a number
// for the others. Only document windows take part in focus order and quit,
// so the test is exact: "doc-" alone, "Main" or "main2" are not documents.

#include <string_view>

namespace fennory::app {

inline constexpr std::string_view main_label = "main";

constexpr bool is_document_label(std::string_view label) {
    return label == main_label || (label.size() > 4 && label.starts_with("doc-"));
}

} // namespace fennory::app
