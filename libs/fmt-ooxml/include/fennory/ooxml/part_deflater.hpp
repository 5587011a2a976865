#pragma once

#include <cstddef>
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

// Deflates a part while it is still being written. The part is cut into
// chunks of a fixed size that go to threads of a pool grown to the work as
// the writing runs, so that a long part's compression is mostly done when
// its writing is, instead of one thread still deflating long after. The
// bytes depend on the part alone, never on how it was cut into pieces or
// on how many threads there were, and are the ones write_package gives for
// a part it deflates itself. A part of one chunk starts no thread.
class PartDeflater {
public:
    // With at most `threads` threads beside the appending one; by default
    // one fewer than the machine has cores.
    explicit PartDeflater(std::size_t threads = machine_threads());
    PartDeflater(const PartDeflater&) = delete;
    PartDeflater& operator=(const PartDeflater&) = delete;
    ~PartDeflater();

    static std::size_t machine_threads();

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
