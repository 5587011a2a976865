/*
 * Reads and writes a pair of levels as a two-element JSON array, from streaming text or from a
 * parsed value, and instantiates the JSON reader and writer for blocks. Both readers report a
 * wrong type or length as an error and fill the pair in array order, so a failure on the second
 * element can leave the first already changed.
 */
#include "fennory/model/json/blocks.hpp"

#include "fennory/json/out_of_line.hpp"

namespace fennory::model::block_json {

using Levels = std::pair<std::uint8_t, std::uint8_t>;

json::Status LevelPair::read(json::TextReader& in, Levels& out) {
    const int c = in.peek();
    if (c != '[') return std::unexpected(in.invalid_type_here(expected));
    return json::read_container(in, c, [&]() -> json::Status {
        bool first = true;
        std::uint8_t* levels[] = {&out.first, &out.second};
        for (std::size_t i = 0; i < 2; ++i) {
            auto more = in.next_element(first);
            if (!more) return std::unexpected(std::move(more.error()));
            // The index is also the number of elements read so far, so [3] is reported as length
            // 1.
            if (!*more) return std::unexpected(json::invalid_length(i, expected));
            if (auto result = json::read(in, *levels[i]); !result) return result;
        }
        return {};
    });
}

json::Status LevelPair::read(const json::Value& in, Levels& out) {
    if (in.kind() != json::Kind::array)
        return std::unexpected(json::invalid_type(in.unexpected(), expected));
    const auto items = in.items();
    if (items.size() < 2) return std::unexpected(json::invalid_length(items.size(), expected));
    // The count is tested before any element is read, so a wrong length leaves out unchanged.
    if (items.size() > 2)
        return std::unexpected(json::invalid_length(items.size(), json::elements_in_sequence(2)));
    if (auto result = json::read(items[0], out.first); !result) return result;
    return json::read(items[1], out.second);
}

void LevelPair::write(std::string& out, const Levels& pair) {
    json::ArrayWriter array(out);
    json::write_integer(array.item(), pair.first);
    json::write_integer(array.item(), pair.second);
    array.close();
}

} // namespace fennory::model::block_json

template struct fennory::json::OutOfLineReader<fennory::model::Block>;
template struct fennory::json::OutOfLineWriter<fennory::model::Block>;
