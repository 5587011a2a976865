#pragma once

// Drawings: shapes, text boxes, groups, pictures and canvases, named by
// their paragraph and offset. Sizes are EMU, stored unchanged.

#include <cstdint>
#include <fennory/model.hpp>
#include <fennory/write/commands/block.hpp>
#include <optional>
#include <string>
#include <vector>

namespace fennory::write {

struct InsertDrawing {
    std::uint64_t block = 0;
    std::uint32_t offset = 0;
    model::DrawingKind kind = model::DrawingKind::shape;
    // A preset shape name.
    std::string preset{};
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::optional<model::Anchor> anchor{};
    std::optional<std::string> text{};

    bool operator==(const InsertDrawing&) const = default;
};

// The drawing replaces the one there whole, its text box content included.
struct SetDrawingProps {
    std::uint64_t block = 0;
    std::uint32_t offset = 0;
    model::Box<model::Drawing> drawing{};

    bool operator==(const SetDrawingProps&) const = default;
};

// The text box's content; no blocks empties it.
struct SetDrawingText {
    std::uint64_t block = 0;
    std::uint32_t offset = 0;
    std::optional<std::vector<NewBlock>> blocks{};

    bool operator==(const SetDrawingText&) const = default;
};

} // namespace fennory::write
