// w:drawing: the frame of a picture or drawing (size, names, flags, link,
// anchoring) and the import of picture parts into the media store.
// Lengths stay in EMU as written.

#include "codecs/drawingml.hpp"
#include "reader/read_context.hpp"

#include <fennory/text/decimal.hpp>
#include <fennory/text/white_space.hpp>

namespace fennory::docx {

namespace {

// Missing or unreadable text counts as 0, so callers cannot tell it from a written 0. Every number
// read here passes through clamp_emu before it reaches the model.
std::int64_t read_integer(std::optional<std::string_view> text) {
    if (!text) return 0;
    return clamp_emu(
        text::read_decimal_integer<std::int64_t>(text::trim_white_space(*text)).value_or(0));
}

// An empty attribute counts as absent, so the model holds either real text or nothing. The text is
// copied and does not depend on the XML tree.
std::optional<std::string> non_empty_attribute(const ooxml::XmlElement& element,
                                               std::string_view name) {
    const auto text = ooxml::xml_attribute(element, name);
    if (!text || text->empty()) return std::nullopt;
    return std::string(*text);
}

// The first wp:positionH (or V) child, also through an alternate-content block.
const ooxml::XmlElement* find_position(const ooxml::XmlElement& anchor, std::string_view name) {
    for (const auto& node : anchor.children) {
        const auto* child = node.element();
        if (child == nullptr) continue;
        if (child->name == name) return child;
        // Only the first Choice of the block is looked into, not its Fallback. When it holds no
        // such position, the search goes on with the anchor's next child.
        if (child->name == "AlternateContent")
            if (const auto* choice = first_child(*child, "Choice"))
                if (const auto* position = first_child(*choice, name)) return position;
    }
    return nullptr;
}

// Picks one of three ways to state a position, in the order alignment, percentage, offset. A
// percentage that is unreadable or outside the signed 32-bit range does not end the search: the
// offset is read instead.
template <class Align>
model::Placement<Align> read_placement(const ooxml::XmlElement& position,
                                       std::string_view percent_name,
                                       Align (*align_of)(std::string_view)) {
    if (const auto* align = first_child(position, "align"))
        return align_of(text::trim_white_space(ooxml::xml_text(*align)));
    if (const auto* percent = first_child(position, percent_name)) {
        const auto value = text::read_decimal_integer<std::int64_t>(
            text::trim_white_space(ooxml::xml_text(*percent)));
        if (value && *value >= INT32_MIN && *value <= INT32_MAX)
            return model::PlacementPercent{.value = static_cast<std::int32_t>(*value)};
    }
    const auto* offset = first_child(position, "posOffset");
    // The string must be a local that outlives the view made of it below. Without a posOffset it
    // is empty and the offset becomes 0.
    const std::string text = offset != nullptr ? ooxml::xml_text(*offset) : std::string();
    return model::PlacementOffset{.value = read_integer(std::string_view(text))};
}

// The model has no sides that depend on the page, so "outside" becomes right; "inside" falls
// through to left, as does any unknown text.
model::HAlign horizontal_align(std::string_view text) {
    if (text == "right" || text == "outside") return model::HAlign::right;
    if (text == "center") return model::HAlign::center;
    return model::HAlign::left;
}

// As for the horizontal case, "outside" takes the far edge, bottom, while "inside" and unknown
// text end as top.
model::VAlignPos vertical_align(std::string_view text) {
    if (text == "bottom" || text == "outside") return model::VAlignPos::bottom;
    if (text == "center") return model::VAlignPos::center;
    return model::VAlignPos::top;
}

// The match is exact and case-sensitive. An unknown name gives none rather than a default, so that
// read_anchor can warn with the name and choose the margin itself.
std::optional<model::HorizontalRelativeTo> horizontal_relative(std::string_view text) {
    using R = model::HorizontalRelativeTo;
    static constexpr std::pair<std::string_view, R> names[] = {
        {"margin", R::margin},
        {"page", R::page},
        {"column", R::column},
        {"character", R::character},
        {"leftMargin", R::leftMargin},
        {"rightMargin", R::rightMargin},
        {"insideMargin", R::insideMargin},
        {"outsideMargin", R::outsideMargin},
    };
    for (const auto& [name, value] : names)
        if (name == text) return value;
    return std::nullopt;
}

// Differs from the horizontal list in its own names, such as "paragraph" and "line"; "column" is
// unknown here and gives none.
std::optional<model::VerticalRelativeTo> vertical_relative(std::string_view text) {
    using R = model::VerticalRelativeTo;
    static constexpr std::pair<std::string_view, R> names[] = {
        {"margin", R::margin},
        {"page", R::page},
        {"paragraph", R::paragraph},
        {"line", R::line},
        {"topMargin", R::topMargin},
        {"bottomMargin", R::bottomMargin},
        {"insideMargin", R::insideMargin},
        {"outsideMargin", R::outsideMargin},
    };
    for (const auto& [name, value] : names)
        if (name == text) return value;
    return std::nullopt;
}

// A missing or unrecognised wrapText lets text flow on both sides, without a warning.
model::WrapSide wrap_side(const ooxml::XmlElement& element) {
    const auto text = ooxml::xml_attribute(element, "wrapText").value_or("bothSides");
    if (text == "largest") return model::WrapSide::largest;
    if (text == "right") return model::WrapSide::right;
    if (text == "left") return model::WrapSide::left;
    return model::WrapSide::both;
}

bool read_decorative(const ooxml::XmlElement* properties) {
    if (properties == nullptr) return false;
    // Searched at any depth, because the mark sits inside the extension list of the properties and
    // not directly under them. Once present, it counts as on unless its value says off.
    const auto* decorative = ooxml::xml_find_descendant(*properties, "decorative");
    if (decorative == nullptr) return false;
    return read_on_off_val(*decorative);
}

// The part of a frame that pictures and drawings have in common. `properties` points into the XML
// tree, so a Frame must not outlive it, and it is null when the frame has no docPr.
struct Frame {
    std::int64_t width = 0;
    std::int64_t height = 0;
    const ooxml::XmlElement* properties = nullptr; // wp:docPr
};

// Without an extent both sizes stay 0, and a negative or unreadable one becomes 0 too.
Frame read_frame_basics(const ooxml::XmlElement& frame) {
    Frame result{.properties = first_child(frame, "docPr")};
    if (const auto* extent = first_child(frame, "extent")) {
        // A size is never negative.
        result.width = std::max<std::int64_t>(read_integer(ooxml::xml_attribute(*extent, "cx")), 0);
        result.height =
            std::max<std::int64_t>(read_integer(ooxml::xml_attribute(*extent, "cy")), 0);
    }
    return result;
}

// The link hangs on the frame's properties, so a frame without them has none. A click whose
// relationship cannot be found gives none as well.
std::optional<model::Hyperlink> frame_link(ReadContext& context, const Frame& frame) {
    if (frame.properties == nullptr) return std::nullopt;
    const auto* click = first_child(*frame.properties, "hlinkClick");
    return click != nullptr ? read_link_target(context, *click) : std::nullopt;
}

// The image data is settled first: without it the picture is dropped before its frame is read, so
// no anchor warnings appear for a picture that is not kept. An embedded image wins when the blip
// names both an embedded and a linked one.
std::optional<model::Inline> read_picture(ReadContext& context, const ooxml::XmlElement& frame,
                                          const ooxml::XmlElement& graphic_data,
                                          const ooxml::XmlElement& blip, bool floating) {
    std::optional<core::MediaId> media;
    if (const auto embed = ooxml::xml_attribute(blip, "embed")) {
        media = import_image_part(context, *embed);
        // No warning is added here because import_image_part has already given one for each of its
        // failures.
        if (!media) return std::nullopt;
    } else if (ooxml::xml_attribute(blip, "link")) {
        add_import_warning(context.warnings(), codes::image_external);
        return std::nullopt;
    } else {
        add_import_warning(context.warnings(), codes::drawing_other_objects);
        return std::nullopt;
    }
    const Frame basics = read_frame_basics(frame);
    model::InlineImage image;
    image.media = *media;
    image.width = basics.width;
    image.height = basics.height;
    image.link = frame_link(context, basics);
    if (const auto* picture = first_child(graphic_data, "pic"))
        image.format = read_picture_format(*picture);
    if (basics.properties != nullptr) {
        image.alt = non_empty_attribute(*basics.properties, "descr");
        image.name = non_empty_attribute(*basics.properties, "name");
        image.hidden = on_off_attribute(*basics.properties, "hidden").value_or(false);
    }
    // The anchor is set only for a floating picture; one that stands in the line keeps the field
    // empty.
    if (floating) image.anchor = read_anchor(frame, context.warnings());
    image.decorative = read_decorative(basics.properties);
    return model::Inline(std::move(image));
}

} // namespace

// Finds the frame, decides what its graphic data holds and passes it to the matching reader. An
// empty result means that nothing is added to the text; apart from a drawing without any frame,
// the cases refused in this function each leave a warning.
std::optional<model::Inline> read_drawing(ReadContext& context, const ooxml::XmlElement& drawing) {
    const auto* frame = first_child(drawing, "inline");
    // An inline frame wins over an anchor. `floating` decides in all the readers below whether an
    // anchor is read.
    const bool floating = frame == nullptr;
    if (floating) frame = first_child(drawing, "anchor");
    if (frame == nullptr) return std::nullopt;
    const auto* graphic_data = ooxml::xml_find_descendant(*frame, "graphicData");
    if (graphic_data == nullptr) {
        add_import_warning(context.warnings(), codes::drawing_other_objects);
        return std::nullopt;
    }
    // Each lookup runs only when the earlier ones found nothing, so at most one of the four
    // pointers is set and the order of the tests further down cannot change the outcome.
    const auto* shape = first_child(*graphic_data, "wsp");
    const auto* group = shape == nullptr ? first_child(*graphic_data, "wgp") : nullptr;
    const auto* canvas =
        shape == nullptr && group == nullptr ? first_child(*graphic_data, "wpc") : nullptr;
    const auto* diagram = shape == nullptr && group == nullptr && canvas == nullptr
                              ? first_child(*graphic_data, "relIds")
                              : nullptr;
    const bool shapes =
        shape != nullptr || group != nullptr || canvas != nullptr || diagram != nullptr;
    // Pictures are exempt from this test and the next one: `shapes` is false for them, so a
    // picture inside a text box or at the depth limit is still read.
    if (shapes && context.in_text_box) {
        add_import_warning(context.warnings(), codes::drawing_inside_text_box);
        return std::nullopt;
    }
    if (shapes && context.depth >= model::max_nesting_depth) {
        // A drawing is one level of nesting; its text and members hold the next.
        add_import_warning(context.warnings(), codes::content_too_deep,
                           {{"limit", static_cast<std::uint32_t>(model::max_nesting_depth)}});
        return std::nullopt;
    }
    if (shape != nullptr) {
        auto result = read_shape(context, *shape);
        // Must follow read_shape: the frame's reader looks at the drawing's kind to choose a name,
        // and overwrites size, name, flags, anchor and link with those of the frame.
        read_drawing_frame(context, *frame, result, floating);
        return model::Inline(model::Box<model::Drawing>(std::move(result)));
    }
    if (group != nullptr) return read_top_group(context, *frame, *group, floating);
    if (canvas != nullptr) return read_canvas(context, *frame, *canvas, floating);
    if (diagram != nullptr) return read_diagram(context, *frame, *diagram, floating);
    // Comes last and searches at any depth. A shape or group may hold a blip of its own as a fill,
    // and since those have returned by now, such a fill is not taken for a picture.
    if (const auto* blip = ooxml::xml_find_descendant(*graphic_data, "blip"))
        return read_picture(context, *frame, *graphic_data, *blip, floating);
    add_import_warning(context.warnings(), codes::drawing_other_objects);
    return std::nullopt;
}

// Writes the frame's values over whatever the drawing already holds. Optional fields are reset
// first, so a frame without properties leaves no name, alternative text or link from an earlier
// step.
void read_drawing_frame(ReadContext& context, const ooxml::XmlElement& frame,
                        model::Drawing& drawing, bool floating) {
    const Frame basics = read_frame_basics(frame);
    drawing.width = basics.width;
    drawing.height = basics.height;
    drawing.name.reset();
    drawing.alt.reset();
    drawing.hidden = false;
    if (basics.properties != nullptr) {
        using Kind = model::DrawingKind;
        // The prefix handed over depends on the kind, which must therefore be set before this
        // call; kinds other than the three named use "Shape ".
        drawing.name =
            read_drawing_name(basics.properties, drawing.kind == Kind::textBox  ? "Text Box "
                                                 : drawing.kind == Kind::group  ? "Group "
                                                 : drawing.kind == Kind::canvas ? "Canvas "
                                                                                : "Shape ");
        drawing.alt = non_empty_attribute(*basics.properties, "descr");
        drawing.hidden = on_off_attribute(*basics.properties, "hidden").value_or(false);
    }
    drawing.anchor.reset();
    if (floating) drawing.anchor = read_anchor(frame, context.warnings());
    drawing.decorative = read_decorative(basics.properties);
    drawing.link = frame_link(context, basics);
}

// Builds the anchor in steps: defaults, distances and flags, position, then wrapping. The defaults
// set first are what remains when a position element is missing: offset 0 from the column and from
// the paragraph.
model::Anchor read_anchor(const ooxml::XmlElement& element, ImportWarnings& warnings) {
    model::Anchor anchor;
    anchor.h = {.relativeTo = model::HorizontalRelativeTo::column,
                .place = model::PlacementOffset{.value = 0}};
    anchor.v = {.relativeTo = model::VerticalRelativeTo::paragraph,
                .place = model::PlacementOffset{.value = 0}};
    const auto distance = [&](std::string_view name) {
        // A negative or unreadable distance becomes 0.
        return std::max<std::int64_t>(read_integer(ooxml::xml_attribute(element, name)), 0);
    };
    anchor.distance = {.top = distance("distT"),
                       .bottom = distance("distB"),
                       .left = distance("distL"),
                       .right = distance("distR")};
    anchor.allowOverlap = on_off_attribute(element, "allowOverlap").value_or(false);
    anchor.locked = on_off_attribute(element, "locked").value_or(false);
    // Unlike the two flags above, this one is on when absent or unreadable.
    anchor.layoutInCell = on_off_attribute(element, "layoutInCell").value_or(true);
    if (const auto z = ooxml::xml_attribute(element, "relativeHeight")) {
        // The number reader rounds decimals; a z-order is written in digits only.
        const auto text = text::trim_white_space(*z);
        // "12.6" fails this test and leaves z at its default, where the number reader would have
        // made it 13. Digits that do not parse as a 32-bit number give 0.
        if (!text.empty() && text.find_first_not_of("+0123456789") == std::string_view::npos)
            anchor.z = ooxml::parse_decimal_u32(text).value_or(0);
    }

    // The name is used twice: the attribute is the switch, and the child element holds the point.
    // With the switch on, positionH and positionV are not read, and a missing child puts the frame
    // at 0, 0 of the page.
    if (on_off_attribute(element, "simplePos").value_or(false)) {
        add_import_warning(warnings, codes::float_simple_position);
        std::int64_t x = 0;
        std::int64_t y = 0;
        if (const auto* simple = first_child(element, "simplePos")) {
            x = read_integer(ooxml::xml_attribute(*simple, "x"));
            y = read_integer(ooxml::xml_attribute(*simple, "y"));
        }
        anchor.h = {.relativeTo = model::HorizontalRelativeTo::page,
                    .place = model::PlacementOffset{.value = x}};
        anchor.v = {.relativeTo = model::VerticalRelativeTo::page,
                    .place = model::PlacementOffset{.value = y}};
    } else {
        if (const auto* position = find_position(element, "positionH")) {
            // A missing relativeFrom takes the default without a warning; only a name that is
            // present but unknown falls to the margin and is reported.
            const auto relative =
                ooxml::xml_attribute(*position, "relativeFrom").value_or("column");
            if (const auto value = horizontal_relative(relative)) {
                anchor.h.relativeTo = *value;
            } else {
                anchor.h.relativeTo = model::HorizontalRelativeTo::margin;
                add_import_warning(warnings, codes::float_horizontal_relative,
                                   {{"relative", relative}});
            }
            anchor.h.place =
                read_placement<model::HAlign>(*position, "pctPosHOffset", horizontal_align);
        }
        if (const auto* position = find_position(element, "positionV")) {
            const auto relative =
                ooxml::xml_attribute(*position, "relativeFrom").value_or("paragraph");
            if (const auto value = vertical_relative(relative)) {
                anchor.v.relativeTo = *value;
            } else {
                anchor.v.relativeTo = model::VerticalRelativeTo::margin;
                add_import_warning(warnings, codes::float_vertical_relative,
                                   {{"relative", relative}});
            }
            // The place is read even when the reference was unknown, so an offset is then kept as
            // written but measured from the margin.
            anchor.v.place =
                read_placement<model::VAlignPos>(*position, "pctPosVOffset", vertical_align);
        }
    }

    const bool behind = on_off_attribute(element, "behindDoc").value_or(false);
    // The flag sets the starting value, which stays when no wrap element below matches, as with
    // wrapNone. Otherwise the wrap element decides, and the last one wins if there are several.
    anchor.wrap = behind ? model::TextWrap::behind : model::TextWrap::inFront;
    for (const auto& node : element.children) {
        const auto* child = node.element();
        if (child == nullptr) continue;
        if (child->name == "wrapSquare") {
            anchor.wrap = model::TextWrap::square;
            anchor.wrapSide = wrap_side(*child);
        } else if (child->name == "wrapTight") {
            anchor.wrap = model::TextWrap::tight;
            anchor.wrapSide = wrap_side(*child);
        } else if (child->name == "wrapThrough") {
            anchor.wrap = model::TextWrap::through;
            anchor.wrapSide = wrap_side(*child);
        } else if (child->name == "wrapTopAndBottom") {
            // No side is read, since text stands only above and below.
            anchor.wrap = model::TextWrap::topAndBottom;
        }
    }
    // The model holds a single wrap value, so behindDoc="1" together with wrapSquare ends as
    // square and the lost flag is reported.
    if (behind && anchor.wrap != model::TextWrap::behind)
        add_import_warning(warnings, codes::float_behind_text);
    return anchor;
}

// Follows the relationship id to a part, puts its data into the media store and gives the media
// id. Every way to fail adds a warning before returning none, so callers need not add their own.
std::optional<core::MediaId> import_image_part(ReadContext& context, std::string_view rid) {
    const auto dangling = [&] {
        add_import_warning(context.warnings(), codes::image_dangling_relationship, {{"rid", rid}});
        return std::nullopt;
    };
    const auto* relationship = context.relationships != nullptr
                                   ? ooxml::find_relationship(*context.relationships, rid)
                                   : nullptr;
    if (relationship == nullptr || relationship->external) return dangling();
    // The target is relative to the part that holds the relationship, so it is resolved against
    // context.part; the result serves as the key for the lookups below.
    auto name = ooxml::resolve_part_target(context.part, relationship->target);
    if (!name) return dangling();
    // Keyed by part name and not by relationship id: two ids, even from different parts, that lead
    // to the same image share one media entry.
    if (const auto known = context.shared.image_media.find(*name);
        known != context.shared.image_media.end())
        return known->second;
    const auto* part = ooxml::find_part(context.shared.package, *name);
    if (part == nullptr) {
        add_import_warning(context.warnings(), codes::image_part_missing, {{"part", name->str()}});
        return std::nullopt;
    }
    auto media = core::media_insert(context.document().media,
                                    core::plain_content_type(part->content_type), part->data);
    if (!media) {
        // Only an exhausted id space refuses; the picture cannot be kept.
        add_import_warning(context.warnings(), codes::image_part_missing, {{"part", name->str()}});
        return std::nullopt;
    }
    context.shared.consumed_parts.insert(*name);
    // The name is moved from here, so this must stay the last use of it, after the insertion into
    // consumed_parts.
    context.shared.image_media.emplace(std::move(*name), *media);
    return *media;
}

// Resolves a click element to a link through the part's relationships. A missing id, table or
// relationship gives none without a warning.
std::optional<model::Hyperlink> read_link_target(ReadContext& context,
                                                 const ooxml::XmlElement& click) {
    const auto rid = ooxml::xml_attribute(click, "id");
    if (!rid || context.relationships == nullptr) return std::nullopt;
    const auto* relationship = ooxml::find_relationship(*context.relationships, *rid);
    if (relationship == nullptr) return std::nullopt;
    const std::string_view target = relationship->target;
    // "#intro" becomes a link to the bookmark "intro". A lone "#" has no name after it and goes to
    // the general parser like any other target.
    model::Hyperlink link{.target = target.size() > 1 && target.front() == '#'
                                        ? model::LinkTarget(model::BookmarkTarget{
                                              .name = std::string(target.substr(1))})
                                        : model::parse_link_target(target),
                          .tooltip = non_empty_attribute(click, "tooltip")};
    return link;
}

} // namespace fennory::docx
