#include "fennory/app/connectors/webdav_paths.hpp"

#include <algorithm>
#include <fennory/text.hpp>

namespace fennory::app {
namespace {

ConnectorError invalid(std::string message) {
    return ConnectorError{
        .kind = ConnectorErrorKind::invalid, .status = {}, .message = std::move(message)};
}

// The address as a message may show it: a password typed into it
// ("https://user:secret@host") must not reach the page or a log, so the
// whole user-info part becomes "***".
std::string masked_address(std::string_view address) {
    const std::size_t scheme = address.find("://");
    const std::size_t from = scheme == std::string_view::npos ? 0 : scheme + 3;
    const std::size_t end = std::min(address.find_first_of("/?#", from), address.size());
    const std::size_t at = address.substr(0, end).rfind('@');
    if (at == std::string_view::npos || at < from) return std::string(address);
    return std::string(address.substr(0, from)) + "***" + std::string(address.substr(at));
}

} // namespace

std::expected<std::string, ConnectorError> normalize_base_url(std::string_view text,
                                                              bool allow_http) {
    const std::string_view trimmed = text::trim_white_space(text);
    std::string_view rest;
    if (trimmed.starts_with("https://")) {
        rest = trimmed.substr(8);
    } else if (trimmed.starts_with("http://")) {
        if (!allow_http)
            return std::unexpected(
                ConnectorError{.kind = ConnectorErrorKind::insecure,
                               .status = {},
                               .message = "plain http:// is not allowed for this connection"});
        rest = trimmed.substr(7);
    } else {
        return std::unexpected(invalid("not an http(s) URL: " + masked_address(trimmed)));
    }
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.empty() || authority.find('@') != std::string_view::npos ||
        rest.find_first_of("?#") != std::string_view::npos)
        return std::unexpected(invalid("invalid server URL " + masked_address(trimmed)));
    std::string_view address = trimmed;
    while (address.ends_with('/'))
        address.remove_suffix(1);
    return std::string(address);
}

std::string_view url_origin(std::string_view text) {
    const std::size_t scheme = text.find("://");
    const std::size_t from = scheme == std::string_view::npos ? 0 : scheme + 3;
    const std::size_t slash = text.find('/', from);
    return slash == std::string_view::npos ? text : text.substr(0, slash);
}

std::expected<std::string, ConnectorError> normalize_path(std::string_view text) {
    std::string path;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('/', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view segment = text.substr(start, end - start);
        start = end + 1;
        if (segment.empty() || segment == ".") continue;
        if (segment == ".." || segment.find('\0') != std::string_view::npos ||
            segment.find('\\') != std::string_view::npos)
            return std::unexpected(invalid("invalid path " + std::string(text)));
        path.push_back('/');
        path.append(segment);
    }
    if (path.empty()) path = "/";
    return path;
}

std::string encode_segment(std::string_view text) {
    return text::percent_encode(text);
}

std::string encode_path(std::string_view text) {
    std::string out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = text.find('/', start);
        out.append(encode_segment(text.substr(start, slash - start)));
        if (slash == std::string_view::npos) break;
        out.push_back('/');
        start = slash + 1;
    }
    return out;
}

std::expected<WebDavBase, ConnectorError> webdav_base(const ConnectorTarget& target) {
    auto address = normalize_base_url(target.baseUrl, target.allowHttp);
    if (!address) return std::unexpected(std::move(address.error()));
    auto root = normalize_path(target.rootPath);
    if (!root) return std::unexpected(std::move(root.error()));
    WebDavBase base{.address = std::move(*address), .origin = {}, .client_base = {}};
    base.origin = std::string(url_origin(base.address));
    base.client_base = base.address;
    if (*root != "/") base.client_base.append(encode_path(*root));
    return base;
}

std::expected<std::string, ConnectorError> resource_url(const WebDavBase& base,
                                                        std::string_view path, bool collection) {
    auto normalised = normalize_path(path);
    if (!normalised) return std::unexpected(std::move(normalised.error()));
    std::string address = base.client_base;
    address.append(*normalised == "/" ? "/" : encode_path(*normalised));
    if (collection && !address.ends_with('/')) address.push_back('/');
    return address;
}

std::string_view base_path(const WebDavBase& base) {
    return std::string_view(base.client_base).substr(url_origin(base.client_base).size());
}

std::optional<std::string> relative_path_of_href(std::string_view href,
                                                 std::string_view base_path) {
    if (href.find("://") != std::string_view::npos) href.remove_prefix(url_origin(href).size());
    const std::string decoded = text::percent_decode(href);
    std::string base = text::percent_decode(base_path);
    while (base.ends_with('/'))
        base.pop_back();
    if (!decoded.starts_with(base)) return std::nullopt;
    const std::string_view rest = std::string_view(decoded).substr(base.size());
    if (!rest.empty() && !rest.starts_with('/')) return std::nullopt;
    auto path = normalize_path(rest);
    if (!path) return std::nullopt;
    return std::move(*path);
}

bool is_loopback_address(std::string_view address) {
    std::string_view authority = url_origin(address);
    if (const std::size_t scheme = authority.find("://"); scheme != std::string_view::npos)
        authority.remove_prefix(scheme + 3);
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        return close != std::string_view::npos && authority.substr(0, close + 1) == "[::1]";
    }
    const std::string_view host = authority.substr(0, authority.find(':'));
    if (text::equals_ignoring_ascii_case(host, "localhost")) return true;
    // 127.0.0.0/8 written as four decimal parts.
    if (!host.starts_with("127.")) return false;
    int parts = 0;
    std::size_t start = 0;
    while (start <= host.size()) {
        std::size_t end = host.find('.', start);
        if (end == std::string_view::npos) end = host.size();
        const auto part = text::read_decimal_integer<unsigned>(host.substr(start, end - start));
        if (!part || *part > 255 || host.substr(start, end - start).starts_with('+')) return false;
        ++parts;
        start = end + 1;
    }
    return parts == 4;
}

} // namespace fennory::app
