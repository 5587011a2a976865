/*
 * Decides which servers the page may connect to, and remembers them across runs. Each address is
 * reduced to a lowercase scheme, host and optional port by one check, which both the stored list
 * and a requested list pass through, so entries compare as plain strings. A request is checked,
 * compared with the current list, put to the user where it adds something, written to disk and
 * only then taken into memory. One mutex keeps changes apart for their whole length, the question
 * included; another guards the list for moments only, so readers never wait for the user.
 */
#include "fennory/shell/assets/page_origins.hpp"

#include "fennory/shell/host/host.hpp"

#include <algorithm>
#include <fennory/app.hpp>
#include <fennory/json.hpp>
#include <fennory/text.hpp>

namespace fennory::shell {
namespace {

constexpr std::string_view file_name = "page-origins.json";

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = text::fold_ascii(c);
    return out;
}

// Letters, digits and inner hyphens, 1 to 63 of them.
bool is_label(std::string_view label) {
    // The emptiness test comes first because front() and back() need at least one character.
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
        return false;
    return std::ranges::all_of(label, [](char c) {
        return text::is_ascii_letter(c) || text::is_ascii_digit(c) || c == '-';
    });
}

// Cuts the name at its dots and tests each piece, so "a..b" and "a.b." fail on an empty label. For
// "a.b" the pieces are "a" from 0 and "b" from 2. At the last piece dot is npos, and substr cuts
// the oversized count down to the end.
bool is_host_name(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    for (std::size_t start = 0;;) {
        const std::size_t dot = host.find('.', start);
        if (!is_label(host.substr(start, dot - start))) return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

// "[" hexadecimal digits, ":" and "." "]": an IPv6 address as an origin writes it.
bool is_ipv6_literal(std::string_view host) {
    if (host.size() < 4 || host.front() != '[' || host.back() != ']') return false;
    const std::string_view inner = host.substr(1, host.size() - 2);
    return inner.find(':') != std::string_view::npos && std::ranges::all_of(inner, [](char c) {
               return text::hex_digit_value(c) >= 0 || c == ':' || c == '.';
           });
}

bool is_port(std::string_view port) {
    // Refusing a leading zero rules out both "0" and "080". At most five digits means stoi sees
    // 99999 at the highest and cannot overflow.
    if (port.empty() || port.size() > 5 || port.front() == '0') return false;
    if (!std::ranges::all_of(port, text::is_ascii_digit)) return false;
    return std::stoi(std::string(port)) <= 65535;
}

bool is_this_computer(std::string_view host) {
    return host == "localhost" || host == "[::1]" ||
           (host.starts_with("127.") &&
            std::ranges::all_of(host, [](char c) { return text::is_ascii_digit(c) || c == '.'; }));
}

} // namespace

std::expected<std::string, std::string> check_page_origin(std::string_view text) {
    const std::string origin = lower(text);
    auto refused = [&](std::string_view why) {
        return std::unexpected("invalid origin " + std::string(text) + ": " + std::string(why));
    };
    const bool https = origin.starts_with("https://");
    if (!https && !origin.starts_with("http://"))
        return refused("expected https://host or https://host:port");
    const std::string_view authority = std::string_view(origin).substr(https ? 8 : 7);
    // An IPv6 address holds colons of its own; the port's comes after "]".
    const std::size_t host_end = authority.starts_with('[') ? authority.find(']') + 1 : 0;
    // For "[::1]:8080" the bracket is at 4, so the search starts at 5 and finds the port's colon
    // there. With no "]" at all, npos + 1 wraps to 0 and the search runs from the start.
    const std::size_t colon = authority.find(':', host_end);
    const std::string_view host = authority.substr(0, colon);
    if (colon != std::string_view::npos && !is_port(authority.substr(colon + 1)))
        return refused("the port must be a number from 1 to 65535");
    if (!is_host_name(host) && !is_ipv6_literal(host))
        return refused("expected https://host or https://host:port, without path or wildcard");
    if (!https && !is_this_computer(host))
        return refused("plain http:// is allowed only for this computer");
    return origin;
}

std::optional<std::string> origin_of_address(std::string_view address) {
    const std::size_t scheme = address.find("://");
    if (scheme == std::string_view::npos) return std::nullopt;
    auto checked = check_page_origin(address.substr(0, address.find_first_of("/?#", scheme + 3)));
    return checked ? std::optional(std::move(*checked)) : std::nullopt;
}

ConfirmDialog consent_question(std::string owner, const std::vector<std::string>& added) {
    std::string servers;
    for (const std::string& origin : added)
        servers += "    " + origin + "\n";
    return {.owner = std::move(owner),
            .title = "Let Fennory Write connect to another server?",
            .text = "The page asks to send data to:\n" + servers +
                    "\nThe AI assistant sends your text to the server its settings name. "
                    "Allow this only if you have just chosen this server in the assistant's "
                    "settings yourself.",
            .accept = "_Allow"};
}

// A read that fails or yields nothing, or text that is no JSON list of strings, leaves the list
// empty. Stored entries are checked like requested ones, and an invalid or repeated one is dropped
// without losing the rest.
PageOrigins::PageOrigins(std::filesystem::path directory) : directory_(std::move(directory)) {
    auto text = app::read_session_file(directory_, file_name);
    if (!text || !*text) return;
    auto stored = json::read_json<std::vector<std::string>>(**text);
    if (!stored) return;
    for (const std::string& origin : *stored)
        if (auto checked = check_page_origin(origin);
            checked && std::ranges::find(origins_, *checked) == origins_.end())
            origins_.push_back(std::move(*checked));
}

// Returns a copy, so the caller can go on using it while set() replaces the list.
std::vector<std::string> PageOrigins::list() const {
    std::lock_guard lock(mutex_);
    return origins_;
}

std::expected<void, std::string> PageOrigins::set(const std::vector<std::string>& origins,
                                                  const Consent& consent) {
    // A change waits for no other: one question at a time, so no script can
    // stack them up and hold the workers that serve the page.
    std::unique_lock change(change_mutex_, std::try_to_lock);
    if (!change.owns_lock())
        return std::unexpected(std::string("another change of the page's connections is waiting"));
    // The page asks for its AI provider's origin alone; a longer list is no
    // request of the page's and gets no question.
    if (origins.size() > max_page_origins)
        return std::unexpected("the page asks for " + std::to_string(origins.size()) +
                               " origins; it may have at most " + std::to_string(max_page_origins));
    // One invalid entry refuses the whole request before anything is asked or stored; a repeated
    // one is merged.
    std::vector<std::string> wanted;
    for (const std::string& origin : origins) {
        auto checked = check_page_origin(origin);
        if (!checked) return std::unexpected(std::move(checked.error()));
        if (std::ranges::find(wanted, *checked) == wanted.end())
            wanted.push_back(std::move(*checked));
    }
    // Stays current until the end of this call, since change_mutex_ keeps other changes out.
    // list() takes mutex_ itself, so it has to be called before that is locked below.
    const std::vector<std::string> now = list();
    std::vector<std::string> added;
    for (const std::string& origin : wanted)
        if (std::ranges::find(now, origin) == now.end()) added.push_back(origin);
    // Only additions need consent. With A stored and A, B wanted, the question names B alone;
    // dropping A or asking for an empty list raises none.
    if (!added.empty() && !consent(added)) {
        std::string names;
        for (const std::string& origin : added)
            names += (names.empty() ? "" : ", ") + origin;
        return std::unexpected("connections to " + names + " were not allowed");
    }
    // The comparison includes order, so the same origins in another order are written again,
    // though without a question.
    if (wanted == now) return {};
    // The file goes first: if writing fails, the list in memory stays as it was and the caller
    // gets the error.
    if (auto written = app::write_session_file(directory_, file_name, json::write_json(wanted));
        !written)
        return std::unexpected(written.error().text());
    std::lock_guard lock(mutex_);
    origins_ = std::move(wanted);
    return {};
}

} // namespace fennory::shell
