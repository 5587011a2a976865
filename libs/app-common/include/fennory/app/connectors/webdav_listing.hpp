#pragma once

// Reading WebDAV multistatus replies. Tolerant by design, since servers
// differ: any namespace prefix is read, unknown elements are ignored, and
// what cannot be placed (an href outside the root, an unreadable length or
// date) is dropped. Only XML that is not well-formed fails. The reply goes
// through our own XML reader, which never reads a DTD, so no entity of the
// server's can expand or fetch anything.

#include "fennory/app/connectors/connector_error.hpp"
#include "fennory/app/connectors/connector_records.hpp"

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::app {

struct DavResponse {
    std::string href;
    std::optional<std::string> display_name;
    bool collection = false;
    std::optional<double> size;
    std::optional<std::string> last_modified;
    std::optional<std::string> etag;
    bool operator==(const DavResponse&) const = default;
};

// Of several successful propstats the first one that has a property wins.
[[nodiscard]] std::expected<std::vector<DavResponse>, ConnectorError>
parse_multistatus(std::string_view reply);

// The entries in reply order; `self_path` (the listed folder) is left out.
[[nodiscard]] std::vector<ConnectorEntry>
entries_from_responses(const std::vector<DavResponse>& responses, std::string_view base_path,
                       const std::optional<std::string>& self_path);

// The IMF-fixdate of HTTP, also without the weekday and with "UTC" or
// "+0000" for "GMT"; days and times past their end roll over.
[[nodiscard]] std::optional<double> parse_http_date(std::string_view text);

} // namespace fennory::app
