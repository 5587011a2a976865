#pragma once

#include "fennory/ooxml/part_deflater.hpp"

#include <cstddef>
#include <zlib.h>

namespace fennory::ooxml::detail {

// The archive's own deflate: raw, level 6, the largest memory level, so
// that an entry deflated here comes out as the archive would write it.
inline constexpr int deflate_level = 6;

// The input worth a thread of its own: deflating it takes some
// milliseconds, against the tenth of one that starting and joining a
// thread costs. Less is deflated by the thread that has it.
inline constexpr std::size_t thread_share = std::size_t{128} << 10;

// One raw deflate stream fed in pieces. Its output does not depend on how
// the input is cut: zlib decides nothing until it holds a full match's
// worth of input beyond the point it is at.
class Deflate {
public:
    Deflate();
    Deflate(const Deflate&) = delete;
    Deflate& operator=(const Deflate&) = delete;
    ~Deflate();

    // Deflates `piece`; `last` ends the stream. False once zlib has failed.
    bool add(std::span<const std::uint8_t> piece, bool last);
    // The stream so far; whole once a last piece went in.
    DeflatedBytes take() { return std::move(out_); }

private:
    z_stream stream_{};
    DeflatedBytes out_;
    bool ok_ = false;
};

} // namespace fennory::ooxml::detail
