#include "fennory/model/json/sections.hpp"

#include <limits>

namespace fennory::model {

json::Status ColumnsCompat::read(json::TextReader& in, Columns& out) {
    // Both forms are tried on the whole value, so it is buffered first; a
    // syntax fault or the depth limit is reported as it is.
    auto buffered = json::BufferedJson::parse(in);
    if (!buffered) return std::unexpected(std::move(buffered.error()));
    if (auto result = read(buffered->root(), out); !result)
        return std::unexpected(in.positioned(std::move(result.error())));
    return {};
}

json::Status ColumnsCompat::read(const json::Value& in, Columns& out) {
    if (in.kind() == json::Kind::unsigned_integer) {
        const std::uint64_t count = in.as_unsigned();
        if (count <= std::numeric_limits<std::uint8_t>::max()) {
            out = columns_from_count(static_cast<std::uint8_t>(count));
            return {};
        }
    }
    Columns columns;
    if (!json::read(in, columns))
        return std::unexpected(json::Error{std::string(untagged_text), std::nullopt});
    out = std::move(columns);
    return {};
}

} // namespace fennory::model
