#pragma once

// The namespaces the writers declare. Readers never look at namespaces: they
// match local names only.

#include <string_view>

namespace fennory::docx::ns {

inline constexpr std::string_view w =
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr std::string_view r =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view a = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr std::string_view pic = "http://schemas.openxmlformats.org/drawingml/2006/picture";
inline constexpr std::string_view wp =
    "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";

} // namespace fennory::docx::ns
