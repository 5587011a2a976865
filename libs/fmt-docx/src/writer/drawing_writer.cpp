// Pictures and drawings: media parts and their relationships, inline and
// floating frames, shapes, text boxes, groups and canvases, and the VML
// fallback older readers show for shapes.
//
// Sizes and offsets may come from JSON, so every length is clamped before
// arithmetic and negative extents are written as 0.

#include "codecs/drawingml.hpp"
#include "codecs/namespaces.hpp"
#include "codecs/values.hpp"
#include "writer/story_writer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fennory::docx {
namespace {

// Larger than any page, small enough that no product below overflows.
constexpr std::int64_t max_emu = std::int64_t{1} << 40;

// 40 times the reference size; with max_emu the product fits 64 bits.
constexpr std::int32_t max_percent = 4'000'000;

// For sizes, where a negative value makes no sense: -5 gives 0 and anything above max_emu gives
// max_emu. Positions may be negative and are clamped to both sides at their own places instead.
std::int64_t extent(std::int64_t emu) {
    return std::clamp<std::int64_t>(emu, 0, max_emu);
}

// The view belongs to a temporary NumberText, so the text is copied out before that is destroyed.
std::string number(std::int64_t value) {
    return std::string(NumberText(value).view());
}

// Where and how large a picture or drawing stands. The anchor is a reference to the caller's
// optional and an empty one means inline, so a Frame must not outlive the model object it was made
// from.
struct Frame {
    const std::optional<model::Anchor>& anchor;
    std::int64_t width;
    std::int64_t height;
};

// This table and the four after it are indexed with the numeric value of an enumerator. Their
// order must follow the enum declarations, and a new enumerator needs an entry, or the lookup
// yields a wrong name or reads past the end.
constexpr std::string_view horizontal_names[] = {"margin",       "page",         "column",
                                                 "character",    "leftMargin",   "rightMargin",
                                                 "insideMargin", "outsideMargin"};
constexpr std::string_view vertical_names[] = {"margin",       "page",         "paragraph",
                                               "line",         "topMargin",    "bottomMargin",
                                               "insideMargin", "outsideMargin"};
constexpr std::string_view align_names[] = {"left", "center", "right"};
constexpr std::string_view valign_names[] = {"top", "center", "bottom"};
constexpr std::string_view wrap_side_names[] = {"bothSides", "left", "right", "largest"};

// An inch is 1440 twips or 914400 EMU, so a twip is 635 EMU: 12240 twips give 7772400. The value
// is widened first because the product can exceed 32 bits.
std::int64_t twips_emu(std::int32_t twips) {
    return std::int64_t{twips} * 635;
}

// The length a percentage position is taken of. Inside and outside margins count as left and
// right, whatever the page's side. Margin, column and character all use the text width: a 12240
// page with two margins of 1440 leaves 9360 twips, or 5943600 EMU. Margins wider than the page
// make it negative, which the caller's clamp allows.
std::int64_t horizontal_size(model::HorizontalRelativeTo to, const model::PageSetup& page) {
    using H = model::HorizontalRelativeTo;
    switch (to) {
    case H::page:
        return twips_emu(page.width);
    case H::leftMargin:
    case H::insideMargin:
        return twips_emu(page.margins.left);
    case H::rightMargin:
    case H::outsideMargin:
        return twips_emu(page.margins.right);
    default:
        return twips_emu(page.width) - twips_emu(page.margins.left) - twips_emu(page.margins.right);
    }
}

// The vertical counterpart: inside counts as the top margin and outside as the bottom one, while
// margin, paragraph and line share the height between the margins.
std::int64_t vertical_size(model::VerticalRelativeTo to, const model::PageSetup& page) {
    using V = model::VerticalRelativeTo;
    switch (to) {
    case V::page:
        return twips_emu(page.height);
    case V::topMargin:
    case V::insideMargin:
        return twips_emu(page.margins.top);
    case V::bottomMargin:
    case V::outsideMargin:
        return twips_emu(page.margins.bottom);
    default:
        return twips_emu(page.height) - twips_emu(page.margins.top) -
               twips_emu(page.margins.bottom);
    }
}

// Writes one axis of a floating position as an alignment, an offset or a percentage. `horizontal`
// picks the name table and the percentage element, so it must agree with Align and with `element`.
// `size` is used for percentages alone.
template <class Align>
void write_anchor_position(ooxml::XmlWriter& writer, std::string_view element,
                           std::string_view relative_from, const model::Placement<Align>& place,
                           std::int64_t size, bool horizontal) {
    if (const auto* align = std::get_if<Align>(&place)) {
        ooxml::xml_write_start(writer, element, {{"relativeFrom", relative_from}});
        const auto names = horizontal ? std::span<const std::string_view>(align_names)
                                      : std::span<const std::string_view>(valign_names);
        ooxml::xml_write_text_element(writer, "wp:align", {},
                                      names[static_cast<std::size_t>(*align)]);
        ooxml::xml_write_end(writer, element);
    } else if (const auto* offset = std::get_if<model::PlacementOffset>(&place)) {
        ooxml::xml_write_start(writer, element, {{"relativeFrom", relative_from}});
        ooxml::xml_write_text_element(writer, "wp:posOffset", {},
                                      number(std::clamp(offset->value, -max_emu, max_emu)));
        ooxml::xml_write_end(writer, element);
    } else {
        // Percentages count in thousandths of a percent, so 100000 is the whole reference size.
        // Their element belongs to the wp14 extension, hence the pair of branches: readers that
        // know wp14 take the percentage, others the fixed offset.
        const std::int32_t percent = std::get<model::PlacementPercent>(place).value;
        ooxml::xml_write_start(writer, "mc:AlternateContent");
        ooxml::xml_write_start(writer, "mc:Choice", {{"Requires", "wp14"}});
        ooxml::xml_write_start(writer, element, {{"relativeFrom", relative_from}});
        ooxml::xml_write_text_element(
            writer, horizontal ? "wp14:pctPosHOffset" : "wp14:pctPosVOffset", {}, number(percent));
        ooxml::xml_write_end(writer, element);
        ooxml::xml_write_end(writer, "mc:Choice");
        ooxml::xml_write_start(writer, "mc:Fallback");
        ooxml::xml_write_start(writer, element, {{"relativeFrom", relative_from}});
        // Multiplying before dividing keeps the precision: 25000 of 5943600 EMU gives 1485900.
        // With both factors clamped the product stays near 4.4e18 at most, below the 64-bit limit.
        ooxml::xml_write_text_element(writer, "wp:posOffset", {},
                                      number(std::clamp(size, -max_emu, max_emu) *
                                             std::clamp(percent, -max_percent, max_percent) /
                                             100000));
        ooxml::xml_write_end(writer, element);
        ooxml::xml_write_end(writer, "mc:Fallback");
        ooxml::xml_write_end(writer, "mc:AlternateContent");
    }
}

// Opens wp:anchor and leaves it open: the caller adds the document properties and the graphic,
// then closes it. The schema fixes the order of the children, so the simple position, both axes,
// extent, effect extent and wrap must stay in this sequence.
void write_anchor(ooxml::XmlWriter& writer, const model::Anchor& anchor,
                  std::string_view default_height, std::string_view cx, std::string_view cy,
                  const model::PageSetup& page) {
    const auto flag = [](bool on) { return on ? std::string_view("1") : std::string_view("0"); };
    // A z of 0 counts as unset and takes the height derived from the drawing id.
    const std::string z = anchor.z != 0 ? std::to_string(anchor.z) : std::string(default_height);
    ooxml::xml_write_start(writer, "wp:anchor",
                           {{"distT", number(extent(anchor.distance.top))},
                            {"distB", number(extent(anchor.distance.bottom))},
                            {"distL", number(extent(anchor.distance.left))},
                            {"distR", number(extent(anchor.distance.right))},
                            {"simplePos", "0"},
                            {"relativeHeight", z},
                            {"behindDoc", flag(anchor.wrap == model::TextWrap::behind)},
                            {"locked", flag(anchor.locked)},
                            {"layoutInCell", flag(anchor.layoutInCell)},
                            {"allowOverlap", flag(anchor.allowOverlap)}});
    // Required by the schema even though the simplePos attribute above switches it off; the
    // position comes from the two elements that follow.
    ooxml::xml_write_empty(writer, "wp:simplePos", {{"x", "0"}, {"y", "0"}});
    write_anchor_position(writer, "wp:positionH",
                          horizontal_names[static_cast<std::size_t>(anchor.h.relativeTo)],
                          anchor.h.place, horizontal_size(anchor.h.relativeTo, page), true);
    write_anchor_position(writer, "wp:positionV",
                          vertical_names[static_cast<std::size_t>(anchor.v.relativeTo)],
                          anchor.v.place, vertical_size(anchor.v.relativeTo, page), false);
    ooxml::xml_write_empty(writer, "wp:extent", {{"cx", cx}, {"cy", cy}});
    ooxml::xml_write_empty(writer, "wp:effectExtent",
                           {{"l", "0"}, {"t", "0"}, {"r", "0"}, {"b", "0"}});
    const std::string_view side = wrap_side_names[static_cast<std::size_t>(anchor.wrapSide)];
    switch (anchor.wrap) {
    case model::TextWrap::square:
        ooxml::xml_write_empty(writer, "wp:wrapSquare", {{"wrapText", side}});
        break;
    case model::TextWrap::tight:
    // Both kinds need an outline polygon. It is a fixed rectangle that returns to its starting
    // point, so nothing of the picture's or shape's own contour enters the wrapping.
    case model::TextWrap::through: {
        const std::string_view name =
            anchor.wrap == model::TextWrap::tight ? "wp:wrapTight" : "wp:wrapThrough";
        ooxml::xml_write_start(writer, name, {{"wrapText", side}});
        ooxml::xml_write_start(writer, "wp:wrapPolygon", {{"edited", "0"}});
        ooxml::xml_write_empty(writer, "wp:start", {{"x", "0"}, {"y", "0"}});
        ooxml::xml_write_empty(writer, "wp:lineTo", {{"x", "0"}, {"y", "21600"}});
        ooxml::xml_write_empty(writer, "wp:lineTo", {{"x", "21600"}, {"y", "21600"}});
        ooxml::xml_write_empty(writer, "wp:lineTo", {{"x", "21600"}, {"y", "0"}});
        ooxml::xml_write_empty(writer, "wp:lineTo", {{"x", "0"}, {"y", "0"}});
        ooxml::xml_write_end(writer, "wp:wrapPolygon");
        ooxml::xml_write_end(writer, name);
        break;
    }
    case model::TextWrap::topAndBottom:
        ooxml::xml_write_empty(writer, "wp:wrapTopAndBottom");
        break;
    // Text behind or in front of the drawing both mean no wrapping. The behindDoc attribute
    // written above tells the two apart.
    default:
        ooxml::xml_write_empty(writer, "wp:wrapNone");
        break;
    }
}

// wp:inline or wp:anchor with everything before wp:docPr; gives the element
// name to close.
std::string_view write_placement(PartWriter& writer, const Frame& frame, std::uint64_t drawing_id) {
    const std::string cx = number(extent(frame.width));
    const std::string cy = number(extent(frame.height));
    // An inline frame sits in the line like a character, so it has no position, wrap or distances
    // to take from the model.
    if (!frame.anchor) {
        ooxml::xml_write_start(writer.xml, "wp:inline",
                               {{"distT", "0"}, {"distB", "0"}, {"distL", "0"}, {"distR", "0"}});
        ooxml::xml_write_empty(writer.xml, "wp:extent", {{"cx", cx}, {"cy", cy}});
        ooxml::xml_write_empty(writer.xml, "wp:effectExtent",
                               {{"l", "0"}, {"t", "0"}, {"r", "0"}, {"b", "0"}});
        return "wp:inline";
    }
    // Ids grow in writing order, so among drawings without their own z a later one lies above an
    // earlier one: id 1 gives 251658241 and id 2 gives 251658242.
    const std::string height = std::to_string(std::uint64_t{0x0F000000} + drawing_id);
    write_anchor(writer.xml, *frame.anchor, height, cx, cy, writer.document->page);
    return "wp:anchor";
}

// Input for wp:docPr, common to pictures and drawings. `alt` and `link` refer to the model and
// must outlive the call, while `name` is owned because it may be a generated default.
struct DocProperties {
    std::uint64_t id;
    std::string name;
    const std::optional<std::string>& alt;
    bool hidden;
    const std::optional<model::Hyperlink>& link;
    bool decorative;
};

void write_doc_properties(PartWriter& writer, const DocProperties& props) {
    const std::string id = std::to_string(props.id);
    std::vector<ooxml::XmlAttributePair> attributes{{"id", id}, {"name", props.name}};
    if (props.alt) attributes.emplace_back("descr", *props.alt);
    if (props.hidden) attributes.emplace_back("hidden", "1");
    // Without a link or the decorative mark the element has no children and is closed at once.
    if (!props.link && !props.decorative) {
        ooxml::xml_write_empty(writer.xml, "wp:docPr", attributes);
        return;
    }
    ooxml::xml_write_start(writer.xml, "wp:docPr", attributes);
    // The relationship is looked up through the part writer because r:id must resolve in the part
    // that holds this drawing. The link has to come before the extension list, an order the schema
    // sets.
    if (props.link) {
        const LinkRelationship relationship = hyperlink_relationship(writer, *props.link);
        // The prefix a is declared on the element itself, here and on the extension list below, so
        // neither depends on a declaration further out.
        std::vector<ooxml::XmlAttributePair> link{{"xmlns:a", ns::a}, {"r:id", relationship.id}};
        if (relationship.tooltip) link.emplace_back("tooltip", *relationship.tooltip);
        ooxml::xml_write_empty(writer.xml, "a:hlinkClick", link);
    }
    if (props.decorative) {
        ooxml::xml_write_start(writer.xml, "a:extLst", {{"xmlns:a", ns::a}});
        ooxml::xml_write_start(writer.xml, "a:ext",
                               {{"uri", "{C183D7F6-B498-43B3-948B-1728B52AA6E4}"}});
        ooxml::xml_write_empty(writer.xml, "adec:decorative",
                               {{"xmlns:adec", ns::adec}, {"val", "1"}});
        ooxml::xml_write_end(writer.xml, "a:ext");
        ooxml::xml_write_end(writer.xml, "a:extLst");
    }
    ooxml::xml_write_end(writer.xml, "wp:docPr");
}

// Finds or creates the relationship for a media id at two levels: media files are shared by the
// whole package, relationships belong to one part. An image used in the body and in a header is
// stored once but gets a relationship in each. Fails when the media is missing or its content type
// is not acceptable.
[[nodiscard]] std::expected<std::string, DocxError> image_relationship_id(PartWriter& writer,
                                                                          std::uint32_t media) {
    if (const auto found = writer.media_relationships.find(media);
        found != writer.media_relationships.end())
        return found->second;
    SharedWriteState& shared = *writer.shared;
    auto stored = shared.media_map.find(media);
    // First use in the package. Both checks come before anything is stored, so a failure leaves
    // the shared lists unchanged.
    if (stored == shared.media_map.end()) {
        const core::MediaContent* content = core::media_get(writer.document->media, media);
        if (content == nullptr)
            return std::unexpected(DocxError{DocxError::InvalidDocument{
                .text = "image references missing media " + std::to_string(media)}});
        const auto extension = image_extension(content->contentType);
        if (!extension)
            return std::unexpected(DocxError{DocxError::InvalidDocument{
                .text = "image media " + std::to_string(media) + " has an invalid content type"}});
        // The number is taken before the push: with an empty list the first PNG becomes
        // media/image1.png at index 0. Only a pointer to the bytes is kept, so the document's
        // media must stay alive and unmoved until the parts are written out.
        shared.media_parts.push_back({.file_name = "media/image" +
                                                   std::to_string(shared.media_parts.size() + 1) +
                                                   "." + std::string(*extension),
                                      .content_type = content->contentType,
                                      .data = &content->data});
        // The map holds an index rather than a pointer, since media_parts may move its elements as
        // it grows.
        stored = shared.media_map.emplace(media, shared.media_parts.size() - 1).first;
    }
    const auto& relationship = ooxml::add_relationship(
        writer.relationships, rel::image, shared.media_parts[stored->second].file_name, false);
    // Remembered for this part, so repeated uses of the same media return at the first lookup.
    writer.media_relationships.emplace(media, relationship.id);
    return relationship.id;
}

// The effects, when present, are children of a:blip, so that element is written open or empty
// depending on the format. The crop rectangle must stand between a:blip and a:stretch.
void write_picture_blip_fill(ooxml::XmlWriter& writer, std::string_view relationship,
                             const model::PictureFormat& format) {
    ooxml::xml_write_start(writer, "pic:blipFill");
    if (format.recolor != model::RecolorMode::none || format.brightness != 0 ||
        format.contrast != 0) {
        ooxml::xml_write_start(writer, "a:blip", {{"r:embed", relationship}});
        write_blip_effects(writer, format);
        ooxml::xml_write_end(writer, "a:blip");
    } else {
        ooxml::xml_write_empty(writer, "a:blip", {{"r:embed", relationship}});
    }
    write_source_rect(writer, format.crop);
    ooxml::xml_write_start(writer, "a:stretch");
    ooxml::xml_write_empty(writer, "a:fillRect");
    ooxml::xml_write_end(writer, "a:stretch");
    ooxml::xml_write_end(writer, "pic:blipFill");
}

// Clockwise degrees as 60000ths, into 0..21599999; NaN as 0.
std::int64_t rotation_angle(double degrees) {
    // NaN has to go first: it would pass through the clamp unchanged, and converting it to an
    // integer is undefined.
    if (std::isnan(degrees)) return 0;
    const double scaled = std::round(degrees * 60000.0);
    // Just under 2^63, so the conversion is defined even for infinite or huge angles.
    constexpr double limit = 9.2e18;
    const auto angle = static_cast<std::int64_t>(std::clamp(scaled, -limit, limit));
    const std::int64_t turn = 21600000;
    // The C++ remainder keeps the sign of the dividend, so a turn is added and the remainder taken
    // again: -90 degrees is -5400000, which becomes 16200000, the same as 270 degrees.
    return ((angle % turn) + turn) % turn;
}

// Writes size, turn and flips of a shape or group member. Only a member has an offset here,
// measured in its group; a top-level shape stays at 0,0 because wp:inline or wp:anchor already
// places it.
void write_drawing_transform(ooxml::XmlWriter& writer, const model::Drawing& drawing,
                             bool in_group) {
    std::vector<ooxml::XmlAttributePair> attributes;
    const std::string rot = number(rotation_angle(drawing.rotation));
    // Tested after normalising, so 360 degrees also comes out without the attribute.
    if (rot != "0") attributes.emplace_back("rot", rot);
    if (drawing.flipH) attributes.emplace_back("flipH", "1");
    if (drawing.flipV) attributes.emplace_back("flipV", "1");
    ooxml::xml_write_start(writer, "a:xfrm", attributes);
    const std::string x = in_group ? number(std::clamp(drawing.x, -max_emu, max_emu)) : "0";
    const std::string y = in_group ? number(std::clamp(drawing.y, -max_emu, max_emu)) : "0";
    ooxml::xml_write_empty(writer, "a:off", {{"x", x}, {"y", y}});
    ooxml::xml_write_empty(
        writer, "a:ext",
        {{"cx", number(extent(drawing.width))}, {"cy", number(extent(drawing.height))}});
    ooxml::xml_write_end(writer, "a:xfrm");
}

// The child coordinate space equals the group's own extent and starts at 0,0. Members are
// therefore placed in plain EMU from the group's corner with no scaling; a different chExt would
// stretch them.
void write_group_transform(ooxml::XmlWriter& writer, const model::Drawing& drawing,
                           bool with_offset) {
    const std::string x = with_offset ? number(std::clamp(drawing.x, -max_emu, max_emu)) : "0";
    const std::string y = with_offset ? number(std::clamp(drawing.y, -max_emu, max_emu)) : "0";
    const std::string cx = number(extent(drawing.width));
    const std::string cy = number(extent(drawing.height));
    ooxml::xml_write_start(writer, "wpg:grpSpPr");
    ooxml::xml_write_start(writer, "a:xfrm");
    ooxml::xml_write_empty(writer, "a:off", {{"x", x}, {"y", y}});
    ooxml::xml_write_empty(writer, "a:ext", {{"cx", cx}, {"cy", cy}});
    ooxml::xml_write_empty(writer, "a:chOff", {{"x", "0"}, {"y", "0"}});
    ooxml::xml_write_empty(writer, "a:chExt", {{"cx", cx}, {"cy", cy}});
    ooxml::xml_write_end(writer, "a:xfrm");
    ooxml::xml_write_end(writer, "wpg:grpSpPr");
}

// Anything that is not a solid fill is written as an explicit a:noFill, so no default fill can
// show through.
void write_fill(ooxml::XmlWriter& writer, const model::ShapeFill& fill) {
    if (const auto* solid = std::get_if<model::SolidFill>(&fill)) {
        ooxml::xml_write_start(writer, "a:solidFill");
        core::write_drawingml_color(writer, solid->color);
        ooxml::xml_write_end(writer, "a:solidFill");
    } else {
        ooxml::xml_write_empty(writer, "a:noFill");
    }
}

std::string default_name(std::string_view prefix, std::uint64_t id) {
    return std::string(prefix) + std::to_string(id);
}

// The counter sits in the shared state, so ids do not repeat between parts that use the same
// state.
std::uint64_t take_drawing_id(PartWriter& writer) {
    return writer.shared->next_drawing_id++;
}

// Writes one wps:wsp. The schema orders its children as properties, style, text and body
// properties, and the code follows that. `id` serves group members only: a top-level shape has its
// id and name in wp:docPr already. A failure in the nested text returns with elements still open.
[[nodiscard]] WriteResult write_shape(PartWriter& writer, const model::Drawing& drawing,
                                      bool in_group, std::uint64_t id) {
    const bool text_box = drawing.kind == model::DrawingKind::textBox;
    ooxml::xml_write_start(writer.xml, "wps:wsp");
    if (in_group) {
        const std::string id_text = std::to_string(id);
        const std::string name =
            drawing.name ? *drawing.name : default_name(text_box ? "Text Box " : "Shape ", id);
        std::vector<ooxml::XmlAttributePair> attributes{{"id", id_text}, {"name", name}};
        if (drawing.alt) attributes.emplace_back("descr", *drawing.alt);
        ooxml::xml_write_empty(writer.xml, "wps:cNvPr", attributes);
    }
    if (text_box) {
        ooxml::xml_write_empty(writer.xml, "wps:cNvSpPr", {{"txBox", "1"}});
    } else {
        ooxml::xml_write_empty(writer.xml, "wps:cNvSpPr");
    }
    ooxml::xml_write_start(writer.xml, "wps:spPr");
    write_drawing_transform(writer.xml, drawing, in_group);
    // Custom geometry is kept as text but never spliced into the part: it is
    // parsed again and written through the XML writer, so whatever the text
    // holds, the part stays well-formed; text that is no custGeom element
    // leaves the preset geometry.
    std::optional<ooxml::XmlElement> custom;
    if (drawing.customGeometry) {
        auto parsed = ooxml::parse_xml_part(*drawing.customGeometry, "customGeometry");
        if (parsed && parsed->name == "custGeom") custom = std::move(*parsed);
    }
    if (custom) {
        write_xml_element(writer.xml, *custom);
    } else {
        write_preset_geometry(writer.xml, drawing.preset, drawing.adjust);
    }
    write_fill(writer.xml, drawing.fill);
    write_shape_line(writer.xml, drawing.line);
    ooxml::xml_write_end(writer.xml, "wps:spPr");
    if (drawing.textColor) write_shape_style(writer.xml, *drawing.textColor);
    if (drawing.text) {
        // Linked text boxes share one story. The box with seq 0 holds the text under the chain's
        // id; later ones only point to it, and their own blocks are not written. In chain 3 the
        // first box gets w:txbxContent in a wps:txbx with id 3, the next a wps:linkedTxbx with id
        // 3 and seq 1.
        if (drawing.chain && drawing.chain->seq > 0) {
            ooxml::xml_write_empty(writer.xml, "wps:linkedTxbx",
                                   {{"id", std::to_string(drawing.chain->id)},
                                    {"seq", std::to_string(drawing.chain->seq)}});
        } else {
            if (drawing.chain) {
                ooxml::xml_write_start(writer.xml, "wps:txbx",
                                       {{"id", std::to_string(drawing.chain->id)}});
            } else {
                ooxml::xml_write_start(writer.xml, "wps:txbx");
            }
            ooxml::xml_write_start(writer.xml, "w:txbxContent");
            // Goes back into the block writer, so the text may hold tables, pictures and further
            // drawings.
            if (auto written = write_blocks(writer, drawing.text->blocks); !written) return written;
            ooxml::xml_write_end(writer.xml, "w:txbxContent");
            ooxml::xml_write_end(writer.xml, "wps:txbx");
        }
    }
    // wps:bodyPr is required even in a shape without text, so it needs values. The insets are 0.05
    // inch above and below (45720 EMU) and 0.1 inch at the sides (91440 EMU).
    const model::DrawingText defaults{
        .blocks = {},
        .insets = {.top = 45720, .bottom = 45720, .left = 91440, .right = 91440},
        .verticalAlign = model::VAlignPos::top,
        .autofit = model::AutofitMode::none,
        .wrap = true};
    const model::DrawingText& body = drawing.text ? *drawing.text : defaults;
    // Indexed by the vertical alignment, so the order has to be top, center, bottom.
    constexpr std::string_view anchors[] = {"t", "ctr", "b"};
    ooxml::xml_write_start(writer.xml, "wps:bodyPr",
                           {{"rot", "0"},
                            {"vert", "horz"},
                            {"wrap", body.wrap ? "square" : "none"},
                            {"lIns", number(std::clamp(body.insets.left, -max_emu, max_emu))},
                            {"tIns", number(std::clamp(body.insets.top, -max_emu, max_emu))},
                            {"rIns", number(std::clamp(body.insets.right, -max_emu, max_emu))},
                            {"bIns", number(std::clamp(body.insets.bottom, -max_emu, max_emu))},
                            {"anchor", anchors[static_cast<std::size_t>(body.verticalAlign)]},
                            {"anchorCtr", "0"}});
    // Just the resize mode lets the shape grow with its text; every other mode is written as no
    // autofit.
    ooxml::xml_write_empty(writer.xml, body.autofit == model::AutofitMode::resize ? "a:spAutoFit"
                                                                                  : "a:noAutofit");
    ooxml::xml_write_end(writer.xml, "wps:bodyPr");
    ooxml::xml_write_end(writer.xml, "wps:wsp");
    return {};
}

// With `member` set, position, size, turn and flips come from that drawing and cx and cy are
// ignored. Without it the picture fills its own frame at 0,0 with cx and cy, which the caller has
// already clamped.
void write_picture_shape_properties(PartWriter& writer, const model::PictureFormat& format,
                                    const model::Drawing* member, std::int64_t cx,
                                    std::int64_t cy) {
    ooxml::xml_write_start(writer.xml, "pic:spPr");
    if (member != nullptr) {
        write_drawing_transform(writer.xml, *member, true);
    } else {
        ooxml::xml_write_start(writer.xml, "a:xfrm");
        ooxml::xml_write_empty(writer.xml, "a:off", {{"x", "0"}, {"y", "0"}});
        ooxml::xml_write_empty(writer.xml, "a:ext", {{"cx", number(cx)}, {"cy", number(cy)}});
        ooxml::xml_write_end(writer.xml, "a:xfrm");
    }
    // A picture without a geometry of its own is a plain rectangle, and no adjustments are passed
    // on.
    write_preset_geometry(writer.xml, format.geometry ? std::string_view(*format.geometry) : "rect",
                          {});
    if (format.border) write_shape_line(writer.xml, *format.border);
    write_picture_effects(writer.xml, format);
    ooxml::xml_write_end(writer.xml, "pic:spPr");
}

// Group members in writing order; nested groups are walked with an explicit
// stack so that no drawing tree can exhaust ours.
[[nodiscard]] WriteResult write_group_children(PartWriter& writer,
                                               std::span<const model::Drawing> children) {
    // One open list of siblings and the index of the next one to write. The span looks into the
    // model tree, which must not change during the walk.
    struct Level {
        std::span<const model::Drawing> list;
        std::size_t next;
    };
    std::vector<Level> stack{{children, 0}};
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next == level.list.size()) {
            // Each level but the bottom one was pushed right after a wpg:grpSp was opened, so
            // leaving it closes that element. The bottom list belongs to an element of the caller,
            // which closes it itself; an empty stack tells the two cases apart.
            stack.pop_back();
            if (!stack.empty()) ooxml::xml_write_end(writer.xml, "wpg:grpSp");
            continue;
        }
        // The index advances before anything is pushed: push_back may move the levels and leave
        // `level` dangling. `drawing` stays valid because it refers to the model, not to the
        // stack.
        const model::Drawing& drawing = level.list[level.next++];
        const std::uint64_t id = take_drawing_id(writer);
        const std::string id_text = std::to_string(id);
        if (drawing.kind == model::DrawingKind::group) {
            const std::string name = drawing.name ? *drawing.name : default_name("Group ", id);
            ooxml::xml_write_start(writer.xml, "wpg:grpSp");
            ooxml::xml_write_empty(writer.xml, "wpg:cNvPr", {{"id", id_text}, {"name", name}});
            ooxml::xml_write_empty(writer.xml, "wpg:cNvGrpSpPr");
            write_group_transform(writer.xml, drawing, true);
            // The walk goes down at once. For a group holding A, then a group with B, then C, the
            // order is A, the inner opening, B, the inner closing, C.
            stack.push_back({drawing.children, 0});
            continue;
        }
        if (drawing.kind == model::DrawingKind::picture) {
            // A picture member without picture data is left out, though its id has been used up;
            // gaps in the ids do no harm.
            if (!drawing.picture) continue;
            // Resolved before pic:pic is opened, so a missing image fails without leaving this
            // element half written.
            auto relationship = image_relationship_id(writer, drawing.picture->media);
            if (!relationship) return std::unexpected(std::move(relationship.error()));
            const std::string name = drawing.name ? *drawing.name : default_name("Picture ", id);
            ooxml::xml_write_start(writer.xml, "pic:pic");
            ooxml::xml_write_start(writer.xml, "pic:nvPicPr");
            std::vector<ooxml::XmlAttributePair> attributes{{"id", id_text}, {"name", name}};
            if (drawing.alt) attributes.emplace_back("descr", *drawing.alt);
            ooxml::xml_write_empty(writer.xml, "pic:cNvPr", attributes);
            ooxml::xml_write_empty(writer.xml, "pic:cNvPicPr");
            ooxml::xml_write_end(writer.xml, "pic:nvPicPr");
            write_picture_blip_fill(writer.xml, *relationship, drawing.picture->format);
            // The zeros are placeholders: with a member given, the size is read from the drawing.
            write_picture_shape_properties(writer, drawing.picture->format, &drawing, 0, 0);
            ooxml::xml_write_end(writer.xml, "pic:pic");
            continue;
        }
        // Everything that is neither group nor picture is written as a shape, with its id and name
        // inside because no wp:docPr exists for members.
        if (auto written = write_shape(writer, drawing, true, id); !written) return written;
    }
    return {};
}

// Halves away from zero, as a whole number of degrees.
std::string whole_degrees(double degrees) {
    if (std::isnan(degrees)) return "0";
    // Rounds 44.5 to 45 and -44.5 to -45. The clamp keeps the conversion to an integer defined for
    // infinite values.
    return number(static_cast<std::int64_t>(std::clamp(std::round(degrees), -1e15, 1e15)));
}

// The VML form of a single shape, for readers that do not take the mc:Choice branch. It carries an
// approximation: kind of outline, size, turn, fill, line and text.
[[nodiscard]] WriteResult write_vml_fallback(PartWriter& writer, const model::Drawing& drawing,
                                             std::uint64_t id) {
    // Two presets map to an oval and one to a rounded rectangle; every other preset, and custom
    // geometry with it, falls back to the outline of its preset or to a rectangle.
    const std::string_view element =
        drawing.preset == "ellipse" || drawing.preset == "flowChartConnector" ? "v:oval"
        : drawing.preset == "roundRect"                                       ? "v:roundrect"
                                                                              : "v:rect";
    // Id 1 becomes _x0000_s1026. As the drawing ids differ, so do these.
    const std::string shape_id = "_x0000_s" + std::to_string(id + 1025);
    std::string style = drawing.anchor ? "position:absolute;" : "";
    style += "width:" + emu_to_pt_text(extent(drawing.width)) +
             ";height:" + emu_to_pt_text(extent(drawing.height));
    if (drawing.rotation != 0.0) style += ";rotation:" + whole_degrees(drawing.rotation);
    std::vector<ooxml::XmlAttributePair> attributes{{"id", shape_id}, {"style", style}};
    std::string fill_color;
    if (const auto* solid = std::get_if<model::SolidFill>(&drawing.fill)) {
        // VML attributes take a colour as text, so theme colours are resolved against the theme
        // here instead of being passed on as references.
        fill_color = color_hex_text(solid->color, *writer.theme);
        attributes.emplace_back("fillcolor", fill_color);
    } else {
        // VML fills a shape, and draws its outline, unless told not to. Both absences therefore
        // have to be stated, here and with "stroked" below.
        attributes.emplace_back("filled", "f");
    }
    std::string stroke_color;
    std::string stroke_weight;
    if (const auto* solid = std::get_if<model::SolidFill>(&drawing.line.fill)) {
        stroke_color = color_hex_text(solid->color, *writer.theme);
        stroke_weight = emu_to_pt_text(extent(drawing.line.width));
        attributes.emplace_back("strokecolor", stroke_color);
        attributes.emplace_back("strokeweight", stroke_weight);
    } else {
        attributes.emplace_back("stroked", "f");
    }
    std::string arc;
    if (element == "v:roundrect") {
        const auto adj = drawing.adjust.find("adj");
        // Converts the corner adjustment from 100000ths to 65536ths, which the suffix f marks:
        // 50000 gives 32768f. The default of 10922 is what the usual roundRect adjustment of 16667
        // yields. After the clamp the product is at most 2^56, so it fits.
        const std::int64_t value =
            adj == drawing.adjust.end()
                ? 10922
                : std::clamp<std::int64_t>(adj->second, -max_emu, max_emu) * 65536 / 100000;
        arc = number(value) + "f";
        attributes.emplace_back("arcsize", arc);
    }
    ooxml::xml_write_start(writer.xml, element, attributes);
    if (drawing.text) {
        ooxml::xml_write_start(writer.xml, "v:textbox");
        ooxml::xml_write_start(writer.xml, "w:txbxContent");
        // The blocks are written a second time, as each branch must be complete in itself.
        // Drawings inside them take new ids on this pass.
        if (auto written = write_blocks(writer, drawing.text->blocks); !written) return written;
        ooxml::xml_write_end(writer.xml, "w:txbxContent");
        ooxml::xml_write_end(writer.xml, "v:textbox");
    }
    ooxml::xml_write_end(writer.xml, element);
    return {};
}

} // namespace

// Gives the file extension without a dot, or nothing when the type may not be written, which the
// caller turns into an error. The comparison is exact, so a listed type in other letter case is
// treated like an unknown one. Returned views refer to literals and stay valid.
std::optional<std::string_view> image_extension(std::string_view content_type) {
    static constexpr std::pair<std::string_view, std::string_view> table[] = {
        {"image/png", "png"},   {"image/jpeg", "jpeg"},   {"image/jpg", "jpeg"},
        {"image/gif", "gif"},   {"image/bmp", "bmp"},     {"image/tiff", "tiff"},
        {"image/webp", "webp"}, {"image/svg+xml", "svg"}, {"image/emf", "emf"},
        {"image/x-emf", "emf"}, {"image/wmf", "wmf"},     {"image/x-wmf", "wmf"},
    };
    for (const auto& [type, extension] : table)
        if (type == content_type) return extension;
    // Any other type is stored under a neutral extension; it is written into
    // [Content_Types].xml, so it must be plain.
    if (!core::is_plain_content_type(content_type)) return std::nullopt;
    return "bin";
}

// Writes a picture that stands directly in a paragraph, as a run of its own. The image
// relationship is resolved first, so a missing image or a bad content type fails before any markup
// goes out or an id is taken.
WriteResult write_picture_run(PartWriter& writer, const model::InlineImage& image) {
    auto relationship = image_relationship_id(writer, image.media);
    if (!relationship) return std::unexpected(std::move(relationship.error()));
    const std::uint64_t id = take_drawing_id(writer);
    ooxml::xml_write_start(writer.xml, "w:r");
    ooxml::xml_write_start(writer.xml, "w:drawing");
    // Opens the frame element and returns its name; everything up to the matching end further down
    // becomes its content.
    const std::string_view placement = write_placement(
        writer, {.anchor = image.anchor, .width = image.width, .height = image.height}, id);
    // A picture without a name gets an empty one, unlike shapes and groups, whose names are made
    // from the id. The same text goes on both name attributes.
    const std::string name = image.name.value_or("");
    write_doc_properties(writer, {.id = id,
                                  .name = name,
                                  .alt = image.alt,
                                  .hidden = image.hidden,
                                  .link = image.link,
                                  .decorative = image.decorative});
    ooxml::xml_write_start(writer.xml, "wp:cNvGraphicFramePr");
    ooxml::xml_write_empty(writer.xml, "a:graphicFrameLocks", {{"noChangeAspect", "1"}});
    ooxml::xml_write_end(writer.xml, "wp:cNvGraphicFramePr");
    ooxml::xml_write_start(writer.xml, "a:graphic");
    ooxml::xml_write_start(writer.xml, "a:graphicData", {{"uri", ns::pic}});
    ooxml::xml_write_start(writer.xml, "pic:pic");
    ooxml::xml_write_start(writer.xml, "pic:nvPicPr");
    // The inner id is a constant 0: the unique drawing id stands on wp:docPr.
    ooxml::xml_write_empty(writer.xml, "pic:cNvPr", {{"id", "0"}, {"name", name}});
    ooxml::xml_write_empty(writer.xml, "pic:cNvPicPr");
    ooxml::xml_write_end(writer.xml, "pic:nvPicPr");
    write_picture_blip_fill(writer.xml, *relationship, image.format);
    write_picture_shape_properties(writer, image.format, nullptr, extent(image.width),
                                   extent(image.height));
    ooxml::xml_write_end(writer.xml, "pic:pic");
    ooxml::xml_write_end(writer.xml, "a:graphicData");
    ooxml::xml_write_end(writer.xml, "a:graphic");
    ooxml::xml_write_end(writer.xml, placement);
    ooxml::xml_write_end(writer.xml, "w:drawing");
    ooxml::xml_write_end(writer.xml, "w:r");
    return {};
}

// Writes a top-level shape, text box, group or canvas as a run with two branches: DrawingML in
// mc:Choice and VML, where there is any, in mc:Fallback. A consumer takes one of them. On failure
// the function returns with the run still open, so the caller has to give up the part.
WriteResult write_drawing_run(PartWriter& writer, const model::Drawing& drawing) {
    const std::uint64_t id = take_drawing_id(writer);
    const bool group = drawing.kind == model::DrawingKind::group;
    const bool canvas = drawing.kind == model::DrawingKind::canvas;
    ooxml::xml_write_start(writer.xml, "w:r");
    ooxml::xml_write_start(writer.xml, "mc:AlternateContent");
    // Requires names the namespace prefix a reader must understand to use this branch, so it has
    // to match the kind of content written below.
    ooxml::xml_write_start(writer.xml, "mc:Choice",
                           {{"Requires", group    ? "wpg"
                                         : canvas ? "wpc"
                                                  : "wps"}});
    ooxml::xml_write_start(writer.xml, "w:drawing");
    const std::string_view placement = write_placement(
        writer, {.anchor = drawing.anchor, .width = drawing.width, .height = drawing.height}, id);
    std::string name;
    if (drawing.name) {
        name = *drawing.name;
    } else {
        name = default_name(drawing.kind == model::DrawingKind::textBox ? "Text Box "
                            : group                                     ? "Group "
                            : canvas                                    ? "Canvas "
                                                                        : "Shape ",
                            id);
    }
    write_doc_properties(writer, {.id = id,
                                  .name = name,
                                  .alt = drawing.alt,
                                  .hidden = drawing.hidden,
                                  .link = drawing.link,
                                  .decorative = drawing.decorative});
    ooxml::xml_write_empty(writer.xml, "wp:cNvGraphicFramePr");
    ooxml::xml_write_start(writer.xml, "a:graphic");
    if (canvas) {
        ooxml::xml_write_start(writer.xml, "a:graphicData", {{"uri", ns::wpc}});
        ooxml::xml_write_start(writer.xml, "wpc:wpc");
        // A canvas keeps its background and outline in elements of its own instead of shape
        // properties, and both come before the members.
        ooxml::xml_write_start(writer.xml, "wpc:bg");
        write_fill(writer.xml, drawing.fill);
        ooxml::xml_write_end(writer.xml, "wpc:bg");
        ooxml::xml_write_start(writer.xml, "wpc:whole");
        write_shape_line(writer.xml, drawing.line);
        ooxml::xml_write_end(writer.xml, "wpc:whole");
        for (const model::Drawing& child : drawing.children) {
            // Shapes and pictures go through the group walk as a list of one, which takes their
            // ids and writes them as members with offsets in the canvas.
            if (child.kind != model::DrawingKind::group) {
                if (auto written = write_group_children(writer, std::span(&child, 1)); !written)
                    return written;
                continue;
            }
            // A group directly in a canvas must be a wpg:wgp, whereas the group walk would write
            // wpg:grpSp, the form for nested groups. So its head is written here and only its
            // children are handed to the walk.
            const std::uint64_t child_id = take_drawing_id(writer);
            const std::string child_name =
                child.name ? *child.name : default_name("Group ", child_id);
            ooxml::xml_write_start(writer.xml, "wpg:wgp");
            ooxml::xml_write_empty(writer.xml, "wpg:cNvPr",
                                   {{"id", std::to_string(child_id)}, {"name", child_name}});
            ooxml::xml_write_empty(writer.xml, "wpg:cNvGrpSpPr");
            write_group_transform(writer.xml, child, true);
            if (auto written = write_group_children(writer, child.children); !written)
                return written;
            ooxml::xml_write_empty(writer.xml, "wpg:bodyPr");
            ooxml::xml_write_end(writer.xml, "wpg:wgp");
        }
        ooxml::xml_write_end(writer.xml, "wpc:wpc");
    } else if (group) {
        ooxml::xml_write_start(writer.xml, "a:graphicData", {{"uri", ns::wpg}});
        ooxml::xml_write_start(writer.xml, "wpg:wgp");
        ooxml::xml_write_empty(writer.xml, "wpg:cNvGrpSpPr");
        // No offset, because the inline or anchor element places the whole group; its members
        // still count from 0,0.
        write_group_transform(writer.xml, drawing, false);
        if (auto written = write_group_children(writer, drawing.children); !written) return written;
        ooxml::xml_write_empty(writer.xml, "wpg:bodyPr");
        ooxml::xml_write_end(writer.xml, "wpg:wgp");
    } else {
        ooxml::xml_write_start(writer.xml, "a:graphicData", {{"uri", ns::wps}});
        // The id is the one already given to wp:docPr, so the shape does not take another.
        if (auto written = write_shape(writer, drawing, false, id); !written) return written;
    }
    ooxml::xml_write_end(writer.xml, "a:graphicData");
    ooxml::xml_write_end(writer.xml, "a:graphic");
    ooxml::xml_write_end(writer.xml, placement);
    ooxml::xml_write_end(writer.xml, "w:drawing");
    ooxml::xml_write_end(writer.xml, "mc:Choice");
    ooxml::xml_write_start(writer.xml, "mc:Fallback");
    // Groups and canvases get an empty fallback, so a reader that skips the choice shows nothing
    // for them. A shape reuses its drawing id for the VML shape id.
    if (!group && !canvas) {
        ooxml::xml_write_start(writer.xml, "w:pict");
        if (auto written = write_vml_fallback(writer, drawing, id); !written) return written;
        ooxml::xml_write_end(writer.xml, "w:pict");
    }
    ooxml::xml_write_end(writer.xml, "mc:Fallback");
    ooxml::xml_write_end(writer.xml, "mc:AlternateContent");
    ooxml::xml_write_end(writer.xml, "w:r");
    return {};
}

} // namespace fennory::docx
