/*
 * Converts paragraph formatting between WordprocessingML and the model, in both directions.
 * Reading makes one pass over the children of a properties element, hands the structured ones to
 * small readers that return an optional or a list, and settles what depends on several children,
 * such as text direction and alignment, after the pass. Writing first decides whether anything
 * would come out and then emits the children in a fixed order. Losses and approximations are
 * reported only on the way in, through the warnings the caller passes; the writing side reports
 * nothing.
 */
#include "codecs/paragraph_properties.hpp"

#include "codecs/attributes.hpp"
#include "codecs/run_properties.hpp"
#include "codecs/values.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fennory::docx {

using model::ParagraphAlignment;
using model::ParagraphProperties;
using ooxml::XmlElement;

namespace {

// Takes start as left and end as right without looking at the text direction. The caller swaps the
// sides once it has seen the whole element, so nothing may be swapped here.
std::optional<ParagraphAlignment> read_alignment(const XmlElement& element, std::string_view ctx,
                                                 ImportWarnings& warnings) {
    const auto value = ooxml::xml_val_attribute(element);
    if (!value) return std::nullopt;
    const std::string_view v = *value;
    if (v == "left" || v == "start") return ParagraphAlignment::left;
    if (v == "center") return ParagraphAlignment::center;
    if (v == "right" || v == "end") return ParagraphAlignment::right;
    // Distributed text becomes plain justified text without a warning, unlike the kashida and Thai
    // forms below. All of them are written back as "both".
    if (v == "both" || v == "distribute") return ParagraphAlignment::justify;
    if (v == "lowKashida" || v == "mediumKashida" || v == "highKashida" || v == "thaiDistribute") {
        add_import_warning(warnings, codes::paragraph_alignment_as_justify,
                           {{"ctx", ctx}, {"value", v}});
        return ParagraphAlignment::justify;
    }
    // An unknown word leaves the alignment unset instead of guessing left, so the caller can still
    // fill it from a frame's position.
    add_import_warning(warnings, codes::paragraph_alignment_dropped, {{"ctx", ctx}, {"value", v}});
    return std::nullopt;
}

// A readable numId is what makes a numbering reference; a level without one gives nothing. A numId
// of 0 is not filtered out, since in WordprocessingML it switches inherited numbering off.
std::optional<model::NumberingRef> read_numbering(const XmlElement& element, std::string_view ctx,
                                                  ImportWarnings& warnings) {
    // Checked before the id, so a tracked insertion is reported even when the numbering itself
    // turns out to be unreadable.
    if (ooxml::xml_find_child(element, "ins") != nullptr)
        add_import_warning(warnings, codes::paragraph_numbering_tracking, {{"ctx", ctx}});
    const XmlElement* num_id = ooxml::xml_find_child(element, "numId");
    const auto num_id_text = num_id ? ooxml::xml_val_attribute(*num_id) : std::nullopt;
    const auto id = num_id_text ? ooxml::parse_decimal_u32(*num_id_text) : std::nullopt;
    if (!id) return std::nullopt;
    std::uint32_t level = 0;
    if (const XmlElement* ilvl = ooxml::xml_find_child(element, "ilvl")) {
        // Levels run from 0 to 8: a 12 is read as 8, and text that is no number as 0. The cap also
        // keeps the narrowing to eight bits below from losing anything.
        if (const auto text = ooxml::xml_val_attribute(*ilvl))
            level = std::min<std::uint32_t>(ooxml::parse_decimal_u32(*text).value_or(0), 8);
    }
    return model::NumberingRef{.numId = *id, .level = static_cast<std::uint8_t>(level)};
}

// Gives a value only when at least one of line, before and after could be read. The lineRule is
// looked at only beside a usable line, so a rule on its own has no effect.
std::optional<model::Spacing> read_spacing(const XmlElement& element, std::string_view ctx,
                                           ImportWarnings& warnings) {
    model::Spacing spacing;
    if (const auto line = twips_attribute(element, "line")) {
        const auto rule = ooxml::xml_attribute(element, "lineRule");
        if (rule == "exact") {
            spacing.line = model::LineExact{*line};
        } else if (rule == "atLeast") {
            spacing.line = model::LineAtLeast{*line};
        } else {
            // A missing rule, "auto" and any unknown word end here. The value then counts 240ths
            // of a line, so 360 becomes 1.5 and 276 becomes 1.15; the divisor has to be a
            // floating-point number to keep that fraction.
            spacing.line = model::LineMultiple{*line / 240.0};
        }
    }
    // Automatic spacing is reported only when switched on, as an attribute that says off loses
    // nothing. The plain before and after amounts are still read below.
    for (const std::string_view name : {"beforeAutospacing", "afterAutospacing"}) {
        const auto value = ooxml::xml_attribute(element, name);
        if (value && ooxml::parse_on_off(*value) == true)
            add_import_warning(warnings, codes::paragraph_auto_spacing, {{"ctx", ctx}});
    }
    // Here the presence of the attribute is enough for a warning, whatever its value.
    for (const std::string_view name : {"beforeLines", "afterLines"}) {
        if (ooxml::xml_attribute(element, name))
            add_import_warning(warnings, codes::paragraph_spacing_in_lines, {{"ctx", ctx}});
    }
    spacing.before = twips_attribute(element, "before");
    spacing.after = twips_attribute(element, "after");
    // An element with only unsupported attributes ends as unset. This keeps the rule that the
    // model holds no empty spacing.
    if (model::spacing_is_empty(spacing)) return std::nullopt;
    return spacing;
}

// A stop at a position already held replaces it; the list stays sorted.
void add_tab_stop(std::vector<model::TabStop>& tabs, model::TabStop stop) {
    std::erase_if(tabs, [&](const model::TabStop& other) { return other.pos == stop.pos; });
    // The erase above leaves no equal position, so this finds the one gap between the smaller and
    // the larger stops: 1080 added to 720 and 1440 goes between them. The search relies on the
    // list being sorted already, which holds because stops enter it only through this function.
    const auto at = std::ranges::upper_bound(tabs, stop.pos, {}, &model::TabStop::pos);
    tabs.insert(at, stop);
}

// Collects stops through add_tab_stop, so the result is sorted and a later stop wins over an
// earlier one at the same position, whatever the order in the file.
std::vector<model::TabStop> read_tabs(const XmlElement& element, std::string_view ctx,
                                      ImportWarnings& warnings) {
    std::vector<model::TabStop> tabs;
    for (const ooxml::XmlNode& node : element.children) {
        const XmlElement* tab = node.element();
        if (tab == nullptr || tab->name != "tab") continue;
        const auto pos = twips_attribute(*tab, "pos");
        // The position is the key of the list, so a stop without a readable one cannot be placed
        // and is skipped without a warning.
        if (!pos) continue;
        model::TabStop stop{.pos = *pos};
        if (const auto kind = ooxml::xml_val_attribute(*tab)) {
            const std::string_view k = *kind;
            if (k == "left" || k == "start") {
                stop.kind = model::TabKind::left;
            } else if (k == "center") {
                stop.kind = model::TabKind::center;
            } else if (k == "right" || k == "end") {
                stop.kind = model::TabKind::right;
            } else if (k == "decimal") {
                stop.kind = model::TabKind::decimal;
            } else if (k == "bar") {
                stop.kind = model::TabKind::bar;
            } else if (k == "clear") {
                // A clear is kept as a stop of its own kind, because written back it cancels an
                // inherited stop at that position. Within this list it replaces an earlier stop
                // there like any other kind.
                stop.kind = model::TabKind::clear;
            } else {
                // The kind is not assigned here, so the stop keeps the default it was created
                // with.
                add_import_warning(warnings, codes::tabs_kind_as_left, {{"ctx", ctx}, {"kind", k}});
            }
        }
        // Two leaders have no counterpart in the model and take the nearest one with a warning. A
        // word outside this chain, "none" included, leaves the default leader and adds no warning.
        if (const auto leader = ooxml::xml_attribute(*tab, "leader")) {
            const std::string_view l = *leader;
            if (l == "dot") {
                stop.leader = model::TabLeader::dot;
            } else if (l == "hyphen") {
                stop.leader = model::TabLeader::hyphen;
            } else if (l == "underscore") {
                stop.leader = model::TabLeader::underscore;
            } else if (l == "heavy") {
                stop.leader = model::TabLeader::underscore;
                add_import_warning(warnings, codes::tabs_heavy_leader, {{"ctx", ctx}});
            } else if (l == "middleDot") {
                stop.leader = model::TabLeader::dot;
                add_import_warning(warnings, codes::tabs_middle_dot_leader, {{"ctx", ctx}});
            }
        }
        add_tab_stop(tabs, stop);
    }
    return tabs;
}

std::optional<model::ParagraphBorders>
read_paragraph_borders(const XmlElement& element, std::string_view ctx, ImportWarnings& warnings) {
    // The shared border reader asks the callback where a side of a given name belongs. The
    // returned pointer leads into the borders object being filled, and nullptr means that the
    // model has no such side. The names left and start share one slot, as do right and end.
    return read_border_sides<model::ParagraphBorders>(
        element, ctx, warnings, codes::paragraph_border_dropped,
        [](model::ParagraphBorders& b, std::string_view name) -> std::optional<model::BorderSide>* {
            if (name == "top") return &b.top;
            if (name == "left" || name == "start") return &b.left;
            if (name == "bottom") return &b.bottom;
            if (name == "right" || name == "end") return &b.right;
            if (name == "between") return &b.between;
            return nullptr;
        });
}

// Consulted only after the names handled by read_paragraph_properties have failed to match, so
// listing a handled name here would change nothing. Taking a name out of the list makes it warn as
// a dropped property.
bool is_silently_ignored(std::string_view name) {
    constexpr std::string_view names[] = {
        "sectPr",   "autoSpaceDE",   "autoSpaceDN",  "adjustRightInd", "kinsoku",
        "wordWrap", "overflowPunct", "topLinePunct", "snapToGrid",     "textAlignment",
        "cnfStyle", "divId",         "pPrChange",
    };
    return std::ranges::find(names, name) != std::end(names);
}

// A reader takes twips of a magnitude up to 2147483647 only; the lowest
// 32-bit value, which may come from JSON, is written as the lowest it takes.
std::int32_t readable_twips(std::int32_t twips) {
    return std::max(twips, -std::numeric_limits<std::int32_t>::max());
}

} // namespace

// Physical names win over logical ones, and a hanging indent wins over a first-line indent. The
// sides are not swapped for right-to-left text.
std::optional<model::Indent> read_indentation(const XmlElement& element, std::string_view ctx,
                                              ImportWarnings& warnings) {
    model::Indent indent;
    // Read first because it decides whether firstLine is looked at. A hanging indent of 0 still
    // counts as given, so hanging 0 beside firstLine 720 leaves firstLine unset.
    indent.hanging = twips_attribute(element, "hanging");
    indent.left = twips_attribute(element, "left");
    // The logical name is tried when left gave no usable value, not only when the attribute is
    // absent.
    if (!indent.left) indent.left = twips_attribute(element, "start");
    indent.right = twips_attribute(element, "right");
    if (!indent.right) indent.right = twips_attribute(element, "end");
    if (!indent.hanging) indent.firstLine = twips_attribute(element, "firstLine");
    // Finds leftChars, firstLineChars and similar attributes by their ending. Amounts in twips
    // beside them are still read above, so the warning does not mean that the whole indent was
    // lost.
    const bool in_chars = std::ranges::any_of(element.attributes, [](const auto& attribute) {
        return attribute.name.size() > 4 && attribute.name.ends_with("Chars");
    });
    if (in_chars) add_import_warning(warnings, codes::paragraph_indent_in_chars, {{"ctx", ctx}});
    if (model::indent_is_empty(indent)) return std::nullopt;
    return indent;
}

// Uses the paragraph's reader with a local list of warnings that is thrown away, so list levels
// and paragraphs follow the same precedence and the same rule for empty indents.
std::optional<model::Indent> read_level_indent(const XmlElement& element) {
    ImportWarnings ignored;
    return read_indentation(element, "", ignored);
}

// Most children assign their member outright, so the last of several equal elements wins, and an
// unreadable last one unsets what an earlier one gave. Text direction and frame position are
// exceptions: once found they stay until the end, where they are applied to the alignment.
ParagraphProperties read_paragraph_properties(const XmlElement& element, std::string_view ctx,
                                              ImportWarnings& warnings) {
    ParagraphProperties props;
    // Remembered until the pass is over, because the alignment may be read before or after the
    // direction.
    bool right_to_left = false;
    std::optional<ParagraphAlignment> frame_alignment;
    for (const ooxml::XmlNode& node : element.children) {
        const XmlElement* child = node.element();
        if (child == nullptr) continue;
        const std::string_view name = child->name;
        if (name == "pStyle") {
            const auto value = ooxml::xml_val_attribute(*child);
            props.style = value ? std::optional<std::string>(*value) : std::nullopt;
        } else if (name == "keepNext") {
            props.keepNext = read_on_off_val(*child);
        } else if (name == "keepLines") {
            props.keepLines = read_on_off_val(*child);
        } else if (name == "widowControl") {
            props.widowControl = read_on_off_val(*child);
        } else if (name == "suppressLineNumbers") {
            props.suppressLineNumbers = read_on_off_val(*child);
        } else if (name == "pageBreakBefore") {
            props.pageBreakBefore = read_on_off_val(*child);
        } else if (name == "contextualSpacing") {
            props.contextualSpacing = read_on_off_val(*child);
        } else if (name == "suppressAutoHyphens") {
            props.suppressAutoHyphens = read_flag(*child);
        } else if (name == "jc") {
            props.alignment = read_alignment(*child, ctx, warnings);
        } else if (name == "numPr") {
            props.numbering = read_numbering(*child, ctx, warnings);
        } else if (name == "outlineLvl") {
            const auto value = ooxml::xml_val_attribute(*child);
            const auto level = value ? ooxml::parse_decimal_u32(*value) : std::nullopt;
            // Cleared first, so a repeated element with an unreadable value does not leave the
            // earlier level standing.
            props.outlineLevel.reset();
            // Levels 0 to 8 are outline levels and 9 means body text, so a 12 is read as 9. The
            // cap also makes the narrowing to eight bits exact.
            if (level)
                props.outlineLevel = static_cast<std::uint8_t>(std::min<std::uint32_t>(*level, 9));
        } else if (name == "ind") {
            props.indent = read_indentation(*child, ctx, warnings);
        } else if (name == "spacing") {
            props.spacing = read_spacing(*child, ctx, warnings);
        } else if (name == "tabs") {
            props.tabs = read_tabs(*child, ctx, warnings);
        } else if (name == "pBdr") {
            props.borders = read_paragraph_borders(*child, ctx, warnings);
        } else if (name == "shd") {
            const auto fill = read_color_attrs(*child, shading_color_attrs);
            // An automatic fill is the same as no shading for the model, so it unsets the member.
            // Storing it would break the rule that a read shading has a colour of its own.
            props.shading.reset();
            if (fill && !std::holds_alternative<model::AutoColor>(*fill)) props.shading = fill;
        } else if (name == "rPr") {
            // Read with the paragraph's context, so warnings about these run properties name the
            // same place. A result with nothing set is not stored.
            auto run = read_run_properties(*child, ctx, warnings);
            props.runDefaults.reset();
            if (!model::run_properties_is_empty(run)) props.runDefaults = std::move(run);
        } else if (name == "bidi") {
            // The direction itself is not stored, and the writer emits no w:bidi. That is why the
            // alignment has to be turned into physical sides before it goes into the model.
            if (read_on_off_val(*child)) {
                add_import_warning(warnings, codes::paragraph_rtl, {{"ctx", ctx}});
                right_to_left = true;
            }
        } else if (name == "framePr") {
            // The frame is not kept; a frame placed in the middle or at the
            // right of the text column (a page number in a footer) keeps
            // its place as the paragraph's alignment.
            const auto x_align = ooxml::xml_attribute(*child, "xAlign");
            // Other positions, such as left or inside, leave the alignment alone. The frame is
            // reported as dropped in either case.
            if (x_align == "center") frame_alignment = ParagraphAlignment::center;
            if (x_align == "right") frame_alignment = ParagraphAlignment::right;
            add_import_warning(warnings, codes::paragraph_property_dropped,
                               {{"ctx", ctx}, {"name", ooxml::xml_qualified_name(*child)}});
        } else if (!is_silently_ignored(name)) {
            add_import_warning(warnings, codes::paragraph_property_dropped,
                               {{"ctx", ctx}, {"name", ooxml::xml_qualified_name(*child)}});
        }
    }
    // Start and end swap sides in a right-to-left paragraph; the model knows
    // only left and right.
    if (right_to_left && props.alignment == ParagraphAlignment::left) {
        props.alignment = ParagraphAlignment::right;
    } else if (right_to_left && props.alignment == ParagraphAlignment::right) {
        // The else matters: as a separate test this would turn back the alignment that the branch
        // above has just swapped. Centred, justified and unset alignments pass through unchanged.
        props.alignment = ParagraphAlignment::left;
    }
    // A frame's place is on the page, whichever way its text runs.
    if (!props.alignment && frame_alignment) props.alignment = frame_alignment;
    return props;
}

// Checks for an empty indent itself, so a caller may pass one without leaving a bare w:ind behind.
void write_indentation(ooxml::XmlWriter& writer, const model::Indent& indent) {
    if (model::indent_is_empty(indent)) return;
    // The number texts live as long as the function because the attribute list is filled with
    // their views. Declared inside the branches, they would be gone before the element is written.
    std::optional<NumberText> left, right, hanging, first_line;
    std::vector<ooxml::XmlAttributePair> attributes;
    if (indent.left)
        attributes.emplace_back("w:left", left.emplace(readable_twips(*indent.left)).view());
    if (indent.right)
        attributes.emplace_back("w:right", right.emplace(readable_twips(*indent.right)).view());
    // Only one of the two is written, with the precedence the reader uses: an indent holding
    // hanging 360 and firstLine 720 comes out with hanging alone.
    if (indent.hanging) {
        attributes.emplace_back("w:hanging",
                                hanging.emplace(readable_twips(*indent.hanging)).view());
    } else if (indent.firstLine) {
        attributes.emplace_back("w:firstLine",
                                first_line.emplace(readable_twips(*indent.firstLine)).view());
    }
    ooxml::xml_write_empty(writer, "w:ind", attributes);
}

namespace {

// Expects a spacing with something set. It has no check of its own, so an empty one would come out
// as a w:spacing without attributes; the caller tests for that.
void write_spacing(ooxml::XmlWriter& writer, const model::Spacing& spacing) {
    std::optional<NumberText> before, after, line;
    std::vector<ooxml::XmlAttributePair> attributes;
    if (spacing.before)
        attributes.emplace_back("w:before", before.emplace(readable_twips(*spacing.before)).view());
    if (spacing.after)
        attributes.emplace_back("w:after", after.emplace(readable_twips(*spacing.after)).view());
    if (spacing.line) {
        // One overload for each kind of line height; std::visit does not compile if a kind has
        // none. The references lead to the locals outside, so the number text outlives the visit
        // and is still there when the element is written.
        struct Visitor {
            std::optional<NumberText>& line;
            std::vector<ooxml::XmlAttributePair>& attributes;
            // Undoes the reader's division: a factor of 1.5 gives 360 and 1.15 gives 276. The
            // rounding absorbs the error of a binary fraction, which a plain cast could turn into
            // 275.
            void operator()(const model::LineMultiple& multiple) const {
                // Saturating to the twips a reader takes, and NaN as 0: the
                // factor may come from JSON.
                const double twips = std::round(multiple.factor * 240.0);
                // A double holds this bound exactly. The clamp has to happen before the cast,
                // because converting a floating-point value outside the integer's range is
                // undefined.
                constexpr double most = std::numeric_limits<std::int32_t>::max();
                // NaN is sorted out first, since clamping works by comparison and would hand it on
                // to the cast. An infinite factor ends at the bound of its sign.
                const std::int32_t value =
                    std::isnan(twips) ? 0
                                      : static_cast<std::int32_t>(std::clamp(twips, -most, most));
                attributes.emplace_back("w:line", line.emplace(value).view());
                attributes.emplace_back("w:lineRule", "auto");
            }
            void operator()(const model::LineExact& exact) const {
                attributes.emplace_back("w:line",
                                        line.emplace(readable_twips(exact.height)).view());
                attributes.emplace_back("w:lineRule", "exact");
            }
            void operator()(const model::LineAtLeast& at_least) const {
                attributes.emplace_back("w:line",
                                        line.emplace(readable_twips(at_least.height)).view());
                attributes.emplace_back("w:lineRule", "atLeast");
            }
        };
        std::visit(Visitor{line, attributes}, *spacing.line);
    }
    ooxml::xml_write_empty(writer, "w:spacing", attributes);
}

// Both word tables are indexed by the numeric value of the enum, so their order has to follow the
// order of the enumerators. The first leader entry only keeps the others in step, as a stop
// without a leader gets no w:leader at all. Start and end come back as left and right.
void write_tabs(ooxml::XmlWriter& writer, const std::vector<model::TabStop>& tabs) {
    constexpr std::string_view kinds[] = {"left", "center", "right", "decimal", "bar", "clear"};
    constexpr std::string_view leaders[] = {"", "dot", "hyphen", "underscore"};
    ooxml::xml_write_start(writer, "w:tabs");
    std::vector<ooxml::XmlAttributePair> attributes;
    for (const model::TabStop& stop : tabs) {
        const NumberText pos(stop.pos);
        // The vector is reused from stop to stop. Without this, a w:tab would repeat the
        // attributes of the stops before it.
        attributes.clear();
        attributes.emplace_back("w:val", kinds[static_cast<std::size_t>(stop.kind)]);
        if (stop.leader != model::TabLeader::none)
            attributes.emplace_back("w:leader", leaders[static_cast<std::size_t>(stop.leader)]);
        attributes.emplace_back("w:pos", pos.view());
        ooxml::xml_write_empty(writer, "w:tab", attributes);
    }
    ooxml::xml_write_end(writer, "w:tabs");
}

// Has to name each side that the writer emits. A side missing here would be lost from a paragraph
// that has nothing else set.
bool borders_are_empty(const model::ParagraphBorders& b) {
    return !b.top && !b.bottom && !b.left && !b.right && !b.between;
}

// Members that would write nothing count as unset, so that no empty w:pPr
// is ever written.
bool is_written_empty(const ParagraphProperties& props) {
    // Goes together with write_paragraph_properties: a member written there but not tested here
    // would vanish whenever it is the only one set. Indent, spacing, borders and run defaults are
    // also looked into, because they can be present and still hold nothing.
    return !props.style && !props.alignment &&
           (!props.indent || model::indent_is_empty(*props.indent)) &&
           (!props.spacing || model::spacing_is_empty(*props.spacing)) && !props.numbering &&
           !props.keepNext && !props.keepLines && !props.widowControl &&
           !props.suppressLineNumbers && !props.suppressAutoHyphens && !props.pageBreakBefore &&
           !props.contextualSpacing && !props.outlineLevel &&
           (!props.borders || borders_are_empty(*props.borders)) && !props.shading &&
           props.tabs.empty() &&
           (!props.runDefaults || model::run_properties_is_empty(*props.runDefaults));
}

} // namespace

// The order of the calls is the child sequence that the WordprocessingML schema sets for w:pPr, so
// a new property has to go in at its place in that sequence and not at the end. The scheme serves
// the colours of borders, shading and run defaults.
void write_paragraph_properties(ooxml::XmlWriter& writer, const ParagraphProperties& props,
                                const core::ColorScheme& scheme,
                                std::optional<std::string_view> section) {
    // A section forces the element out even when the paragraph has no properties, since w:pPr is
    // what carries it.
    if (is_written_empty(props) && !section) return;
    ooxml::xml_write_start(writer, "w:pPr");
    if (props.style) ooxml::xml_write_empty(writer, "w:pStyle", {{"w:val", *props.style}});
    write_flag(writer, "w:keepNext", props.keepNext);
    write_flag(writer, "w:keepLines", props.keepLines);
    write_flag(writer, "w:pageBreakBefore", props.pageBreakBefore);
    write_flag(writer, "w:widowControl", props.widowControl);
    if (props.numbering) {
        // The schema fixes the sequence in here as well: the level comes before the list's id.
        ooxml::xml_write_start(writer, "w:numPr");
        write_number(writer, "w:ilvl", std::optional<unsigned>{props.numbering->level});
        write_number(writer, "w:numId", std::optional{props.numbering->numId});
        ooxml::xml_write_end(writer, "w:numPr");
    }
    write_flag(writer, "w:suppressLineNumbers", props.suppressLineNumbers);
    if (props.borders) {
        const model::ParagraphBorders& b = *props.borders;
        // The slots point into the properties, so nothing is copied. Their order is the schema's
        // for w:pBdr.
        const BorderSlot sides[] = {{"w:top", &b.top},
                                    {"w:left", &b.left},
                                    {"w:bottom", &b.bottom},
                                    {"w:right", &b.right},
                                    {"w:between", &b.between}};
        write_borders(writer, "w:pBdr", sides, scheme);
    }
    if (props.shading) write_shading(writer, *props.shading, scheme);
    if (!props.tabs.empty()) write_tabs(writer, props.tabs);
    write_flag(writer, "w:suppressAutoHyphens", props.suppressAutoHyphens);
    // Tested here because write_spacing does not look for an empty value, whereas
    // write_indentation below does so itself.
    if (props.spacing && !model::spacing_is_empty(*props.spacing))
        write_spacing(writer, *props.spacing);
    if (props.indent) write_indentation(writer, *props.indent);
    write_flag(writer, "w:contextualSpacing", props.contextualSpacing);
    if (props.alignment) {
        // Indexed by the numeric value of the alignment, so the order has to follow the
        // enumerators. Justified text is called "both" in the file.
        constexpr std::string_view names[] = {"left", "center", "right", "both"};
        ooxml::xml_write_empty(writer, "w:jc",
                               {{"w:val", names[static_cast<std::size_t>(*props.alignment)]}});
    }
    // The reader already stops at 9; the cap is repeated for properties that did not come from the
    // reader.
    if (props.outlineLevel)
        write_number(writer, "w:outlineLvl",
                     std::optional<unsigned>{std::min<unsigned>(*props.outlineLevel, 9)});
    if (props.runDefaults) write_run_properties(writer, *props.runDefaults, scheme);
    // The section is finished markup, so it goes out as text that is already escaped. Escaping it
    // again would turn its tags into visible characters.
    if (section) ooxml::xml_write_event(writer, ooxml::XmlEscapedTextEvent{*section});
    ooxml::xml_write_end(writer, "w:pPr");
}

} // namespace fennory::docx
