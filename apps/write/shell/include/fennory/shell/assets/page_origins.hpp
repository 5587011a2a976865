#pragma once

// The origins besides our own that the page may reach over the network:
// the AI providers the user configured. The page policy's connect-src
// lists exactly these, so no script of the page can reach any other host,
// this computer included. Each origin is checked strictly before it is let
// into the policy: "https://" and a host with an optional port, or
// "http://" for this computer only; no path, user, wildcard or anything
// else that could widen or break the policy. The list is kept in the
// per-user data folder, so pages loaded in later runs get it too.

#include <expected>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::shell {

// The origin in lower case, or the message that refuses it.
[[nodiscard]] std::expected<std::string, std::string> check_page_origin(std::string_view text);

// The origin of an address ("https://relay.example/v1/report" gives
// "https://relay.example"), when it passes the check.
std::optional<std::string> origin_of_address(std::string_view address);

class PageOrigins {
public:
    // Reads the stored list; a missing or damaged file gives an empty one,
    // an entry that does not pass the check is dropped.
    explicit PageOrigins(std::filesystem::path directory);

    std::vector<std::string> list() const;

    // Adds every origin, or none when one of them is refused (the message
    // names it) or the list cannot be stored.
    [[nodiscard]] std::expected<void, std::string> allow(const std::vector<std::string>& origins);

private:
    std::filesystem::path directory_;
    mutable std::mutex mutex_;
    std::vector<std::string> origins_;
};

} // namespace fennory::shell
