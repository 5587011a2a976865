/*
 * Turns command line arguments into paths of existing files and works out where the application
 * keeps its data. collect_launch_paths passes each argument after the program name through
 * launch_arg_filter, which tries it as a file URL first and then as a plain path. Rejected
 * arguments are dropped without a report.
 */
#include "fennory/shell/lib/shell.hpp"

#include <cstdlib>
#include <fennory/text.hpp>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace fennory::shell {

std::optional<fs::path> file_url_to_path(std::string_view text) {
    if (text.size() < 7 || !(text.starts_with("file://") || text.starts_with("FILE://")))
        return std::nullopt;
    std::string_view rest = text.substr(7);
    if (rest.empty()) return std::nullopt;
    // An empty host and "localhost" are accepted; after another host the rest does not begin with
    // a slash and is refused below.
    if (rest.size() >= 9 && rest.starts_with("localhost")) {
        rest.remove_prefix(9);
        if (rest.empty()) return std::nullopt;
    }
    if (!rest.starts_with('/')) return std::nullopt;
    const std::optional<std::string> decoded = fennory::text::percent_decode_strict(rest);
    if (!decoded || !fennory::text::is_valid_utf8(*decoded)) return std::nullopt;
    return fs::path(*decoded);
}

std::optional<fs::path> launch_arg_filter(const fs::path& base, std::string_view argument) {
    if (argument.empty() || argument.front() == '-') return std::nullopt;
    // A URL that is refused is still tried as a plain file name, relative to base.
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
    // A relative or empty value is ignored, and HOME is tried next.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return fs::path(data) / "fennory-write";
    const char* home = std::getenv("HOME");
    if (!home || *home != '/') {
        // The password database stands in for a missing or relative HOME; without an entry there
        // the result is an empty path, which callers must expect.
        const passwd* user = ::getpwuid(::getuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (!home) return {};
    return fs::path(home) / ".local" / "share" / "fennory-write";
}

} // namespace fennory::shell
