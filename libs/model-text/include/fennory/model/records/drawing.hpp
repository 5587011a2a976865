#pragma once

// Drawings: shapes, text boxes, groups, picture members and canvases, their
// constructors and the walks over drawing trees.

#include "fennory/model/records/blocks.hpp"
#include "fennory/model/records/graphics.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::model {

enum class DrawingKind : std::uint8_t { shape, textBox, group, picture, canvas };
enum class AutofitMode : std::uint8_t { none, resize };

// A default-made body is the empty text-box body: no blocks, the default
// insets, top alignment, no autofit, wrapping on.
struct DrawingText {
    BlockList blocks{};
    Insets insets{.top = 45720, .bottom = 45720, .left = 91440, .right = 91440};
    VAlignPos verticalAlign = VAlignPos::top;
    AutofitMode autofit = AutofitMode::none;
    bool wrap = true;

    bool operator==(const DrawingText&) const = default;
};

struct DrawingPicture {
    std::uint32_t media = 0;
    PictureFormat format{};

    bool operator==(const DrawingPicture&) const = default;
};

// Place in a chain of linked text boxes.
struct TextChain {
    std::uint32_t id = 0;
    std::uint32_t seq = 0;

    bool operator==(const TextChain&) const = default;
};

struct Drawing {
    std::uint64_t id = 0;
    DrawingKind kind = DrawingKind::shape;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::optional<Anchor> anchor{};
    std::optional<std::string> name{};
    std::optional<std::string> alt{};
    // Clockwise, degrees.
    double rotation = 0.0;
    bool flipH = false;
    bool flipV = false;
    std::string preset{};
    // Adjust values by guide name, in name order.
    std::map<std::string, std::int64_t, std::less<>> adjust;
    // XML text of a custom geometry element; drawn as the bounding box.
    std::optional<std::string> customGeometry{};
    ShapeFill fill = NoFill{};
    ShapeLine line{};
    std::optional<Color> textColor{};
    std::optional<DrawingText> text{};
    std::optional<TextChain> chain{};
    // Members of a group or canvas, in drawing order.
    std::vector<Drawing> children{};
    // Offset of a member from its group's edges, already scaled.
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::optional<DrawingPicture> picture{};
    std::optional<Hyperlink> link{};
    bool decorative = false;
    bool hidden = false;

    bool operator==(const Drawing&) const = default;
};

inline bool TableCell::operator==(const TableCell&) const = default;

// Solid accent1 fill, accent1 outline darkened by half at 12700 EMU, light1
// text colour.
Drawing new_shape_drawing(std::uint64_t id, std::string preset, std::int64_t width,
                          std::int64_t height);
// A "rect" with white fill, a black 9525 EMU outline and the given blocks as
// its body with the default insets.
Drawing new_text_box_drawing(std::uint64_t id, std::int64_t width, std::int64_t height,
                             BlockList blocks);
Drawing new_group_drawing(std::uint64_t id, std::int64_t width, std::int64_t height,
                          std::vector<Drawing> children);
Drawing new_canvas_drawing(std::uint64_t id, std::int64_t width, std::int64_t height,
                           std::vector<Drawing> children);

// The drawing, then each member's whole tree in order (depth first, each
// drawing before its members).
std::vector<const Drawing*> collect_drawing_tree(const Drawing& drawing);

// Applies the visitor to every drawing of the tree in the order of
// collect_drawing_tree. The visitor may change the drawing it is given,
// including its members, before they are visited.
template <class Visitor>
void visit_drawing_tree(Drawing& drawing, Visitor&& visit) {
    std::vector<Drawing*> pending{&drawing};
    while (!pending.empty()) {
        Drawing* current = pending.back();
        pending.pop_back();
        visit(*current);
        for (auto child = current->children.rbegin(); child != current->children.rend(); ++child)
            pending.push_back(&*child);
    }
}

// Every drawing inline of the paragraphs of `blocks` and of their table
// cells (at any depth) with its whole tree; text boxes are not entered.
void visit_drawings_in(BlockList& blocks, const std::function<void(Drawing&)>& visit);

// Gives `kind` to every note reference whose id is in `ids`, in the
// paragraphs, table cells and text boxes of drawings that stand directly in
// a paragraph (group members are not entered).
void set_note_ref_kinds(BlockList& blocks, std::span<const std::uint32_t> ids, NoteKind kind);

// Paragraphs whose style is exactly `from` get `to`, searched like
// set_note_ref_kinds.
void rename_paragraph_style(BlockList& blocks, std::string_view from, std::string_view to);

} // namespace fennory::model
