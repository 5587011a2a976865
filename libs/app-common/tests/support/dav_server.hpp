#pragma once

// A real WebDAV server for the tests: Debian's Apache with mod_dav and
// mod_dav_fs, started on 127.0.0.1 and a free port with a configuration,
// server root and document folder of its own in a temporary folder, and
// one basic-auth user. The folder "forbidden" is refused to everyone; the
// folder "slow" is served at 64 KiB/s, so a transfer can be cut off. Its
// process group is stopped and reaped when the fixture ends, so nothing is
// left running.

#include "temp_dir.hpp"

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace fennory::app::fixtures {

class DavServer {
public:
    static constexpr const char* user = "alice";
    static constexpr const char* password = "wonder land";

    DavServer() = default;
    DavServer(const DavServer&) = delete;
    DavServer& operator=(const DavServer&) = delete;
    ~DavServer() { stop(); }

    // Empty on success, else why the server did not come up.
    std::string start();
    void stop();
    bool running() const { return pid_ > 0; }

    // "http://127.0.0.1:PORT/dav": the served folder is documents().
    std::string base_url() const;
    const std::filesystem::path& documents() const { return documents_; }
    // Gives written files to the server's user (when the test runs as root).
    void hand_over(const std::filesystem::path& path) const;

private:
    std::string launch(const std::string& user_lines);

    TempDir dir_;
    std::filesystem::path documents_;
    int port_ = 0;
    pid_t pid_ = -1;
    bool as_root_ = false;
    unsigned uid_ = 0;
    unsigned gid_ = 0;
};

// A free port on 127.0.0.1 at the moment of asking.
int free_loopback_port();

} // namespace fennory::app::fixtures
