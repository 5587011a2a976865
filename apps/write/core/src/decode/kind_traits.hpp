#pragma once

// What the apply pipeline knows of a command kind besides its payload:
// what it copies before the command runs, so that a refused command can be
// put back, and which repairs may follow it. Each kind declares its traits
// as `kind_traits` beside its member table (found like `json_record`, by
// the kind's tag); all_kinds.hpp refuses to compile when a kind has none,
// so a new kind cannot silently skip a repair.

#include <cstdint>

namespace fennory::write {

// The nodes a command copies before it runs, besides whole parts.
enum class Copies : std::uint8_t {
    // Every story and part (media only when asked).
    everything,
    nothing,
    // The paragraph `block`; the sections only when it lies in a header or
    // footer story.
    text,
    // The paragraphs the command names, whose properties it changes.
    paragraphs,
    // The top-level body blocks holding the tables or cells it names.
    top_blocks,
    // The top-level block of the paragraph `block`, and the order of the
    // body when the paragraph is one of its blocks.
    split,
    // As split, with the block before it.
    join,
    // The top-level blocks holding the blocks it names (`ids`, or the
    // `parent` it inserts into), and the order of the body when it takes
    // out or puts in blocks of the body itself.
    blocks,
    // What its members copy.
    members,
};

// The document-wide parts a command copies whole, as a set.
enum class Part : std::uint16_t {
    none = 0,
    styles = 1 << 0,
    numbering = 1 << 1,
    sections = 1 << 2,
    notes = 1 << 3,
    comments = 1 << 4,
    properties = 1 << 5,
    settings = 1 << 6,
    separators = 1 << 7,
    media = 1 << 8,
};

constexpr Part operator|(Part a, Part b) {
    return static_cast<Part>(static_cast<std::uint16_t>(a) | static_cast<std::uint16_t>(b));
}

constexpr bool holds(Part set, Part part) {
    return (static_cast<std::uint16_t>(set) & static_cast<std::uint16_t>(part)) != 0;
}

struct SnapshotScope {
    Copies copies = Copies::everything;
    Part parts = Part::none;
};

// Whether comment and bookmark marks need repairing after the command.
enum class Anchors : std::uint8_t {
    // It moves no mark.
    stay,
    // It may move or remove marks.
    move,
    // It may also add marks.
    add,
    // It may move marks, and adds those its payload's content holds.
    carried,
};

struct KindTraits {
    SnapshotScope snapshot{};
    // Whether the cached list labels are computed again after it.
    bool list_labels = false;
    Anchors anchors = Anchors::stay;
};

} // namespace fennory::write
