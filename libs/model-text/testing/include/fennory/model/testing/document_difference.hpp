#pragma once

// Where two documents part, for the message of a failed comparison: their
// JSON forms around the first byte that differs.

#include <cstddef>
#include <fennory/model.hpp>
#include <string>

namespace fennory::model::fixtures {

inline std::string first_json_difference(const Document& a, const Document& b) {
    std::string left;
    std::string right;
    write_document_json(a, left);
    write_document_json(b, right);
    std::size_t at = 0;
    while (at < left.size() && at < right.size() && left[at] == right[at])
        ++at;
    const std::size_t from = at > 80 ? at - 80 : 0;
    return "before: ..." + left.substr(from, 200) + "\n after: ..." + right.substr(from, 200);
}

} // namespace fennory::model::fixtures
