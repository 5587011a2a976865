#pragma once

// The origins besides our own that the page may reach over the network:
// the AI provider the user chose. The page policy's connect-src lists
// exactly these, so no script of the page can reach any other host, this
// computer included. The page sets the list whole from the user's settings
// (an empty one while the assistant is off); dropping origins takes effect
// at once, but an origin that is not on the list yet gets in only when the
// user says yes to it in a question of the desktop's own, which no script
// can answer. Each origin is checked strictly first: "https://" and a host
// with an optional port, or "http://" for this computer only; no path,
// user, wildcard or anything else that could widen or break the policy.
// The list is kept in the per-user data folder, so pages loaded in later
// runs get it too.

#include <expected>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::shell {

struct ConfirmDialog;

// The most origins the page ever asks for at once.
inline constexpr std::size_t max_page_origins = 1;

// The origin in lower case, or the message that refuses it.
[[nodiscard]] std::expected<std::string, std::string> check_page_origin(std::string_view text);

// The origin of an address ("https://relay.example/v1/report" gives
// "https://relay.example"), when it passes the check.
std::optional<std::string> origin_of_address(std::string_view address);

// The question that lets `added` into the list, asked in window `owner`.
ConfirmDialog consent_question(std::string owner, const std::vector<std::string>& added);

class PageOrigins {
public:
    // Reads the stored list; a missing or damaged file gives an empty one,
    // an entry that does not pass the check is dropped.
    explicit PageOrigins(std::filesystem::path directory);

    std::vector<std::string> list() const;

    // Makes `origins` the whole list, or changes nothing when one of them
    // is refused (the message names it), the user does not let in the
    // origins new to the list (`consent` is asked with them, once), or the
    // list cannot be stored. A change while another one waits for the user
    // is refused; list() does not wait for the question.
    using Consent = std::function<bool(const std::vector<std::string>& added)>;
    [[nodiscard]] std::expected<void, std::string> set(const std::vector<std::string>& origins,
                                                       const Consent& consent);

private:
    std::filesystem::path directory_;
    std::mutex change_mutex_;
    mutable std::mutex mutex_;
    std::vector<std::string> origins_;
};

} // namespace fennory::shell
