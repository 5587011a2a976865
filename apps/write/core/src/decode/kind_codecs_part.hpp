/*
 * Builds the tables of functions that read and write WriteCommand alternatives by index.
 * kind_codecs works out the range of a part, codecs_from fills an array for it, and each entry
 * points at the three functions instantiated for one kind.
 */
#pragma once

// The definitions behind kind_codecs.hpp, for the units that instantiate
// one part each.

#include "decode/all_kinds.hpp"
#include "decode/kind_codecs.hpp"

#include <array>
#include <utility>

namespace fennory::write {

template <std::size_t I>
json::Status read_kind(const json::Value& in, WriteCommand& out) {
    static constexpr json::RecordNaming naming{"struct variant", "WriteCommand",
                                               json::record_table<KindAt<I>>.name, true};
    // emplace destroys what out held before reading starts, so a failed read does not leave the
    // old command in place.
    return json::read_record(in, out.emplace<I>(), naming);
}

template <std::size_t I>
json::Status read_kind_rest(json::TextReader& in, WriteCommand& out) {
    return json::read_tagged_rest(in, out.emplace<I>(), "type");
}

template <std::size_t I>
void write_kind(std::string& out, const WriteCommand& command) {
    const std::size_t start = out.size();
    // std::get throws std::bad_variant_access when the command holds another kind, so the codec
    // must be picked by the command's own index.
    json::write(out, std::get<I>(command));
    // The record's object gets the tag as its first member.
    std::string tag = "\"type\":";
    json::write_string(tag, json::record_table<KindAt<I>>.name);
    // An empty record adds {}, two characters, and needs no comma. {"a":1} adds seven, so the tag
    // gets one and the result is {"type":"x","a":1}. Counting from start keeps text already in out
    // from mattering.
    if (out.size() - start > 2) tag.push_back(',');
    out.insert(start + 1, tag);
}

template <std::size_t First, std::size_t... I>
constexpr auto codecs_from(std::index_sequence<I...>) {
    return std::array<KindCodec, sizeof...(I)>{
        KindCodec{&read_kind<First + I>, &read_kind_rest<First + I>, &write_kind<First + I>}...};
}

template <std::size_t Part>
std::span<const KindCodec> kind_codecs() {
    constexpr std::size_t first = part_starts[Part];
    constexpr std::size_t count = part_starts[Part + 1] - first;
    // Static storage keeps the returned span valid after the call. For Part 6, first is 78 and
    // count is 85 - 78 = 7, so the array holds kinds 78 to 84 and entry 0 serves kind 78.
    static constexpr auto codecs = codecs_from<first>(std::make_index_sequence<count>{});
    return codecs;
}

} // namespace fennory::write
