/*
 * Runs a private Apache as a child process on a loopback port and later ends its whole process
 * group. start() prepares folders, the password file and, under root, an unprivileged account;
 * launch() then picks a port, writes the configuration, forks and polls until a connection
 * succeeds or the child exits. pid_ links the steps: it is positive while a child is held, and
 * stop() does nothing otherwise. Failures are returned as text, and an empty string means success.
 */
#include "dav_server.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fennory::app::fixtures {
namespace {

// These are full paths because neither posix_spawn nor execl searches PATH.
constexpr const char* apache = "/usr/sbin/apache2";
constexpr const char* htpasswd = "/usr/bin/htpasswd";
constexpr const char* modules = "/usr/lib/apache2/modules";

// Runs a program quietly and gives its exit status.
int run(std::vector<std::string> args) {
    // The pointers refer to the strings in args, which must therefore stay alive and unchanged
    // until the spawn is done. The null entry ends the list.
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn returns its error number directly and takes the program's path from the first
    // argument.
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A program ended by a signal has no exit status and gives -1, as does one that could not be
    // spawned, so comparing with 0 catches every failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A completed connection is enough to show that someone listens; no request is sent.
bool accepts_connections(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

} // namespace

int free_loopback_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // sin_port stays 0 from the initialisation, which asks the system to choose a free port;
    // getsockname then tells which one it was.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

std::string DavServer::start() {
    namespace fs = std::filesystem;
    if (!fs::exists(apache) || !fs::exists(htpasswd))
        return "apache2 and apache2-utils are needed (scripts/install-deps installs them)";
    const fs::path root = dir_.path();
    documents_ = root / "documents";
    fs::create_directories(documents_ / "forbidden");
    fs::create_directories(documents_ / "slow");
    fs::create_directories(root / "logs");
    fs::create_directories(root / "locks");
    // With -b the password comes from the command line, so nothing is prompted for; -c creates the
    // file and -B selects bcrypt.
    if (run({htpasswd, "-bcB", (root / "users").string(), user, password}) != 0)
        return "htpasswd failed";

    // Apache refuses to serve as root; its workers then run as www-data,
    // which must own what they write.
    as_root_ = ::geteuid() == 0;
    // Stays empty when not running as root, and the configuration then has no User or Group line.
    std::string user_lines;
    if (as_root_) {
        const passwd* account = ::getpwnam("www-data");
        if (account == nullptr) account = ::getpwnam("nobody");
        if (account == nullptr) return "no unprivileged user for apache";
        // The ids are copied out because getpwnam returns storage that a later lookup may
        // overwrite.
        uid_ = account->pw_uid;
        gid_ = account->pw_gid;
        user_lines = "User #" + std::to_string(uid_) + "\nGroup #" + std::to_string(gid_) + "\n";
        // mkdtemp makes the folder accessible to its owner only. The execute bit lets the workers
        // pass through to the folders below without being able to list this one.
        fs::permissions(root,
                        fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        for (const fs::path& owned :
             {documents_, documents_ / "forbidden", documents_ / "slow", root / "locks"})
            hand_over(owned);
    }

    // Another test may take the port between asking and listening: then
    // apache exits and the next port is tried.
    std::string failure;
    // Each attempt asks for a new port inside launch(). Any failure is retried, and the last one's
    // text is returned.
    for (int attempt = 0; attempt < 3; ++attempt) {
        failure = launch(user_lines);
        if (failure.empty()) return failure;
    }
    return failure;
}

std::string DavServer::launch(const std::string& user_lines) {
    const std::filesystem::path root = dir_.path();
    port_ = free_loopback_port();
    const std::string r = root.string();
    std::ofstream config(root / "httpd.conf");
    // The pid file, error log and mutex files all lie in the temporary folder, apart from those of
    // a system Apache. One process with eight threads gives exactly the eight request workers
    // allowed.
    config << "ServerRoot \"" << r << "\"\n"
           << "ServerName 127.0.0.1\n"
           << "Listen 127.0.0.1:" << port_ << "\n"
           << "PidFile " << r << "/httpd.pid\n"
           << "ErrorLog " << r << "/logs/error.log\n"
           << "LogLevel warn\n"
           << "Mutex file:" << r << " default\n"
           << "StartServers 1\nServerLimit 1\nThreadsPerChild 8\nMaxRequestWorkers 8\n";
    // For example, "dav_fs" becomes "LoadModule dav_fs_module
    // /usr/lib/apache2/modules/mod_dav_fs.so".
    for (const char* module : {"mpm_event", "authn_core", "authz_core", "authn_file", "authz_user",
                               "auth_basic", "alias", "dav", "dav_fs", "env", "ratelimit"})
        config << "LoadModule " << module << "_module " << modules << "/mod_" << module << ".so\n";
    // Apache applies the sections of deeper folders after those of their parents, so the refusal
    // for "forbidden" replaces the valid-user rule it would otherwise inherit.
    config << user_lines << "DavLockDB " << r << "/locks/dav\n"
           << "DocumentRoot \"" << documents_.string() << "\"\n"
           << "Alias /dav \"" << documents_.string() << "\"\n"
           << "<Directory \"" << documents_.string() << "\">\n"
           << "  Dav On\n  AuthType Basic\n  AuthName \"fennory tests\"\n"
           << "  AuthUserFile \"" << r << "/users\"\n  Require valid-user\n</Directory>\n"
           << "<Directory \"" << (documents_ / "forbidden").string() << "\">\n"
           << "  Require all denied\n</Directory>\n"
           << "<Directory \"" << (documents_ / "slow").string() << "\">\n"
           << "  SetOutputFilter RATE_LIMIT\n  SetEnv rate-limit 64\n</Directory>\n";
    // Closing writes out the buffered text before the child starts to read the file.
    config.close();

    const pid_t pid = ::fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
        // Its own process group, so stop() reaches every worker.
        ::setpgid(0, 0);
        const std::string conf = (root / "httpd.conf").string();
        ::execl(apache, apache, "-f", conf.c_str(), "-DFOREGROUND", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::setpgid(pid, pid);
    // Parent and child both set the group, since either may run first and stop() needs the group
    // to exist when it signals the negated pid.
    pid_ = pid;
    // 200 rounds of 50 ms allow about ten seconds for startup.
    for (int attempt = 0; attempt < 200; ++attempt) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // The child has been reaped, so its number may be reused; clearing it keeps a later
            // stop() from signalling a stranger.
            pid_ = -1;
            std::ifstream log(root / "logs/error.log");
            return "apache exited: " + std::string(std::istreambuf_iterator<char>(log),
                                                   std::istreambuf_iterator<char>());
        }
        if (accepts_connections(port_)) return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The child is still alive here and has to be ended before start() launches another.
    stop();
    return "apache did not start listening";
}

void DavServer::stop() {
    // This also makes a second call, such as the destructor's, do nothing. Without the guard, a
    // pid_ of 0 would signal the caller's own group and -1 would become process 1.
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGTERM);
    // SIGTERM gets about five seconds, 100 rounds of 50 ms, before the group is killed and waited
    // for.
    for (int attempt = 0; attempt < 100; ++attempt) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // Workers that outlive their parent are ended too.
            ::kill(-pid_, SIGKILL);
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

std::string DavServer::base_url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/dav";
}

void DavServer::hand_over(const std::filesystem::path& path) const {
    // Without root, Apache runs as the test's own user and already owns the files. The ids are set
    // by start(), so call this after it.
    if (as_root_) (void)::chown(path.c_str(), uid_, gid_);
}

} // namespace fennory::app::fixtures
