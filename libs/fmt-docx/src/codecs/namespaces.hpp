/*
 * Holds the XML namespace names as constants, each called by the prefix it is usually bound to, so
 * that a writer can pair them directly, as the numbering writer does with xmlns:w and ns::w. XML
 * compares namespace names character by character, so a change of case or a trailing slash would
 * name a different namespace. The constants are inline, so including the header in several sources
 * gives no duplicate definitions.
 */
#pragma once

// The namespaces the writers declare. Readers never look at namespaces: they
// match local names only.

#include <string_view>

namespace fennory::docx::ns {

// The main WordprocessingML namespace, which the w: elements and attributes belong to.
inline constexpr std::string_view w =
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr std::string_view r =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view a = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr std::string_view pic = "http://schemas.openxmlformats.org/drawingml/2006/picture";
inline constexpr std::string_view wp =
    "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";

inline constexpr std::string_view mc =
    "http://schemas.openxmlformats.org/markup-compatibility/2006";
// These names are URNs and not web addresses; nothing is fetched from either kind, they only serve
// as identifiers.
inline constexpr std::string_view o = "urn:schemas-microsoft-com:office:office";
inline constexpr std::string_view v = "urn:schemas-microsoft-com:vml";
inline constexpr std::string_view w10 = "urn:schemas-microsoft-com:office:word";
inline constexpr std::string_view wp14 =
    "http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing";
inline constexpr std::string_view w14 = "http://schemas.microsoft.com/office/word/2010/wordml";
inline constexpr std::string_view w15 = "http://schemas.microsoft.com/office/word/2012/wordml";
inline constexpr std::string_view w16cid =
    "http://schemas.microsoft.com/office/word/2016/wordml/cid";
inline constexpr std::string_view w16cex =
    "http://schemas.microsoft.com/office/word/2018/wordml/cex";
inline constexpr std::string_view wps =
    "http://schemas.microsoft.com/office/word/2010/wordprocessingShape";
inline constexpr std::string_view wpg =
    "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup";
inline constexpr std::string_view wpc =
    "http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas";
inline constexpr std::string_view adec =
    "http://schemas.microsoft.com/office/drawing/2017/decorative";

} // namespace fennory::docx::ns
