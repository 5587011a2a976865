#include "impl.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fennory/core.hpp>
#include <fennory/text.hpp>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace fennory::shell {
namespace {

CommandError io_error(int error) {
    return {CommandError::Io{std::strerror(error)}};
}

// Writes the whole buffer, resuming writes the system interrupts.
bool write_all(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

std::expected<std::vector<std::uint8_t>, CommandError> decode_base64(std::string_view text) {
    auto bytes = core::base64_decode(text);
    if (!bytes)
        return std::unexpected(
            CommandError{CommandError::Base64{core::display_base64_error(bytes.error())}});
    return std::move(*bytes);
}

std::expected<FileForPage, CommandError> read_opened_file(const fs::path& path) {
    // Plain reads, so that a failure (a folder, a device error) reports the
    // system's own description rather than escaping as an exception.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::unexpected(io_error(errno));
    // The stamp of what is read, taken before it: a change during the read
    // counts as a change since.
    const auto stamp = file_stamp(fd);
    if (!stamp) {
        const int error = errno;
        ::close(fd);
        return std::unexpected(io_error(error));
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            return std::unexpected(io_error(error));
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    ::close(fd);
    return FileForPage{.file = {.path = app::path_token(path),
                                .name = app::file_name_text(path),
                                .bytesBase64 = core::base64_encode(bytes)},
                       .stamp = *stamp};
}

SavedFile saved_file_info(const fs::path& path) {
    return {.path = app::path_token(path), .name = app::file_name_text(path)};
}

std::expected<fs::path, CommandError> dialog_result_path(const std::string& answer) {
    if (!answer.starts_with("file:") && answer.find("://") == std::string::npos)
        return fs::path(answer);
    if (auto path = file_url_to_path(answer)) return *path;
    return std::unexpected(CommandError{CommandError::NonFilePath{}});
}

FileDialog build_file_dialog(const std::string& owner, const std::optional<DialogText>& dialog) {
    return {.owner = owner,
            .title = dialog ? dialog->title : std::nullopt,
            .filter_name = dialog && dialog->filterName ? *dialog->filterName : "Word document",
            .extensions = {"docx", "dotx"},
            .file_name = {},
            .folder = std::nullopt};
}

namespace {

// A link is followed to the file it finally names, so that the save
// replaces that file's content and the link stays a link.
[[nodiscard]] std::expected<fs::path, CommandError> link_target(const fs::path& path) {
    constexpr int max_links = 40; // the system's own limit on a chain of links
    fs::path current = path;
    for (int followed = 0; followed <= max_links; ++followed) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error))) return current;
        const fs::path next = fs::read_symlink(current, error);
        if (error) return std::unexpected(io_error(error.value()));
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return std::unexpected(io_error(ELOOP));
}

// Our temporaries carry a mark no other program's do, so that what a save
// cut short can be told from a user's ".A.docx.backup" or from rsync's
// ".A.docx.Xy12Ab" while it writes.
constexpr std::string_view temporary_mark = ".~fennory-";

// "." + the name + the mark before the six characters mkstemp fills in,
// with the name cut short where the whole would pass the folder's limit on
// a name's length.
std::string temporary_prefix(const fs::path& folder, const std::string& name) {
    constexpr std::size_t added = 1 + temporary_mark.size() + 6;
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const std::size_t most =
        limit > static_cast<long>(added) ? static_cast<std::size_t>(limit) : std::size_t{255};
    return "." + name.substr(0, most - added) + std::string(temporary_mark);
}

// When this process started, near enough: a temporary last written before
// it is no save under way, of another window of ours or of another program
// still writing it.
const timespec process_start = [] {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}();

bool before_process_start(const timespec& time) {
    return time.tv_sec < process_start.tv_sec ||
           (time.tv_sec == process_start.tv_sec && time.tv_nsec < process_start.tv_nsec);
}

// Removes what saves that were cut short (the program killed, the machine
// off) left beside the document: files of our own pattern and mark, ours,
// last written before this process started.
void remove_stale_temporaries(const fs::path& folder, const std::string& prefix) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() != prefix.size() + 6 || !name.starts_with(prefix) ||
            !std::ranges::all_of(name.substr(prefix.size()), [](char c) {
                return text::is_ascii_letter(c) || text::is_ascii_digit(c);
            }))
            continue;
        struct stat st {};
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid() || !before_process_start(st.st_mtim))
            continue;
        ::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(dir);
}

} // namespace

std::expected<void, CommandError> write_file_atomically(const fs::path& path,
                                                        std::span<const std::uint8_t> bytes) {
    auto resolved = link_target(path);
    if (!resolved) return std::unexpected(resolved.error());
    const fs::path& target = *resolved;
    // A file the user may not write is refused as the system refuses its
    // writing, though the folder would allow replacing it. Root may write
    // anything, so a file that allows nobody to write it is refused in its
    // own right: it was made read-only on purpose.
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        return std::unexpected(io_error(errno));
    if (replacing && (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return std::unexpected(io_error(EACCES));
    // The temporary file lives beside the target so the rename stays on one
    // file system; until the rename the old file is untouched.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string prefix = temporary_prefix(folder, target.filename().native());
    std::string temp = (folder / (prefix + "XXXXXX")).native();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return std::unexpected(io_error(errno));
    // Keep the permissions of a file that is replaced; new files get the usual 0666 & ~umask.
    if (replacing) {
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    const bool written = write_all(fd, bytes) && ::fsync(fd) == 0;
    const int write_error = errno;
    if (::close(fd) != 0 || !written) {
        const int error = written ? errno : write_error;
        ::unlink(temp.c_str());
        return std::unexpected(io_error(error));
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return std::unexpected(io_error(error));
    }
    // The rename is durable once the folder's entry is on disk.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    remove_stale_temporaries(folder, prefix);
    return {};
}

std::expected<std::vector<app::RecentEntry>, app::SessionError>
Shell::Impl::remember_opened_file(const fs::path& path) {
    return app::remember_recent_file(shell.sessions_, path);
}

std::expected<std::optional<OpenedFile>, CommandError>
Shell::Impl::open_file_dialog(const std::string& label, const std::shared_ptr<DocumentEntry>& entry,
                              const std::optional<DialogText>& dialog) {
    auto answer = shell.host_.open_dialog(build_file_dialog(label, dialog));
    if (!answer) return std::optional<OpenedFile>{};
    auto path = dialog_result_path(*answer);
    if (!path) return std::unexpected(path.error());
    if (!open_for_command(label, *path)) return std::optional<OpenedFile>{};
    auto read = read_opened_file(*path);
    if (!read) return std::unexpected(read.error());
    (void)remember_opened_file(*path);
    entry->set_pending_path(*path, read->stamp);
    return std::optional<OpenedFile>(std::move(read->file));
}

std::optional<std::string> Shell::Impl::window_with_file(const std::string& label,
                                                         const fs::path& path) {
    for (const auto& [other, file] : shell.docs_.files_of_other_windows(label))
        if (app::same_file(file, path)) return other;
    return std::nullopt;
}

std::expected<std::optional<SavedFile>, CommandError>
Shell::Impl::save_file(const std::string& label, const std::shared_ptr<DocumentEntry>& entry,
                       const std::string& suggested_name, const std::string& bytes_base64,
                       bool save_as, bool overwrite, const std::optional<DialogText>& dialog) {
    std::optional<fs::path> target;
    const PathState paths = entry->path_state();
    const bool direct = !save_as && paths.current;
    if (direct) {
        target = paths.current;
    } else {
        FileDialog spec = build_file_dialog(label, dialog);
        spec.file_name = suggested_name;
        if (paths.current && paths.current->has_parent_path())
            spec.folder = paths.current->parent_path();
        auto answer = shell.host_.save_dialog(spec);
        if (!answer) return std::optional<SavedFile>{};
        auto path = dialog_result_path(*answer);
        if (!path) return std::unexpected(path.error());
        target = std::move(*path);
    }
    auto bytes = decode_base64(bytes_base64);
    if (!bytes) return std::unexpected(bytes.error());
    // Two windows on one file would each overwrite the other's text: the
    // file stays the window's that has it. The window's own file, changed
    // by someone else since it was read or written, is replaced only when
    // the user said so.
    if (!direct) {
        if (auto other = window_with_file(label, *target)) {
            auto title = shell.on_main([&] { return shell.host_.title(*other); });
            return std::unexpected(
                CommandError{CommandError::OpenElsewhere{.name = app::file_name_text(*target),
                                                         .window = *other,
                                                         .title = title.value_or("")}});
        }
    } else if (!overwrite && paths.current_stamp) {
        if (const auto now = file_stamp(*target); now && *now != *paths.current_stamp)
            return std::unexpected(CommandError{CommandError::ChangedOnDisk{}});
    }
    if (auto written = write_file_atomically(*target, *bytes); !written)
        return std::unexpected(written.error());
    entry->set_current_path(*target, file_stamp(*target));
    SavedFile saved = saved_file_info(*target);
    (void)remember_opened_file(*target);
    return std::optional<SavedFile>(std::move(saved));
}

std::expected<std::optional<OpenedFile>, CommandError>
Shell::Impl::recent_open(const std::string& label, const std::shared_ptr<DocumentEntry>& entry,
                         const std::string& token) {
    const fs::path path = app::path_of_token(token);
    auto on_list = [&]() -> std::expected<void, CommandError> {
        auto list = app::recent_list(shell.sessions_);
        if (!list) return std::unexpected(CommandError{CommandError::Session{list.error().text()}});
        for (const app::RecentEntry& recent : *list)
            if (recent.path && *recent.path == token) return {};
        return std::unexpected(CommandError{CommandError::NotRecent{token}});
    };
    if (auto listed = on_list(); !listed) return std::unexpected(listed.error());
    std::error_code error;
    if (fs::exists(path, error) && !open_for_command(label, path))
        return std::optional<OpenedFile>{};
    if (auto listed = on_list(); !listed) return std::unexpected(listed.error());
    auto read = read_opened_file(path);
    if (!read) {
        if (!fs::exists(path, error)) {
            if (auto forgot = app::forget_recent_file(shell.sessions_, token); !forgot)
                return std::unexpected(CommandError{CommandError::Session{forgot.error().text()}});
        }
        return std::unexpected(read.error());
    }
    if (auto remembered = remember_opened_file(path); !remembered)
        return std::unexpected(CommandError{CommandError::Session{remembered.error().text()}});
    entry->set_pending_path(path, read->stamp);
    return std::optional<OpenedFile>(std::move(read->file));
}

std::expected<LaunchResult, CommandError>
Shell::Impl::take_launch_documents(bool open, bool in_core,
                                   const std::shared_ptr<DocumentEntry>& entry) {
    DocumentEntry::Drained drained = entry->drain_launch_queue(open);
    // The window's own documents first; a file that failed to open for a
    // window of its own is handed over only to be reported, whatever `open`.
    if (!drained.to_open) drained.to_open = entry->take_failed_open();
    std::optional<ReadAhead> ahead;
    {
        std::lock_guard lock(read_ahead_mutex);
        ahead.swap(read_ahead);
    }
    if (ahead && (!drained.to_open || ahead->path != *drained.to_open)) ahead.reset();
    std::optional<OpenedAhead> opened;
    if (drained.to_open) {
        std::lock_guard lock(opened_ahead_mutex);
        const std::string token = app::path_token(*drained.to_open);
        auto at = std::ranges::find_if(opened_ahead, [&](const OpenedAhead& open) {
            return open.entry.lock() == entry && open.file.file.path == token;
        });
        if (at != opened_ahead.end()) {
            opened = std::move(*at);
            opened_ahead.erase(at);
        }
    }
    for (const fs::path& path : drained.not_opened)
        (void)remember_opened_file(path);
    LaunchResult result;
    if (drained.to_open) {
        std::expected<FileForPage, CommandError> read = opened ? std::move(opened->file)
                                                        : ahead
                                                            ? ahead->file.get()
                                                            : read_opened_file(*drained.to_open);
        if (!read) return std::unexpected(read.error());
        // What was read ahead was remembered as it was read; the file opened
        // still comes first among the recent ones.
        if (!(ahead || opened) || !drained.not_opened.empty())
            (void)remember_opened_file(*drained.to_open);
        // A file opened ahead is the window's already; a page that opens it
        // itself binds it again.
        if (opened && in_core) {
            result.opened = std::move(opened->reply);
        } else {
            entry->set_pending_path(*drained.to_open, read->stamp);
        }
        result.file = std::move(read->file);
        if (in_core && !result.opened) result.opened = open_in_core(entry, *result.file);
    }
    for (const fs::path& path : drained.not_opened)
        result.notOpened.push_back(app::file_name_text(path));
    for (const fs::path& path : drained.unsupported)
        result.unsupported.push_back(app::file_name_text(path));
    return result;
}

std::optional<std::string> Shell::Impl::open_in_core(const std::shared_ptr<DocumentEntry>& entry,
                                                     const OpenedFile& file) {
    std::string request = json::write_json(
        OpenRequest{.type = "openDocx", .bytesBase64 = file.bytesBase64, .name = file.name});
    auto done = std::make_shared<std::promise<std::string>>();
    std::shared_future<std::string> reply = done->get_future().share();
    pool.spawn([this, entry, done, request = std::move(request)] {
        done->set_value(run_in_session(*entry, request));
    });
    if (reply.wait_for(quick_open) == std::future_status::ready) return reply.get();
    // The page then opens the file under the application's notice, and is
    // answered by this open once it ends.
    std::lock_guard lock(early_open_mutex);
    early_opens.push_back(EarlyOpen{.entry = entry,
                                    .bytesBase64 = file.bytesBase64,
                                    .name = file.name,
                                    .reply = std::move(reply)});
    return std::nullopt;
}

void Shell::Impl::read_launch_document_ahead() {
    const auto entry = shell.docs_.find_entry(std::string(app::main_label));
    const auto path = entry ? entry->first_pending_supported() : std::nullopt;
    if (!path) return;
    auto reading = std::make_shared<std::promise<std::expected<FileForPage, CommandError>>>();
    {
        std::lock_guard lock(read_ahead_mutex);
        read_ahead = ReadAhead{.path = *path, .file = reading->get_future().share()};
    }
    pool.spawn([this, reading, path = *path] {
        auto file = read_opened_file(path);
        if (file) (void)remember_opened_file(path);
        reading->set_value(std::move(file));
    });
}

std::string pdf_file_name(std::string_view suggested) {
    std::string name(text::trim_white_space(suggested));
    for (char& c : name)
        if (c == '/' || c == '\\') c = '_';
    if (name.empty()) name = "document";
    return text::ends_with_ignoring_ascii_case(name, ".pdf") ? name : name + ".pdf";
}

std::string plain_number(double value) {
    // The shortest round-trip digits, without exponent and without ".0".
    char buffer[64];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        if (std::strtod(buffer, nullptr) == value) break;
    }
    std::string text = buffer;
    if (text.find('e') == std::string::npos) return text;
    std::snprintf(buffer, sizeof buffer, "%.17f", value);
    text = buffer;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

std::expected<Paper, CommandError> check_paper(const Paper& paper) {
    auto fits = [](double mm) { return std::isfinite(mm) && mm > 1 && mm <= 5000; };
    if (fits(paper.widthMm) && fits(paper.heightMm)) return paper;
    return std::unexpected(
        CommandError{CommandError::Message{"invalid paper size " + plain_number(paper.widthMm) +
                                           " \xC3\x97 " + plain_number(paper.heightMm) + " mm"}});
}

} // namespace fennory::shell
