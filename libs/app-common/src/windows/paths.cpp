#include "fennory/app/windows/paths.hpp"

#include <fennory/text.hpp>
#include <optional>
#include <system_error>
#include <vector>

namespace fennory::app {
namespace {

namespace fs = std::filesystem;

// Components without empty names (a trailing separator) and without "."
// after the first component.
std::vector<fs::path> components(const fs::path& path) {
    std::vector<fs::path> out;
    for (const fs::path& part : path) {
        if (part.empty()) continue;
        if (part == "." && !out.empty()) continue;
        out.push_back(part);
    }
    return out;
}

} // namespace

bool same_path(const fs::path& a, const fs::path& b) {
    if (a.has_root_directory() != b.has_root_directory()) return false;
    return components(a) == components(b);
}

bool same_file(const fs::path& a, const fs::path& b) {
    if (same_path(a, b)) return true;
    std::error_code error;
    const fs::path ca = fs::canonical(a, error);
    if (error) return false;
    const fs::path cb = fs::canonical(b, error);
    if (error) return false;
    return same_path(ca, cb);
}

std::string_view extension_of(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name == "..") return {};
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

bool has_extension_in(std::string_view path, std::initializer_list<std::string_view> extensions) {
    const std::string_view extension = extension_of(path);
    if (extension.empty()) return false;
    for (std::string_view wanted : extensions)
        if (text::equals_ignoring_ascii_case(extension, wanted)) return true;
    return false;
}

bool is_supported_document(std::string_view path) {
    return has_extension_in(path, {"docx", "dotx"});
}

std::string file_name_text(const fs::path& path) {
    const std::vector<fs::path> parts = components(path);
    if (parts.empty()) return {};
    const fs::path& name = parts.back();
    if (name == ".." || name == "." || name == path.root_path()) return {};
    return text::utf8_lossy(name.native());
}

std::string path_text(const fs::path& path) {
    return text::utf8_lossy(path.native());
}

namespace {
constexpr std::string_view byte_address = "file://";
}

std::string path_token(const fs::path& path) {
    const std::string& bytes = path.native();
    if (text::is_valid_utf8(bytes)) return bytes;
    return std::string(byte_address) + text::percent_encode(bytes, "/");
}

fs::path path_of_token(std::string_view token) {
    if (!token.starts_with(byte_address)) return fs::path(token);
    const std::optional<std::string> bytes =
        text::percent_decode_strict(token.substr(byte_address.size()));
    if (!bytes) return fs::path(token);
    // Only tokens of bytes that are not UTF-8 are written this way.
    if (text::is_valid_utf8(*bytes)) return fs::path(token);
    return fs::path(*bytes);
}

} // namespace fennory::app
