// Shapes, text boxes, groups and drawing canvases.
//
// A text box's content is a story of its own: the outer paragraph's open
// fields and pending marks are set aside while it is read. Drawings inside
// a text box are removed (the model keeps pictures only there).

#include "codecs/drawingml.hpp"
#include "reader/read_context.hpp"

#include <cmath>
#include <fennory/text/decimal.hpp>
#include <fennory/text/white_space.hpp>
#include <limits>
#include <utility>

namespace fennory::docx {

namespace {

// Builds model drawings from shapes, pictures, groups, diagrams and canvases. The entry points for
// groups, diagrams and canvases create the outer drawing and read its frame, which gives the size
// that read_group scales groups and diagrams to. read_group works out how the members' coordinates
// map into that size and passes each child to read_group_member, which calls read_shape or goes
// back into read_group for a nested group. Ids come from the shared context in reading order, so
// moving a take_id call changes the ids of what follows. The context's depth is raised around each
// nested read and must be lowered again on every path.
std::optional<std::int64_t> read_integer(const ooxml::XmlElement& element, std::string_view name,
                                         bool trimmed) {
    auto text = ooxml::xml_attribute(element, name);
    if (!text) return std::nullopt;
    const auto value =
        text::read_decimal_integer<std::int64_t>(trimmed ? text::trim_white_space(*text) : *text);
    if (!value) return std::nullopt;
    // Bounded here, before the callers turn offsets and sizes into doubles and scale them.
    return clamp_emu(*value);
}

// Takes null, so a lookup that found no element can be passed straight in. A missing and an empty
// attribute both give none.
std::optional<std::string> non_empty_attribute(const ooxml::XmlElement* element,
                                               std::string_view name) {
    if (element == nullptr) return std::nullopt;
    const auto text = ooxml::xml_attribute(*element, name);
    if (!text || text->empty()) return std::nullopt;
    return std::string(*text);
}

// DrawingML text, as a diagram's shapes hold it: a paragraph of each a:p
// with its alignment, and its runs' text with their size, weight, slant and
// solid colour.
void read_drawingml_text(ReadContext& context, const ooxml::XmlElement& body,
                         model::BlockList& blocks) {
    for (const auto& node : body.children) {
        const auto* p = node.element();
        if (p == nullptr || p->name != "p") continue;
        model::Paragraph paragraph;
        // Each a:p takes an id and becomes a paragraph even without text, so blank lines are kept.
        paragraph.id = context.take_id();
        if (const auto* props = first_child(*p, "pPr")) {
            const auto align = ooxml::xml_attribute(*props, "algn");
            // Any other value, or none, leaves the alignment unset.
            if (align == "ctr")
                paragraph.props.alignment = model::ParagraphAlignment::center;
            else if (align == "r")
                paragraph.props.alignment = model::ParagraphAlignment::right;
            else if (align == "just")
                paragraph.props.alignment = model::ParagraphAlignment::justify;
        }
        for (const auto& child : p->children) {
            const auto* run = child.element();
            if (run == nullptr) continue;
            if (run->name == "br") {
                paragraph.inlines.emplace_back(model::BreakKind::line);
                continue;
            }
            // A text field is read like a run: its current text is kept as plain text and the
            // field itself is lost.
            if (run->name != "r" && run->name != "fld") continue;
            const auto* t = first_child(*run, "t");
            if (t == nullptr) continue;
            model::Run out;
            out.text = ooxml::xml_text(*t);
            if (out.text.empty()) continue;
            if (const auto* props = first_child(*run, "rPr")) {
                // Hundredths of a point, as the model keeps sizes, to the format's 4,000 points.
                if (const auto size = read_integer(*props, "sz", true); size && *size > 0)
                    out.props.size =
                        static_cast<std::uint32_t>(std::min<std::int64_t>(*size, 400'000));
                out.props.bold = on_off_attribute(*props, "b");
                out.props.italic = on_off_attribute(*props, "i");
                // Only a solid fill can become a text colour; with any other fill the colour stays
                // unset.
                if (const auto fill = read_fill(*props))
                    if (const auto* solid = std::get_if<model::SolidFill>(&*fill))
                        out.props.color = solid->color;
            }
            paragraph.inlines.emplace_back(std::move(out));
        }
        blocks.emplace_back(std::move(paragraph));
    }
}

void read_text_body(ReadContext& context, const ooxml::XmlElement& shape, model::Drawing& drawing) {
    const auto* drawn = first_child(shape, "txBody");
    // DrawingML text holds its bodyPr inside txBody; otherwise it is a direct child of the shape.
    const auto* body = first_child(drawn != nullptr ? *drawn : shape, "bodyPr");
    const auto* box = first_child(shape, "txbx");
    const auto* linked = first_child(shape, "linkedTxbx");
    const auto* content = box != nullptr ? first_child(*box, "txbxContent") : nullptr;
    // A box with its own content names its chain by id alone and leaves the sequence at the
    // model's default.
    if (box != nullptr)
        if (const auto id = unsigned_attribute(*box, "id"))
            drawing.chain = model::TextChain{.id = *id};
    // A linked box shows text that stands in another box, so it needs both the id and its place in
    // the sequence; with either missing no chain is set here.
    if (linked != nullptr) {
        const auto id = unsigned_attribute(*linked, "id");
        const auto seq = unsigned_attribute(*linked, "seq");
        if (id && seq) drawing.chain = model::TextChain{.id = *id, .seq = *seq};
    }
    // A shape with no text element leaves `drawing.text` unset. A text box goes on regardless and
    // ends up with at least an empty paragraph.
    if (linked == nullptr && content == nullptr && drawn == nullptr &&
        drawing.kind != model::DrawingKind::textBox)
        return;
    model::DrawingText text;
    if (content != nullptr) {
        // Set aside because the box is a separate story within a paragraph that is still being
        // read. An outer field in its instruction would otherwise swallow the box's text, and the
        // outer marks would land in the box's paragraphs.
        auto fields = std::move(context.open_fields);
        auto marks = std::move(context.pending_marks);
        context.open_fields.clear();
        context.pending_marks.clear();
        ++context.depth;
        // The former value is put back afterwards, not false, so a box inside another box does not
        // end the outer one's state early.
        const bool outer = std::exchange(context.in_text_box, true);
        read_blocks(context, *content, text.blocks);
        // Must run before the outer marks are restored, since it places whatever marks are still
        // waiting at the end of this story.
        end_story(context, text.blocks);
        context.in_text_box = outer;
        --context.depth;
        context.open_fields = std::move(fields);
        context.pending_marks = std::move(marks);
    } else if (drawn != nullptr) {
        read_drawingml_text(context, *drawn, text.blocks);
    }
    // Linked boxes and DrawingML text do not pass through end_story, so this is where they get a
    // closing paragraph. A linked box without content gets a single empty one.
    end_with_paragraph(context, text.blocks);
    if (body != nullptr) {
        const auto inset = [&](std::string_view name, std::int64_t fallback) {
            // A missing or unreadable inset takes the fallback and a negative one becomes 0. With
            // only lIns="0" given, the left inset is 0, the right 91440, and the top and bottom
            // 45720.
            return std::max<std::int64_t>(read_integer(*body, name, false).value_or(fallback), 0);
        };
        text.insets = {.top = inset("tIns", 45720),
                       .bottom = inset("bIns", 45720),
                       .left = inset("lIns", 91440),
                       .right = inset("rIns", 91440)};
        const auto anchor = ooxml::xml_attribute(*body, "anchor");
        // An anchor that is missing or has another value counts as top.
        text.verticalAlign = anchor == "b"     ? model::VAlignPos::bottom
                             : anchor == "ctr" ? model::VAlignPos::center
                                               : model::VAlignPos::top;
        // Only an explicit "none" turns wrapping off; a missing attribute leaves it on.
        text.wrap = ooxml::xml_attribute(*body, "wrap") != "none";
        text.autofit = first_child(*body, "spAutoFit") != nullptr ? model::AutofitMode::resize
                                                                  : model::AutofitMode::none;
    }
    drawing.text = std::move(text);
}

// A position and size in the file's own units, held as doubles because they are scaled before
// being rounded. Parts that are missing stay 0.
struct Transform {
    double x = 0;
    double y = 0;
    double cx = 0;
    double cy = 0;
};

// The element names are parameters so that one routine reads both a drawing's own off and ext and
// a group's chOff and chExt. A null `xfrm`, a missing element or an unreadable number gives 0.
Transform read_offset_extent(const ooxml::XmlElement* xfrm, std::string_view off_name,
                             std::string_view ext_name) {
    Transform result;
    if (xfrm == nullptr) return result;
    const auto number = [](const ooxml::XmlElement* element, std::string_view name) {
        if (element == nullptr) return 0.0;
        return static_cast<double>(read_integer(*element, name, true).value_or(0));
    };
    const auto* off = first_child(*xfrm, off_name);
    const auto* ext = first_child(*xfrm, ext_name);
    result.x = number(off, "x");
    result.y = number(off, "y");
    result.cx = number(ext, "cx");
    result.cy = number(ext, "cy");
    return result;
}

// Gives null when the properties or their xfrm are missing, which read_offset_extent takes as all
// zeros.
const ooxml::XmlElement* transform_of(const ooxml::XmlElement& element,
                                      std::string_view properties_name) {
    const auto* properties = first_child(element, properties_name);
    return properties != nullptr ? first_child(*properties, "xfrm") : nullptr;
}

// Converting a NaN or a double beyond the integer's range is undefined behaviour, so NaN becomes 0
// and the rest is clamped to 2^53 - 1 either way, where doubles still hold every integer exactly.
// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
std::int64_t round_saturated(double value) {
    if (std::isnan(value)) return 0;
    const double rounded = std::round(value);
    constexpr double limit = 9'007'199'254'740'991.0;
    return static_cast<std::int64_t>(std::clamp(rounded, -limit, limit));
}

// The space a group gives its members: offsets are measured from the
// child offset and scaled into the group's own size.
struct GroupSpace {
    double offset_x = 0;
    double offset_y = 0;
    double scale_x = 1;
    double scale_y = 1;

    // Subtracts the child offset first and scales afterwards. With an offset of 1000 and a scale
    // of 0.5, a member at 3000 with a width of 400 lands at 1000 with a width of 200. A member
    // that starts before the child offset gets a negative position.
    void place(model::Drawing& member, const ooxml::XmlElement* xfrm) const {
        const Transform own = read_offset_extent(xfrm, "off", "ext");
        member.x = round_saturated((own.x - offset_x) * scale_x);
        member.y = round_saturated((own.y - offset_y) * scale_y);
        // A size is at least 1, so a flat line with a height of 0 still has an extent, and a
        // nested group never passes a zero size on to its own members.
        member.width = std::max<std::int64_t>(round_saturated(own.cx * scale_x), 1);
        member.height = std::max<std::int64_t>(round_saturated(own.cy * scale_y), 1);
    }
};

// Declared ahead because read_group and read_group_member call each other. `target` is the size
// the group takes up in its parent; without it the group's own extent is used.
std::vector<model::Drawing> read_group(ReadContext& context, const ooxml::XmlElement& group,
                                       std::optional<std::pair<double, double>> target);

void read_group_member(ReadContext& context, const ooxml::XmlElement& child,
                       const GroupSpace& space, std::vector<model::Drawing>& members) {
    const std::string_view name = child.name;
    if (name == "wsp" || name == "sp") {
        // read_shape takes the id and reads the text but sets no position or size; place does that
        // next, from the same spPr.
        model::Drawing shape = read_shape(context, child);
        space.place(shape, transform_of(child, "spPr"));
        // A diagram's shape names itself inside its non-visual properties.
        const auto* non_visual = first_child(child, "nvSpPr");
        const auto* properties = first_child(non_visual != nullptr ? *non_visual : child, "cNvPr");
        // The prefix must match the drawing's kind, since read_drawing_name uses it to tell a name
        // that a save made up from a real one.
        shape.name = read_drawing_name(
            properties, shape.kind == model::DrawingKind::textBox ? "Text Box " : "Shape ");
        shape.alt = non_empty_attribute(properties, "descr");
        members.push_back(std::move(shape));
    } else if (name == "pic") {
        const auto* blip = ooxml::xml_find_descendant(child, "blip");
        const auto embed = blip != nullptr ? ooxml::xml_attribute(*blip, "embed") : std::nullopt;
        if (!embed) return;
        const auto media = import_image_part(context, *embed);
        if (!media) return;
        model::Drawing picture;
        // Taken only once the image has been imported, so a picture dropped above uses up no id.
        picture.id = context.take_id();
        picture.kind = model::DrawingKind::picture;
        picture.preset = "rect";
        space.place(picture, transform_of(child, "spPr"));
        picture.picture =
            model::DrawingPicture{.media = *media, .format = read_picture_format(child)};
        const auto* non_visual = first_child(child, "nvPicPr");
        const auto* properties =
            non_visual != nullptr ? first_child(*non_visual, "cNvPr") : nullptr;
        picture.name = read_drawing_name(properties, "Picture ");
        picture.alt = non_empty_attribute(properties, "descr");
        members.push_back(std::move(picture));
    } else if (name == "grpSp" || name == "wgp") {
        // Checked before the group is read, which bounds the recursion through read_group. The
        // whole subgroup is dropped with the warning.
        if (context.depth >= model::max_nesting_depth) {
            add_import_warning(context.warnings(), codes::content_too_deep,
                               {{"limit", static_cast<std::uint32_t>(model::max_nesting_depth)}});
            return;
        }
        // Serves only to hold the placed position and size, which must be known before the
        // children can be scaled into them.
        model::Drawing nested;
        space.place(nested, transform_of(child, "grpSpPr"));
        ++context.depth;
        auto children = read_group(
            context, child,
            std::pair{static_cast<double>(nested.width), static_cast<double>(nested.height)});
        --context.depth;
        // The nested group's id is taken after its children are read, so an empty group is dropped
        // with no id to give back. Its id is therefore higher than those of its members.
        if (children.empty()) return;
        model::Drawing group = model::new_group_drawing(context.take_id(), nested.width,
                                                        nested.height, std::move(children));
        group.x = nested.x;
        group.y = nested.y;
        group.name = read_drawing_name(first_child(child, "cNvPr"), "Group ");
        // Known settings are passed over without a warning. The canvas's bg and whole are read by
        // read_canvas.
        members.push_back(std::move(group));
    } else if (name == "bg" || name == "whole" || name == "cNvPr" || name == "cNvGrpSpPr" ||
               name == "nvGrpSpPr" || name == "grpSpPr" || name == "bodyPr" || name == "extLst") {
        // The group's own settings.
    } else {
        add_import_warning(context.warnings(), codes::drawing_other_objects);
    }
}

std::vector<model::Drawing> read_group(ReadContext& context, const ooxml::XmlElement& group,
                                       std::optional<std::pair<double, double>> target) {
    const auto* xfrm = transform_of(group, "grpSpPr");
    const Transform own = read_offset_extent(xfrm, "off", "ext");
    // Without a target the group's own extent serves, raised to at least 1.
    const auto [target_width, target_height] =
        target.value_or(std::pair{std::max(own.cx, 1.0), std::max(own.cy, 1.0)});
    // Until chOff or chExt says otherwise, the members' coordinates are taken to be those of the
    // group itself.
    GroupSpace space{.offset_x = own.x, .offset_y = own.y};
    double child_cx = own.cx;
    double child_cy = own.cy;
    if (xfrm != nullptr) {
        // chOff and chExt are tested separately, so when one is missing its half falls back to the
        // group's own offset or extent rather than to 0.
        if (first_child(*xfrm, "chOff") != nullptr) {
            const Transform child_offset = read_offset_extent(xfrm, "chOff", "chExt");
            space.offset_x = child_offset.x;
            space.offset_y = child_offset.y;
        }
        if (first_child(*xfrm, "chExt") != nullptr) {
            const Transform child_extent = read_offset_extent(xfrm, "chOff", "chExt");
            child_cx = child_extent.cx;
            child_cy = child_extent.cy;
        }
    }
    // A group shown 6000 wide whose child extent is 3000 wide scales its members by 2. An extent
    // of 0 or less gives a scale of 1, which avoids a division by zero. The two axes are scaled
    // independently.
    space.scale_x = child_cx > 0 ? target_width / child_cx : 1.0;
    space.scale_y = child_cy > 0 ? target_height / child_cy : 1.0;
    std::vector<model::Drawing> members;
    for (const auto& node : group.children)
        if (const auto* child = node.element()) read_group_member(context, *child, space, members);
    return members;
}

// The fallback is for an outline that gives no width; the dash is always taken from the outline.
void apply_line(model::ShapeLine& line, const LineRead& read, std::int64_t fallback_width) {
    line.width = read.width.value_or(fallback_width);
    line.dash = read.dash;
}

} // namespace

// Settles fill and line from the shape's own properties first and from its style references
// second. The text comes last, after the shape's id has been taken, so the blocks inside the shape
// get the ids that follow it.
model::Drawing read_shape(ReadContext& context, const ooxml::XmlElement& shape) {
    const auto* non_visual = first_child(shape, "cNvSpPr");
    const bool text_box =
        non_visual != nullptr && on_off_attribute(*non_visual, "txBox").value_or(false);
    // The size of 0 by 0 is only a start; read_group_member sets the real one through
    // GroupSpace::place.
    model::Drawing drawing = model::new_shape_drawing(context.take_id(), "rect", 0, 0);
    if (text_box) drawing.kind = model::DrawingKind::textBox;
    const auto* style = first_child(shape, "style");
    const auto* properties = first_child(shape, "spPr");

    std::optional<model::ShapeFill> fill;
    std::optional<LineRead> line;
    if (properties != nullptr) {
        // With an spPr these three get definite values even when it has no xfrm; without one they
        // stay as new_shape_drawing left them.
        drawing.rotation = 0;
        drawing.flipH = false;
        drawing.flipV = false;
        if (const auto* xfrm = first_child(*properties, "xfrm")) {
            if (const auto rot = read_integer(*xfrm, "rot", false))
                drawing.rotation = static_cast<double>(*rot) / 60000.0;
            drawing.flipH = on_off_attribute(*xfrm, "flipH").value_or(false);
            drawing.flipV = on_off_attribute(*xfrm, "flipV").value_or(false);
        }
        if (first_child(*properties, "prstGeom") != nullptr) {
            auto geometry = read_preset_geometry(*properties);
            drawing.preset = std::move(geometry.preset);
            drawing.adjust = std::move(geometry.adjust);
        } else if (const auto* custom = first_child(*properties, "custGeom")) {
            // The model shows a rectangle, while the custom outline is kept beside it as
            // serialized XML.
            drawing.preset = "rect";
            drawing.customGeometry = serialize_xml_element(*custom);
            add_import_warning(context.warnings(), codes::drawing_custom_geometry);
        }
        fill = read_fill(*properties);
        if (const auto* outline = first_child(*properties, "ln")) line = read_shape_line(*outline);
    }

    // A fill read from the shape's own properties wins over the style. A style reference counts
    // only with an index other than 0 and a colour; otherwise the shape has no fill.
    if (fill) {
        drawing.fill = *fill;
    } else {
        const auto reference = read_font_ref_color(style, "fillRef");
        drawing.fill = reference && reference->index != 0 && reference->color
                           ? model::ShapeFill(model::SolidFill{.color = *reference->color})
                           : model::ShapeFill(model::NoFill{});
    }

    drawing.line = model::ShapeLine{};
    // The shape's own outline decides only when it has a fill. An outline that gives just a width
    // or a dash takes its colour from the style below and still applies its own width and dash.
    if (line && line->fill) {
        drawing.line.fill = *line->fill;
        apply_line(drawing.line, *line, 9525);
    } else if (const auto reference = read_font_ref_color(style, "lnRef");
               reference && reference->index != 0 && reference->color) {
        drawing.line.fill = model::SolidFill{.color = *reference->color};
        // The width comes from the reference's index: 1 gives 6350, 3 gives 19050 and any other
        // 12700. It is used only when the outline gives none, so index 3 with an outline width of
        // 25400 keeps 25400.
        const std::int64_t by_index = reference->index == 1   ? 6350
                                      : reference->index == 3 ? 19050
                                                              : 12700;
        if (line)
            apply_line(drawing.line, *line, by_index);
        else
            drawing.line.width = by_index;
    }

    const auto font = read_font_ref_color(style, "fontRef");
    drawing.textColor = font ? font->color : std::nullopt;
    read_text_body(context, shape, drawing);
    return drawing;
}

std::optional<model::Inline> read_top_group(ReadContext& context, const ooxml::XmlElement& frame,
                                            const ooxml::XmlElement& group, bool floating) {
    model::Drawing drawing = model::new_group_drawing(context.take_id(), 0, 0, {});
    // The frame has to be read before the members, because its width and height are the target
    // they are scaled to.
    read_drawing_frame(context, frame, drawing, floating);
    ++context.depth;
    drawing.children = read_group(
        context, group,
        std::pair{static_cast<double>(drawing.width), static_cast<double>(drawing.height)});
    --context.depth;
    // Shapes are always added, and pictures and nested groups take an id only when kept, so an
    // empty list means that no member used one. The group's own id can then go back as the last
    // one taken.
    if (drawing.children.empty()) {
        context.give_back_id(drawing.id);
        add_import_warning(context.warnings(), codes::drawing_groups);
        return std::nullopt;
    }
    return model::Inline(model::Box<model::Drawing>(std::move(drawing)));
}

namespace {

// The part a relationship of `source` (with its relationships) leads to, parsed.
std::optional<std::pair<ooxml::PartName, ooxml::XmlElement>>
related_part(const ooxml::Package& package, const ooxml::PartName& source,
             const ooxml::Relationships* relationships, std::string_view rid) {
    // Each step that fails gives none without a warning, leaving that to the caller. A
    // relationship that points outside the package is not followed.
    const auto* relationship =
        relationships != nullptr ? ooxml::find_relationship(*relationships, rid) : nullptr;
    if (relationship == nullptr || relationship->external) return std::nullopt;
    auto name = ooxml::resolve_part_target(source, relationship->target);
    if (!name) return std::nullopt;
    const auto* part = ooxml::find_part(package, *name);
    if (part == nullptr) return std::nullopt;
    auto root = ooxml::parse_xml_part(part->data, part->name.str());
    if (!root) return std::nullopt;
    return std::pair{std::move(*name), std::move(*root)};
}

} // namespace

std::optional<model::Inline> read_diagram(ReadContext& context, const ooxml::XmlElement& frame,
                                          const ooxml::XmlElement& ids, bool floating) {
    // The diagram's data names the drawing laid out from it by a
    // relationship of the part the diagram stands in.
    const auto& package = context.shared.package;
    // Every way of failing ends here, so a diagram that cannot be read gives one warning and no
    // inline.
    const auto missing = [&] {
        add_import_warning(context.warnings(), codes::drawing_other_objects);
        return std::nullopt;
    };
    const auto data_id = ooxml::xml_attribute(ids, "dm");
    if (!data_id) return missing();
    // `data` and `drawn` own the parsed trees that `extension` and `tree` point into, so both must
    // live until the group has been read.
    const auto data = related_part(package, context.part, context.relationships, *data_id);
    const auto* extension =
        data ? ooxml::xml_find_descendant(data->second, "dataModelExt") : nullptr;
    const auto drawing_id =
        extension != nullptr ? ooxml::xml_attribute(*extension, "relId") : std::nullopt;
    if (!drawing_id) return missing();
    const auto drawn = related_part(package, context.part, context.relationships, *drawing_id);
    const auto* tree = drawn ? first_child(drawn->second, "spTree") : nullptr;
    if (tree == nullptr) return missing();
    // The id is taken only after the drawing's tree has been found, so the earlier exits have none
    // to give back.
    model::Drawing drawing = model::new_group_drawing(context.take_id(), 0, 0, {});
    read_drawing_frame(context, frame, drawing, floating);
    ++context.depth;
    drawing.children = read_group(
        context, *tree,
        std::pair{static_cast<double>(drawing.width), static_cast<double>(drawing.height)});
    --context.depth;
    if (drawing.children.empty()) {
        // The tree was found but gave no drawings; the id is returned before the warning, as for
        // an empty group.
        context.give_back_id(drawing.id);
        return missing();
    }
    return model::Inline(model::Box<model::Drawing>(std::move(drawing)));
}

// Unlike a group or a diagram, a canvas is kept even when it has no members, so it always gives an
// inline and its id is never returned.
model::Inline read_canvas(ReadContext& context, const ooxml::XmlElement& frame,
                          const ooxml::XmlElement& canvas, bool floating) {
    model::Drawing drawing = model::new_canvas_drawing(context.take_id(), 0, 0, {});
    read_drawing_frame(context, frame, drawing, floating);
    if (const auto* background = first_child(canvas, "bg"))
        if (auto fill = read_fill(*background)) drawing.fill = *fill;
    if (const auto* whole = first_child(canvas, "whole"))
        if (const auto* outline = first_child(*whole, "ln")) {
            const auto line = read_shape_line(*outline);
            // The outline is applied only when it has a fill; a width or dash alone leaves the new
            // canvas's line as it was.
            if (line.fill) {
                drawing.line.fill = *line.fill;
                apply_line(drawing.line, line, 9525);
            }
        }
    ++context.depth;
    // No target is passed, so a canvas without a grpSpPr has offset 0 and extent 0, which
    // read_group turns into a scale of 1. Its members then keep the positions and sizes written in
    // the file.
    drawing.children = read_group(context, canvas, std::nullopt);
    --context.depth;
    return model::Inline(model::Box<model::Drawing>(std::move(drawing)));
}

} // namespace fennory::docx
