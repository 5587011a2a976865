#include "fennory/app/sessions/session_files.hpp"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fennory/text.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace fennory::app {
namespace {

namespace fs = std::filesystem;

SessionError storage(std::string message) {
    return SessionError{SessionError::Storage{std::move(message)}};
}

SessionError system_error(int error) {
    return storage(std::strerror(error));
}

std::expected<void, SessionError> check_name(std::string_view name) {
    if (!is_storage_name(name))
        return std::unexpected(SessionError{SessionError::InvalidName{std::string(name)}});
    return {};
}

// Without a per-user folder a relative or empty path would put the user's
// files into whatever folder the program was started from.
std::expected<void, SessionError> check_directory(const fs::path& directory) {
    if (!directory.is_absolute()) return std::unexpected(storage(std::string(no_data_folder)));
    return {};
}

std::expected<void, SessionError> check_place(const fs::path& directory, std::string_view name) {
    if (auto checked = check_name(name); !checked) return checked;
    return check_directory(directory);
}

// Closes on every path out, so a failed write leaks no descriptor.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now and reports the failure, which may be the first sign that
    // buffered data did not reach the disk.
    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

int write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

} // namespace

bool is_storage_name(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    for (const char c : name) {
        if (!text::is_ascii_letter(c) && !text::is_ascii_digit(c) && c != '-' && c != '.' &&
            c != '_')
            return false;
    }
    return true;
}

bool is_plain_id(std::string_view id) {
    if (id.empty() || id.size() > 64) return false;
    for (const char c : id) {
        if (!text::is_ascii_letter(c) && !text::is_ascii_digit(c) && c != '-' && c != '_')
            return false;
    }
    return true;
}

std::expected<void, SessionError> prepare_session_directory(const fs::path& directory) {
    if (auto checked = check_directory(directory); !checked) return checked;
    std::error_code error;
    fs::create_directories(directory, error);
    if (error) return std::unexpected(storage(error.message()));
    if (::chmod(directory.c_str(), 0700) != 0) return std::unexpected(system_error(errno));
    return {};
}

std::expected<std::optional<std::string>, SessionError> read_session_file(const fs::path& directory,
                                                                          std::string_view name) {
    if (auto checked = check_place(directory, name); !checked)
        return std::unexpected(checked.error());
    const fs::path path = directory / name;
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == ENOENT) return std::optional<std::string>();
        return std::unexpected(system_error(errno));
    }
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(system_error(errno));
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    if (!text::is_valid_utf8(text))
        return std::unexpected(storage("stream did not contain valid UTF-8"));
    return std::optional<std::string>(std::move(text));
}

std::expected<void, SessionError>
write_session_file(const fs::path& directory, std::string_view name, std::string_view bytes) {
    if (auto checked = check_place(directory, name); !checked)
        return std::unexpected(checked.error());
    const fs::path target = directory / name;
    const fs::path temporary = directory / ("." + std::string(name) + ".tmp");
    // A temporary file left by a failed rename, or anything planted under
    // its name, is removed (a link itself, never what it points to), so the
    // exclusive create below writes only a file of our own.
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT)
        return std::unexpected(system_error(errno));
    Descriptor file(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.get() < 0) return std::unexpected(system_error(errno));
    if (const int error = write_all(file.get(), bytes)) return std::unexpected(system_error(error));
    if (::fsync(file.get()) != 0) return std::unexpected(system_error(errno));
    if (const int error = file.close()) return std::unexpected(system_error(error));
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return std::unexpected(system_error(errno));
    // The rename is durable only once the directory is flushed.
    Descriptor folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0 || ::fsync(folder.get()) != 0) return std::unexpected(system_error(errno));
    return {};
}

std::expected<void, SessionError> delete_session_file(const fs::path& directory,
                                                      std::string_view name) {
    if (auto checked = check_place(directory, name); !checked)
        return std::unexpected(checked.error());
    const fs::path path = directory / name;
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return std::unexpected(system_error(errno));
    return {};
}

std::expected<std::vector<std::string>, SessionError>
list_session_files(const fs::path& directory) {
    if (auto checked = check_directory(directory); !checked)
        return std::unexpected(checked.error());
    DIR* const folder = ::opendir(directory.c_str());
    if (folder == nullptr) {
        if (errno == ENOENT) return std::vector<std::string>();
        return std::unexpected(system_error(errno));
    }
    std::vector<std::string> names;
    std::expected<std::vector<std::string>, SessionError> result;
    for (;;) {
        errno = 0;
        const dirent* const entry = ::readdir(folder);
        if (entry == nullptr) {
            if (errno != 0) result = std::unexpected(system_error(errno));
            break;
        }
        const std::string_view name = entry->d_name;
        if (!is_storage_name(name)) continue;
        // lstat, so a link is never taken for the file it points to.
        struct stat status {};
        if (::fstatat(::dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) continue; // removed while listing
            result = std::unexpected(system_error(errno));
            break;
        }
        if (S_ISREG(status.st_mode)) names.emplace_back(name);
    }
    ::closedir(folder);
    if (!result) return result;
    return names;
}

} // namespace fennory::app
