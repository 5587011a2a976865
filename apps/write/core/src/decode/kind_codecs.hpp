#pragma once

// The reader and the writer of every command kind. Instantiated for all kinds
// at once they need more memory to compile than a build job has, so the kinds
// come in parts, each instantiated in a unit of its own (kind_codecs_<part>.cpp
// includes kind_codecs_part.hpp); write_command.cpp puts the parts together.

#include <algorithm>
#include <array>
#include <cstddef>
#include <fennory/write/write_command.hpp>
#include <span>
#include <string>

namespace fennory::write {

struct KindCodec {
    json::Status (*read)(const json::Value& in, WriteCommand& out) = nullptr;
    // The members after a leading "type", straight from the text.
    json::Status (*read_rest)(json::TextReader& in, WriteCommand& out) = nullptr;
    void (*write)(std::string& out, const WriteCommand& command) = nullptr;
};

// Where each part starts, measured with scripts/compile-memory: the kinds that
// hold blocks, inlines, drawings or other commands cost the most to compile,
// so the parts around them hold fewer kinds. New kinds join the last part.
inline constexpr std::array<std::size_t, 11> part_starts{
    0, 13, 26, 39, 52, 65, 78, 85, 88, 91, write_command_kind_count};
inline constexpr std::size_t kind_parts = part_starts.size() - 1;
static_assert(std::ranges::is_sorted(part_starts) &&
              part_starts[kind_parts - 1] < write_command_kind_count);

// The codecs of the kinds from part_starts[Part] on, by kind index.
template <std::size_t Part>
std::span<const KindCodec> kind_codecs();

} // namespace fennory::write
