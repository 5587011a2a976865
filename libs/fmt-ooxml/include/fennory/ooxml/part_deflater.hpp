#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace fennory::ooxml {

// A part's bytes as the archive stores them: raw deflate in the archive's
// own settings, with the checksum and size of what was deflated.
struct DeflatedBytes {
    std::vector<std::uint8_t> bytes;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
};

// Deflates a part while it is still being written, on a thread of its own
// once it is long enough to gain from one, so that a long part's
// compression runs beside its writing instead of after it. Pieces go in
// their order; the result is byte for byte that of deflating their whole at
// once. A short part, or one without a thread to be had, is deflated as
// its pieces are appended.
class PartDeflater {
public:
    PartDeflater();
    PartDeflater(const PartDeflater&) = delete;
    PartDeflater& operator=(const PartDeflater&) = delete;
    ~PartDeflater();

    // Takes a copy of `piece`.
    void append(std::span<const std::uint8_t> piece);
    // Bytes appended so far.
    std::uint64_t appended() const;
    // Everything appended, deflated; none when zlib failed. Call once.
    [[nodiscard]] std::optional<DeflatedBytes> finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace fennory::ooxml
