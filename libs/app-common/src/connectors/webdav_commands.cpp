/*
 * Carries out the file operations of a connection as WebDAV requests. Each command gets its client
 * from shared_http_client, turns the path into an address with resource_url, and sends the request
 * through send_request, returning the first error it meets. Listing and stat share propfind, whose
 * XML reply is read by parse_multistatus and entries_from_responses. Writing falls back on the
 * same stat when the reply carries no entity tag. Commands that need no reply body end in simple.
 */
#include "fennory/app/connectors/connector_commands.hpp"
#include "fennory/app/connectors/webdav_listing.hpp"
#include "webdav_client.hpp"

#include <fennory/core.hpp>
#include <fennory/text.hpp>

namespace fennory::app {
namespace {

// The five properties asked for are the ones MultistatusWalk picks out of the reply; a new one has
// to be added in both places.
constexpr std::string_view propfind_body =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:displayname/><d:resourcetype/>"
    "<d:getcontentlength/><d:getlastmodified/><d:getetag/></d:prop></d:propfind>";

// Depth "0" asks about the resource alone, "1" about the resource and its direct children. The
// result is still raw: hrefs are not yet turned into paths, and the resource itself is among the
// responses.
std::expected<std::vector<DavResponse>, ConnectorError>
propfind(const WebDavClient& client, std::string address, std::string_view depth) {
    HttpRequest request = build_request(client, "PROPFIND", std::move(address));
    request.headers = {{"Depth", std::string(depth)},
                       {"Content-Type", "application/xml; charset=utf-8"}};
    request.body = std::string(propfind_body);
    // Listings have a limit of their own, apart from the one for documents; a longer reply comes
    // back from send_request as an invalid error.
    request.body_limit = client.settings.max_listing_size;
    auto reply = send_request(client, request, "PROPFIND");
    if (!reply) return std::unexpected(std::move(reply.error()));
    return parse_multistatus(text::utf8_lossy(reply->body));
}

// Also used by connector_write after a save, so it takes a client that is already set up and does
// not fetch one.
std::expected<ConnectorEntry, ConnectorError> propfind_stat(const WebDavClient& client,
                                                            std::string_view path) {
    auto normalised = normalize_path(path);
    if (!normalised) return std::unexpected(std::move(normalised.error()));
    auto address = resource_url(client.base, *normalised, false);
    if (!address) return std::unexpected(std::move(address.error()));
    auto responses = propfind(client, std::move(*address), "0");
    if (!responses) return std::unexpected(std::move(responses.error()));
    // No self path is given here: at depth 0 the resource itself is the entry wanted, while
    // connector_list has it filtered out.
    auto entries = entries_from_responses(*responses, base_path(client.base), std::nullopt);
    // Reached when the request succeeded but no href in the reply lies under the base path. A 404
    // from the server has already returned above, with its status set; this error has none.
    if (entries.empty())
        return std::unexpected(ConnectorError{.kind = ConnectorErrorKind::notFound,
                                              .status = {},
                                              .message = *normalised + " not found"});
    return std::move(entries.front());
}

// A request without a body whose reply only has to succeed.
std::expected<void, ConnectorError> simple(const WebDavClient& client, HttpRequest request) {
    // The method doubles as the prefix of the error message, for example "DELETE failed: HTTP
    // 403".
    const std::string method = request.method;
    auto reply = send_request(client, request, method);
    if (!reply) return std::unexpected(std::move(reply.error()));
    return {};
}

} // namespace

std::expected<std::vector<ConnectorEntry>, ConnectorError>
connector_list(ConnectorState& state, const ConnectorTarget& target, std::string_view path) {
    auto client = shared_http_client(state, target);
    if (!client) return std::unexpected(std::move(client.error()));
    auto normalised = normalize_path(path);
    if (!normalised) return std::unexpected(std::move(normalised.error()));
    auto address = resource_url(client->base, *normalised, true);
    if (!address) return std::unexpected(std::move(address.error()));
    auto responses = propfind(*client, std::move(*address), "1");
    if (!responses) return std::unexpected(std::move(responses.error()));
    // A depth 1 reply describes the folder as well as its children. Passing the folder's
    // normalised path drops that one entry: for "/docs", a response for "/docs" goes and one for
    // "/docs/a.txt" stays. An empty folder gives an empty list, not an error.
    return entries_from_responses(*responses, base_path(client->base), *normalised);
}

std::expected<ConnectorEntry, ConnectorError>
connector_stat(ConnectorState& state, const ConnectorTarget& target, std::string_view path) {
    auto client = shared_http_client(state, target);
    if (!client) return std::unexpected(std::move(client.error()));
    return propfind_stat(*client, path);
}

// The body travels as base64, so any bytes survive in a string. The etag belongs to exactly these
// bytes and can be handed to connector_write as ifMatch to refuse the save if the file has changed
// since.
std::expected<ConnectorReadResult, ConnectorError>
connector_read(ConnectorState& state, const ConnectorTarget& target, std::string_view path) {
    auto client = shared_http_client(state, target);
    if (!client) return std::unexpected(std::move(client.error()));
    auto address = resource_url(client->base, path, false);
    if (!address) return std::unexpected(std::move(address.error()));
    HttpRequest request = build_request(*client, "GET", std::move(*address));
    // The limit has to be set before sending, as exchange is what reports a body that is too
    // large.
    request.body_limit = client->settings.max_document_size;
    auto reply = send_request(*client, request, "GET");
    if (!reply) return std::unexpected(std::move(reply.error()));
    const auto& body = reply->body;
    return ConnectorReadResult{
        .bytesBase64 = core::base64_encode(
            std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size())),
        .etag = response_header(*reply, "etag")};
}

// Without ifMatch or ifNoneMatch the PUT is unconditional and replaces whatever is there. With one
// of them, a server that finds the condition unmet answers 412, which arrives as a conflict. A
// successful result may hold no tag: the file was saved, but its new tag is unknown.
std::expected<std::optional<std::string>, ConnectorError>
connector_write(ConnectorState& state, const ConnectorTarget& target, std::string_view path,
                std::string_view bytesBase64, const std::optional<std::string>& ifMatch,
                std::optional<bool> ifNoneMatch) {
    // The data and the tag are checked before a client is fetched, so bad input fails without
    // anything being sent.
    auto bytes = core::base64_decode(bytesBase64);
    if (!bytes)
        return std::unexpected(ConnectorError{
            .kind = ConnectorErrorKind::invalid,
            .status = {},
            .message = "invalid base64: " + core::display_base64_error(bytes.error())});
    // A line break in the tag would start a header of the page's choosing.
    if (ifMatch && !is_header_value(*ifMatch))
        return std::unexpected(ConnectorError{.kind = ConnectorErrorKind::invalid,
                                              .status = {},
                                              .message = "invalid entity tag " + *ifMatch});
    auto client = shared_http_client(state, target);
    if (!client) return std::unexpected(std::move(client.error()));
    auto address = resource_url(client->base, path, false);
    if (!address) return std::unexpected(std::move(address.error()));
    HttpRequest request = build_request(*client, "PUT", std::move(*address));
    request.headers = {{"Content-Type", "application/octet-stream"}};
    if (ifMatch) request.headers.push_back({"If-Match", *ifMatch});
    // The star matches any existing version, so the PUT goes through only where no file exists
    // yet. A missing flag counts as false and sends no header.
    if (ifNoneMatch.value_or(false)) request.headers.push_back({"If-None-Match", "*"});
    request.body = std::string(bytes->begin(), bytes->end());
    auto reply = send_request(*client, request, "PUT");
    if (!reply) return std::unexpected(std::move(reply.error()));
    if (auto tag = response_header(*reply, "etag")) return tag;
    // Servers that leave the tag out of the reply (Apache's mod_dav among
    // them) are asked for it, so the next save can still detect a change
    // made meanwhile; the write itself has succeeded either way.
    auto written = propfind_stat(*client, path);
    // An error from this lookup is dropped on purpose: returning it would make a completed save
    // look failed and invite a second one.
    return written ? std::move(written->etag) : std::nullopt;
}

std::expected<void, ConnectorError>
connector_mkdir(ConnectorState& state, const ConnectorTarget& target, std::string_view path) {
    auto client = shared_http_client(state, target);
    if (!client) return std::unexpected(std::move(client.error()));
    auto address = resource_url(client->base, path, true);
    if (!address) return std::unexpected(std::move(address.error()));
    auto made = simple(*client, build_request(*client, "MKCOL", std::move(*address)));
    // MKCOL on an address that is already taken is answered with 405, which status_error would
    // leave as a plain http error. It is turned into a conflict here; other failures pass through
    // unchanged.
    if (!made && made.error().status == 405)
        return std::unexpected(
            ConnectorError{.kind = ConnectorErrorKind::conflict,
                           .status = 405,
                           .message = "a file or folder with this name already exists"});
    return made;
}

std::expected<void, ConnectorError>
connector_delete(ConnectorState& state, const ConnectorTarget& target, std::string_view path) {
    auto client = shared_http_client(state, target);
    if (!client) return std::unexpected(std::move(client.error()));
    auto normalised = normalize_path(path);
    if (!normalised) return std::unexpected(std::move(normalised.error()));
    // The comparison uses the normalised path, so other spellings that normalize_path reduces to
    // "/" are caught too. It must stay ahead of the request, since DELETE on a folder removes all
    // it contains.
    if (*normalised == "/")
        return std::unexpected(ConnectorError{.kind = ConnectorErrorKind::invalid,
                                              .status = {},
                                              .message = "the root folder cannot be deleted"});
    auto address = resource_url(client->base, *normalised, false);
    if (!address) return std::unexpected(std::move(address.error()));
    return simple(*client, build_request(*client, "DELETE", std::move(*address)));
}

// Both paths are resolved against the same base, so a move stays within one connection. The source
// is the request's address, and the destination travels in a header.
std::expected<void, ConnectorError> connector_rename(ConnectorState& state,
                                                     const ConnectorTarget& target,
                                                     std::string_view from, std::string_view to,
                                                     std::optional<bool> overwrite) {
    auto client = shared_http_client(state, target);
    if (!client) return std::unexpected(std::move(client.error()));
    auto source = resource_url(client->base, from, false);
    if (!source) return std::unexpected(std::move(source.error()));
    auto destination = resource_url(client->base, to, false);
    if (!destination) return std::unexpected(std::move(destination.error()));
    HttpRequest request = build_request(*client, "MOVE", std::move(*source));
    // Overwrite is sent in both cases because a server takes a missing header as "T". With "F" an
    // existing destination gives 412, which the caller sees as a conflict.
    request.headers = {{"Destination", std::move(*destination)},
                       {"Overwrite", overwrite.value_or(false) ? "T" : "F"}};
    return simple(*client, std::move(request));
}

} // namespace fennory::app
