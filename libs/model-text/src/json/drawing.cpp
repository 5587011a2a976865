/*
 * Reads and writes the adjust values of a drawing as a JSON object that maps names to integers,
 * and instantiates the templates that read and write a whole Drawing. The two readers accept the
 * same shape, one straight from a text stream and the other from an already parsed value. Both add
 * to the map they are given without clearing it, and stop at the first error.
 */
#include "fennory/model/json/drawing.hpp"

#include "fennory/json/out_of_line.hpp"

namespace fennory::model::drawing_json {

json::Status AdjustValues::read(json::TextReader& in, AdjustMap& out) {
    const int c = in.peek();
    if (c != '{') return std::unexpected(in.invalid_type_here("a map"));
    return json::read_container(in, c, [&]() -> json::Status {
        bool first = true;
        for (;;) {
            std::string_view key;
            auto more = in.next_key(first, key);
            if (!more) return std::unexpected(std::move(more.error()));
            if (!*more) return {};
            // The view lives only until the next read.
            std::string name(key);
            if (auto colon = in.read_colon(); !colon) return colon;
            std::int64_t value = 0;
            if (auto result = json::read(in, value); !result) return result;
            // A repeated name keeps its last value, so {"a":1,"a":2} ends with a = 2. Entries
            // stored before a later failure stay in the map.
            out.insert_or_assign(std::move(name), value);
        }
    });
}

json::Status AdjustValues::read(const json::Value& in, AdjustMap& out) {
    if (in.kind() != json::Kind::object)
        return std::unexpected(json::invalid_type(in.unexpected(), "a map"));
    for (const json::Member& member : in.members()) {
        std::int64_t value = 0;
        if (auto result = json::read(member.value, value); !result) return result;
        out.insert_or_assign(std::string(member.key), value);
    }
    return {};
}

void AdjustValues::write(std::string& out, const AdjustMap& values) {
    json::ObjectWriter object(out);
    for (const auto& [name, value] : values)
        json::write_integer(object.key(name), value);
    object.close();
}

} // namespace fennory::model::drawing_json

template struct fennory::json::OutOfLineReader<fennory::model::Drawing>;
template struct fennory::json::OutOfLineWriter<fennory::model::Drawing>;
