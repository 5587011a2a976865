#pragma once

// Window bookkeeping compares paths the way the user sees them: two
// spellings of one file are one file, so a document never gets two windows.
// The lexical test comes first and touches no file system, so it also works
// for files that were deleted; only when it fails are both paths resolved.
// Extensions are compared ASCII case-insensitively ("DOCX" is a document).

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace fennory::app {

// Equal component by component: repeated separators, a trailing separator
// and "." components after the first make no difference; case counts.
bool same_path(const std::filesystem::path& a, const std::filesystem::path& b);

// same_path, else both resolve (links followed, ".." resolved) to the same
// canonical path; a path that cannot be resolved is a different file.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

// The text after the last "." of the last component; a leading "." of the
// name does not count (".docx" has none).
std::string_view extension_of(std::string_view path);

bool has_extension_in(std::string_view path, std::initializer_list<std::string_view> extensions);

// "docx" or "dotx" in any letter case.
bool is_supported_document(std::string_view path);

// The last component as text, invalid UTF-8 replaced by U+FFFD; empty when
// the path has none ("/", "a/..").
std::string file_name_text(const std::filesystem::path& path);

// The whole path as text, invalid UTF-8 replaced by U+FFFD: for showing.
std::string path_text(const std::filesystem::path& path);

// The path as the page and the recent list carry it, so that it comes back
// as the bytes it was opened with: its text when the bytes are UTF-8, else
// a "file://" address with every byte outside ASCII letters, digits and
// "/-._~" percent-encoded. The page only shows a file's name, never this.
std::string path_token(const std::filesystem::path& path);

// The inverse of path_token; any other text is the path it spells.
std::filesystem::path path_of_token(std::string_view token);

} // namespace fennory::app
