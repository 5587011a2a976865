#pragma once

#include "fennory/ooxml/part_deflater.hpp"

#include <cstddef>
#include <span>
#include <vector>
#include <zlib.h>

namespace fennory::ooxml::detail {

// The archive's own deflate: raw, level 6, the largest memory level, so
// that a part of one chunk or less comes out as the archive would write it.
inline constexpr int deflate_level = 6;

// A longer part is deflated as a run of chunks of this size, each deflated
// on its own but primed with the window of input before it, and ended on a
// byte boundary with an empty stored block, so that the chunks' outputs
// joined in order are one deflate stream. Chunks can then go to several
// threads, and the bytes depend on the part alone, never on how many
// threads there were. Priming keeps nearly all of the compression of one
// stream; each chunk costs a few bytes of flushing.
inline constexpr std::size_t deflate_chunk = std::size_t{256} << 10;
inline constexpr std::size_t deflate_window = std::size_t{1} << MAX_WBITS;

// The input worth a thread of its own: deflating it takes some
// milliseconds, against the tenth of one that starting and joining a
// thread costs. Less is deflated by the thread that has it.
inline constexpr std::size_t thread_share = std::size_t{128} << 10;

// A deflate stream reused from chunk to chunk.
class ChunkDeflate {
public:
    ChunkDeflate();
    ChunkDeflate(const ChunkDeflate&) = delete;
    ChunkDeflate& operator=(const ChunkDeflate&) = delete;
    ~ChunkDeflate();

    // Deflates `chunk` after the input `window` held just before it (empty
    // for a first chunk) and appends the result to `out`; `last` ends the
    // stream. False when zlib failed.
    bool add(std::span<const std::uint8_t> window, std::span<const std::uint8_t> chunk, bool last,
             DeflatedBytes& out);

private:
    z_stream stream_{};
    bool ok_ = false;
    std::vector<std::uint8_t> scratch_; // room for the largest output a chunk can have
};

// `data` deflated on the calling thread, chunk after chunk: the bytes a
// PartDeflater gives for it.
[[nodiscard]] std::optional<DeflatedBytes> deflate_part(std::span<const std::uint8_t> data);

} // namespace fennory::ooxml::detail
