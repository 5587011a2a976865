#include "fennory/app/windows/paths.hpp"

#include <fennory/text.hpp>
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

bool ascii_iequal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Replaces every byte sequence that is not UTF-8 by U+FFFD.
std::string lossy_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        std::size_t length = c < 0x80         ? 1
                             : (c >> 5) == 6  ? 2
                             : (c >> 4) == 14 ? 3
                             : (c >> 3) == 30 ? 4
                                              : 0;
        bool valid = length != 0 && i + length <= bytes.size();
        for (std::size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(bytes[i + k]) & 0xC0) == 0x80;
        if (valid && length > 1) {
            // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
            const auto c1 = static_cast<unsigned char>(bytes[i + 1]);
            if (length == 2) valid = c >= 0xC2;
            if (length == 3) valid = !(c == 0xE0 && c1 < 0xA0) && !(c == 0xED && c1 >= 0xA0);
            if (length == 4)
                valid = !(c == 0xF0 && c1 < 0x90) && !(c == 0xF4 && c1 >= 0x90) && c <= 0xF4;
        }
        if (valid) {
            out.append(bytes.substr(i, length));
            i += length;
        } else {
            out.append("\xEF\xBF\xBD");
            ++i;
        }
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
        if (ascii_iequal(extension, wanted)) return true;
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
    return lossy_utf8(name.native());
}

std::string path_text(const fs::path& path) {
    return lossy_utf8(path.native());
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
    std::string bytes;
    for (std::size_t i = byte_address.size(); i < token.size(); ++i) {
        if (token[i] != '%') {
            bytes.push_back(token[i]);
            continue;
        }
        const int high = i + 2 < token.size() ? text::hex_digit_value(token[i + 1]) : -1;
        const int low = high >= 0 ? text::hex_digit_value(token[i + 2]) : -1;
        if (low < 0) return fs::path(token);
        bytes.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    // Only tokens of bytes that are not UTF-8 are written this way.
    if (text::is_valid_utf8(bytes)) return fs::path(token);
    return fs::path(bytes);
}

} // namespace fennory::app
