/*
 * Builds drawings with their starting look and walks or edits what stands inside block lists. The
 * constructors start from one shared base and then add fill, line, text or children. The functions
 * that work on blocks differ in reach: the drawing visitor skips text boxes while walking and
 * hands each drawing it finds to the tree visit, whereas note references and style names are
 * changed inside text boxes too.
 */
#include "fennory/model/records/drawing.hpp"

#include "fennory/model/walk/walk.hpp"

#include <algorithm>
#include <utility>

namespace fennory::model {
namespace {

Drawing base_drawing(std::uint64_t id, DrawingKind kind, std::string preset, std::int64_t width,
                     std::int64_t height) {
    Drawing drawing;
    drawing.id = id;
    drawing.kind = kind;
    drawing.width = width;
    drawing.height = height;
    drawing.preset = std::move(preset);
    return drawing;
}

Color theme(ThemeColorSlot slot, double tint) {
    ThemeColor color;
    color.slot = slot;
    color.tint = tint;
    return color;
}

ShapeLine solid_line(Color color, std::int64_t width) {
    ShapeLine line;
    line.fill = SolidFill{color};
    line.width = width;
    return line;
}

// Applies `change` to every paragraph of the blocks, their table cells and
// the text boxes of drawings standing directly in a paragraph.
template <class Change>
void change_paragraphs_and_text_boxes(BlockList& blocks, Change change) {
    walk_blocks(blocks, TextBoxes::enter, [&](Block& block) {
        if (auto* paragraph = std::get_if<Paragraph>(&block)) change(*paragraph);
        return true;
    });
}

} // namespace

// The match is exact, letter case included. Several names fold into one style, so "sysDashDotDot"
// and "dashDot" both give dashDot, and an unknown name falls back to dash rather than solid.
DashStyle dash_style_from_preset_name(std::string_view name) {
    static constexpr std::pair<std::string_view, DashStyle> presets[] = {
        {"solid", DashStyle::solid},
        {"dot", DashStyle::dot},
        {"sysDot", DashStyle::dot},
        {"sysDash", DashStyle::squareDot},
        {"dash", DashStyle::dash},
        {"dashDot", DashStyle::dashDot},
        {"sysDashDot", DashStyle::dashDot},
        {"sysDashDotDot", DashStyle::dashDot},
        {"lgDash", DashStyle::longDash},
        {"lgDashDot", DashStyle::longDashDot},
        {"lgDashDotDot", DashStyle::longDashDot},
    };
    for (const auto& [preset, style] : presets)
        if (preset == name) return style;
    return DashStyle::dash;
}

bool picture_format_is_default(const PictureFormat& format) {
    return format == PictureFormat{};
}

// Fill and outline share one accent slot, so both follow the theme; the tint of -0.5 is what sets
// the outline apart from the fill.
Drawing new_shape_drawing(std::uint64_t id, std::string preset, std::int64_t width,
                          std::int64_t height) {
    Drawing drawing = base_drawing(id, DrawingKind::shape, std::move(preset), width, height);
    drawing.fill = SolidFill{theme(ThemeColorSlot::accent1, 0.0)};
    drawing.line = solid_line(theme(ThemeColorSlot::accent1, -0.5), 12700);
    drawing.textColor = theme(ThemeColorSlot::light1, 0.0);
    return drawing;
}

Drawing new_text_box_drawing(std::uint64_t id, std::int64_t width, std::int64_t height,
                             BlockList blocks) {
    Drawing drawing = base_drawing(id, DrawingKind::textBox, "rect", width, height);
    drawing.fill = SolidFill{Rgb{0xFF, 0xFF, 0xFF}};
    drawing.line = solid_line(Rgb{0, 0, 0}, 9525);
    // The text body has to exist before its blocks can be assigned.
    drawing.text.emplace();
    drawing.text->blocks = std::move(blocks);
    return drawing;
}

Drawing new_group_drawing(std::uint64_t id, std::int64_t width, std::int64_t height,
                          std::vector<Drawing> children) {
    Drawing drawing = base_drawing(id, DrawingKind::group, "rect", width, height);
    drawing.children = std::move(children);
    return drawing;
}

Drawing new_canvas_drawing(std::uint64_t id, std::int64_t width, std::int64_t height,
                           std::vector<Drawing> children) {
    Drawing drawing = base_drawing(id, DrawingKind::canvas, "rect", width, height);
    drawing.children = std::move(children);
    return drawing;
}

// Lists the drawing and its descendants, parent before children, with an explicit stack instead of
// recursion. The pointers aim into `drawing`, so its children must not be added, removed or moved
// while the list is in use.
std::vector<const Drawing*> collect_drawing_tree(const Drawing& drawing) {
    std::vector<const Drawing*> tree;
    std::vector<const Drawing*> pending{&drawing};
    while (!pending.empty()) {
        const Drawing* current = pending.back();
        pending.pop_back();
        tree.push_back(current);
        // Children are pushed last first because the stack is popped from its end. A group with
        // children A and B, where A holds A1, yields the group, A, A1, B.
        for (auto child = current->children.rbegin(); child != current->children.rend(); ++child)
            pending.push_back(&*child);
    }
    return tree;
}

void visit_drawings_in(BlockList& blocks, const std::function<void(Drawing&)>& visit) {
    walk_blocks(blocks, TextBoxes::skip, [&](Block& block) {
        if (auto* paragraph = std::get_if<Paragraph>(&block))
            for (auto& item : paragraph->inlines)
                if (auto* drawing = std::get_if<Box<Drawing>>(&item))
                    visit_drawing_tree(**drawing, visit);
        return true;
    });
}

void set_note_ref_kinds(BlockList& blocks, std::span<const std::uint32_t> ids, NoteKind kind) {
    // The ids come in the caller's order while binary_search needs sorted input, so a copy is
    // sorted once before the walk.
    std::vector<std::uint32_t> sorted(ids.begin(), ids.end());
    std::ranges::sort(sorted);
    change_paragraphs_and_text_boxes(blocks, [&](Paragraph& paragraph) {
        for (auto& item : paragraph.inlines)
            if (auto* ref = std::get_if<NoteRef>(&item);
                ref != nullptr && std::ranges::binary_search(sorted, ref->id))
                ref->kind = kind;
    });
}

// Only paragraphs whose style equals `from` exactly are changed; those given another style keep
// it.
void rename_paragraph_style(BlockList& blocks, std::string_view from, std::string_view to) {
    change_paragraphs_and_text_boxes(blocks, [&](Paragraph& paragraph) {
        if (paragraph.props.style == from) paragraph.props.style = std::string(to);
    });
}

} // namespace fennory::model
