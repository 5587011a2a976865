#include "fennory/shell/lib/shell.hpp"

#include <cstdlib>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace fennory::shell {
namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool valid_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80         ? 1
                              : (c >> 5) == 6  ? 2
                              : (c >> 4) == 14 ? 3
                              : (c >> 3) == 30 ? 4
                                               : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        const auto c1 = n > 1 ? static_cast<unsigned char>(s[i + 1]) : 0;
        if ((n == 2 && c < 0xC2) || (n == 3 && c == 0xE0 && c1 < 0xA0) ||
            (n == 3 && c == 0xED && c1 >= 0xA0) || (n == 4 && c == 0xF0 && c1 < 0x90) ||
            (n == 4 && (c > 0xF4 || (c == 0xF4 && c1 >= 0x90))))
            return false;
        i += n;
    }
    return true;
}

} // namespace

std::optional<fs::path> file_url_to_path(std::string_view text) {
    if (text.size() < 7 || !(text.starts_with("file://") || text.starts_with("FILE://")))
        return std::nullopt;
    std::string_view rest = text.substr(7);
    if (rest.empty()) return std::nullopt;
    if (rest.size() >= 9 && rest.starts_with("localhost")) {
        rest.remove_prefix(9);
        if (rest.empty()) return std::nullopt;
    }
    if (!rest.starts_with('/')) return std::nullopt;
    std::string decoded;
    decoded.reserve(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            decoded.push_back(rest[i]);
            continue;
        }
        const int high = i + 1 < rest.size() ? hex_digit(rest[i + 1]) : -1;
        const int low = i + 2 < rest.size() ? hex_digit(rest[i + 2]) : -1;
        if (high < 0 || low < 0) return std::nullopt;
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    if (!valid_utf8(decoded)) return std::nullopt;
    return fs::path(decoded);
}

std::optional<fs::path> launch_arg_filter(const fs::path& base, std::string_view argument) {
    if (argument.empty() || argument.front() == '-') return std::nullopt;
    fs::path path = file_url_to_path(argument).value_or(fs::path(argument));
    if (!path.is_absolute()) path = base / path;
    std::error_code error;
    const auto status = fs::status(path, error);
    if (error || !fs::exists(status) || fs::is_directory(status)) return std::nullopt;
    return path;
}

std::vector<fs::path> collect_launch_paths(const std::vector<std::string>& args,
                                           const fs::path& base) {
    std::vector<fs::path> paths;
    for (std::size_t i = 1; i < args.size(); ++i)
        if (auto path = launch_arg_filter(base, args[i])) paths.push_back(std::move(*path));
    return paths;
}

bool has_smoke_switch(const std::vector<std::string>& args) {
    for (std::size_t i = 1; i < args.size(); ++i)
        if (args[i] == "--smoke") return true;
    return false;
}

fs::path default_data_directory() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return fs::path(data) / "fennory-write";
    const char* home = std::getenv("HOME");
    if (!home || *home != '/') {
        const passwd* user = ::getpwuid(::getuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (!home) return {};
    return fs::path(home) / ".local" / "share" / "fennory-write";
}

} // namespace fennory::shell
