// Blocks and paragraphs of one story, with hyperlinks and range marks.

#include "codecs/paragraph_properties.hpp"
#include "codecs/run_properties.hpp"
#include "codecs/toc.hpp"
#include "reader/read_context.hpp"

#include <algorithm>
#include <fennory/text/ascii.hpp>

namespace fennory::docx {

// The parameter `part` has been moved from by the time the relationships are looked up, so the
// lookup goes through the member with `this->part`. Members are initialised in the order of their
// declaration, so `part` has to stay declared ahead of `relationships`.
ReadContext::ReadContext(ReadShared& shared, ooxml::PartName part)
    : shared(shared), part(std::move(part)),
      relationships(ooxml::part_relationships(shared.package, this->part)) {}

std::uint64_t ReadContext::take_id() {
    // The counter only runs out at the top of the 64-bit range; settling the
    // document renumbers repeated ids should that ever happen.
    return model::take_block_id(shared.document).value_or(shared.document.nextBlockId);
}

// Only the id taken last can go back. With `nextBlockId` at 8, giving back 7 sets it to 7 again;
// if 8 was handed out in the meantime, the call does nothing and 7 stays a gap, because lowering
// the counter would hand out 8 twice.
void ReadContext::give_back_id(std::uint64_t id) {
    if (shared.document.nextBlockId == id + 1) shared.document.nextBlockId = id;
}

// Counts one level of nesting for as long as the guard lives. With a limit of 3, a counter of 2 is
// entered and becomes 3, and a guard made inside that one is refused with a warning. A refusal
// stops nothing by itself: the caller has to ask `entered()` before it goes deeper.
NestingGuard::NestingGuard(ReadContext& context, std::size_t& counter, std::size_t limit)
    : counter_(counter), entered_(counter < limit) {
    if (entered_)
        ++counter_;
    else
        add_import_warning(context.warnings(), codes::content_too_deep,
                           {{"limit", static_cast<std::uint32_t>(limit)}});
}

// A refused guard never raised the counter, so it must not lower it either; otherwise each refusal
// would let later content nest one level deeper.
NestingGuard::~NestingGuard() {
    if (entered_) --counter_;
}

// A name that is just the prefix followed by the element's own id counts as no name. With the
// prefix "Picture " and id 3, "Picture 3" gives none, while "Picture 4" and "Picture 33" are kept.
// A name without an id beside it is kept as well.
std::optional<std::string> read_drawing_name(const ooxml::XmlElement* properties,
                                             std::string_view prefix) {
    if (properties == nullptr) return std::nullopt;
    const auto name = ooxml::xml_attribute(*properties, "name");
    if (!name || name->empty()) return std::nullopt;
    const auto id = ooxml::xml_attribute(*properties, "id");
    // The size test comes first so that prefix and id fill the name exactly, with no overlap and
    // nothing between them.
    if (id && name->size() == prefix.size() + id->size() && name->starts_with(prefix) &&
        name->ends_with(*id))
        return std::nullopt;
    return std::string(*name);
}

const ooxml::XmlElement* first_child(const ooxml::XmlElement& element, std::string_view name) {
    return ooxml::xml_find_child(element, name);
}

// Counts direct children only, not those inside wrappers. The readers here use the number to
// reserve space, so a count that is too low costs a reallocation and nothing else.
std::size_t count_children(const ooxml::XmlElement& element, std::string_view name,
                           std::string_view other) {
    return static_cast<std::size_t>(
        std::ranges::count_if(element.children, [&](const ooxml::XmlNode& node) {
            const auto* child = node.element();
            return child != nullptr && (child->name == name || child->name == other);
        }));
}

void warn_element(ImportWarnings& warnings, const ImportWarningCode& code,
                  const ooxml::XmlElement& element) {
    const std::string name = ooxml::xml_qualified_name(element);
    add_import_warning(warnings, code, {{"name", name}});
}

std::int64_t clamp_emu(std::int64_t value) {
    // 2^53 - 1: the largest integer a JSON number holds exactly.
    constexpr std::int64_t limit = 9'007'199'254'740'991;
    return std::clamp(value, -limit, limit);
}

namespace {

bool is_paragraph(const model::Block& block) {
    return std::holds_alternative<model::Paragraph>(block);
}

// A mark whose id is absent or not an unsigned 32-bit decimal is dropped, since start and end are
// paired by that number alone.
std::optional<model::Inline> read_comment_mark(const ooxml::XmlElement& element, bool start) {
    const auto id_text = ooxml::xml_attribute(element, "id");
    const auto id = id_text ? ooxml::parse_decimal_u32(*id_text) : std::nullopt;
    if (!id) return std::nullopt;
    if (start) return model::Inline(model::CommentStart{.id = *id});
    return model::Inline(model::CommentEnd{.id = *id});
}

// Ends go to the paragraph before them when there is one; starts wait for
// the next paragraph, and so does an end met after a waiting mark, so that
// marks keep their order.
void place_mark(ReadContext& context, model::Inline mark, model::BlockList& out) {
    const bool is_end = std::holds_alternative<model::BookmarkEnd>(mark) ||
                        std::holds_alternative<model::CommentEnd>(mark);
    // With a paragraph last in `out`, the marks end 1, start 2, end 2 put end 1 into that
    // paragraph, while start 2 and end 2 wait together. An end that follows a table waits too,
    // because there is no paragraph at the back to take it.
    if (is_end && context.pending_marks.empty() && !out.empty() && is_paragraph(out.back())) {
        std::get<model::Paragraph>(out.back()).inlines.push_back(std::move(mark));
        return;
    }
    context.pending_marks.push_back(std::move(mark));
}

// Names are compared without regard to ASCII case. "_Toc123" is hidden, but a bare "_Toc" is not,
// as something has to follow the prefix; "_GoBack" has to match in full.
bool is_hidden_bookmark_name(std::string_view name) {
    if (name.empty()) return true;
    if (name.size() > 4 && text::equals_ignoring_ascii_case(name.substr(0, 4), "_toc")) return true;
    return name.size() == 7 && text::equals_ignoring_ascii_case(name, "_goback");
}

// Only asks whether a table of contents field begins in this paragraph, so the scan is told not to
// gather text.
bool starts_toc_field(const ooxml::XmlElement& paragraph) {
    TocScan scan;
    scan.gather_text = false;
    collect_toc_instruction(scan, paragraph);
    return scan.started;
}

bool is_toc_control(const ooxml::XmlElement& sdt) {
    const auto* properties = first_child(sdt, "sdtPr");
    if (properties == nullptr) return false;
    const auto* gallery = ooxml::xml_find_descendant(*properties, "docPartGallery");
    if (gallery == nullptr) return false;
    // A missing value compares unequal to the literal, so a gallery without one is no table of
    // contents. The comparison is exact, including case.
    return ooxml::xml_val_attribute(*gallery) == "Table of Contents";
}

// Appends the table of contents `read_toc` finds in `paragraphs`; the number
// of paragraphs it covers, or 0 when they hold none.
std::size_t append_toc(ReadContext& context, std::span<const ooxml::XmlElement* const> paragraphs,
                       bool in_control, model::BlockList& out) {
    auto read = read_toc(paragraphs, in_control);
    // Up to here no id has been taken, no warning added and no block appended, so both callers can
    // still read the same paragraphs as ordinary content when they get 0.
    if (!read) return 0;
    // Indexed by the numeric value of `TocBeside`, so the entries have to stay in the order of
    // that enum, with one for each of its values.
    static constexpr std::string_view beside_names[] = {
        "text",       "a comment", "a footnote or endnote reference",
        "a bookmark", "a symbol",  "a picture or object"};
    for (const TocBeside kind : read->beside)
        add_import_warning(context.warnings(), codes::toc_content_dropped,
                           {{"what", beside_names[static_cast<std::size_t>(kind)]}});
    model::Toc toc;
    toc.id = context.take_id();
    toc.fromLevel = read->fromLevel;
    toc.toLevel = read->toLevel;
    toc.title = std::move(read->title);
    toc.caption = std::move(read->caption);
    toc.switches = std::move(read->switches);
    // The entries are kept beside the document under the block's id, so the id has to be taken
    // before this step.
    context.toc_sources.push_back({.block = toc.id, .entries = std::move(read->entries)});
    out.emplace_back(std::move(toc));
    // At least 1, because 0 tells the callers that there was no table, and at most the paragraphs
    // given, because the loop below indexes them by this number.
    const std::size_t consumed = std::clamp<std::size_t>(read->consumed, 1, paragraphs.size());
    // A section break among the covered paragraphs ends its section right
    // after the table, in a paragraph of its own: only paragraphs end
    // sections, and dropping it would lose the section's page setup and its
    // headers and footers. A page break after the field's end goes there
    // too, or in a paragraph of its own, so that what follows still starts
    // a page.
    for (std::size_t i = 0; i < consumed; ++i) {
        const auto* properties = first_child(*paragraphs[i], "pPr");
        const auto* section = properties != nullptr ? first_child(*properties, "sectPr") : nullptr;
        // The page break belongs to the last covered paragraph only. With three covered, a section
        // on the second and a page break after the end give two holders, one for each; if the
        // section sits on the third, a single holder carries both.
        const bool page_break = read->page_break_after_end && i + 1 == consumed;
        if (section == nullptr && !page_break) continue;
        model::Paragraph holder;
        holder.id = context.take_id();
        if (page_break) holder.inlines.emplace_back(model::BreakKind::page);
        if (section != nullptr) context.section_breaks.emplace_back(holder.id, *section);
        out.emplace_back(std::move(holder));
    }
    return consumed;
}

void read_content_control(ReadContext& context, const ooxml::XmlElement& sdt,
                          model::BlockList& out) {
    const auto* content = first_child(sdt, "sdtContent");
    if (content == nullptr) return;
    // A table of contents is recognised only in the main story and outside table cells, the same
    // condition `read_blocks` sets for a bare field.
    if (context.main_story && context.depth == 0 && is_toc_control(sdt)) {
        std::vector<const ooxml::XmlElement*> paragraphs;
        for (const auto& node : content->children)
            if (const auto* child = node.element(); child != nullptr && child->name == "p")
                paragraphs.push_back(child);
        // With five paragraphs of which four are covered, the fifth is read as an ordinary
        // paragraph after the table. When nothing is covered, control falls through and the whole
        // content is read as blocks.
        if (const std::size_t consumed = append_toc(context, paragraphs, true, out); consumed > 0) {
            for (std::size_t i = consumed; i < paragraphs.size(); ++i)
                out.emplace_back(read_paragraph(context, *paragraphs[i]));
            return;
        }
    }
    read_blocks(context, *content, out);
}

void read_wrapped_blocks(ReadContext& context, const ooxml::XmlElement& wrapper,
                         model::BlockList& out) {
    // The wrapper leaves no trace in the model: its blocks join the same list as its siblings. The
    // guard bounds the recursion through `read_blocks`, and a wrapper beyond the limit is left out
    // with the guard's warning.
    const NestingGuard guard(context, context.wrappers, max_wrapper_depth);
    if (guard.entered()) read_blocks(context, wrapper, out);
}

} // namespace

// Appends the children's blocks to `out` in document order; wrappers come back here with the same
// list, so it may already hold blocks. Marks still in `pending_marks` at the end outlive the call
// and wait for the next `read_paragraph` or for `end_story`. For table cells the caller raises
// `depth`, which turns off the search for a table of contents.
void read_blocks(ReadContext& context, const ooxml::XmlElement& container, model::BlockList& out) {
    const auto children = container.children;
    // Mostly a block per paragraph or table. Appending to blocks there
    // already keeps to doubling: reserving each time would not.
    if (out.empty()) out.reserve(count_children(container, "p", "tbl"));
    for (std::size_t i = 0; i < children.size(); ++i) {
        const auto* child = children[i].element();
        if (child == nullptr) continue;
        const std::string_view name = child->name;
        if (name == "p") {
            if (context.main_story && context.depth == 0 && starts_toc_field(*child)) {
                // The run of sibling paragraphs the field may cover.
                std::vector<const ooxml::XmlElement*> paragraphs;
                // Text nodes between paragraphs are passed over, but any other element, such as a
                // table or a content control, ends the run, so a field is never followed across
                // it.
                for (std::size_t j = i; j < children.size(); ++j) {
                    const auto* sibling = children[j].element();
                    if (sibling == nullptr) continue;
                    if (sibling->name != "p") break;
                    paragraphs.push_back(sibling);
                }
                if (const std::size_t consumed = append_toc(context, paragraphs, false, out);
                    consumed > 0) {
                    // Skip the covered paragraphs (and the text nodes between them).
                    std::size_t seen = 0;
                    // Stops on the last covered paragraph, and the outer loop's own step then
                    // moves past it. For the children paragraph, text, paragraph, paragraph with
                    // `i` at 0 and two covered, the text is not counted, the loop breaks at index
                    // 2 and reading goes on at index 3.
                    while (i < children.size()) {
                        if (children[i].element() != nullptr && ++seen == consumed) break;
                        ++i;
                    }
                    continue;
                }
            }
            out.emplace_back(read_paragraph(context, *child));
        } else if (name == "tbl") {
            if (auto table = read_table(context, *child)) out.emplace_back(std::move(*table));
        } else if (name == "sdt") {
            // Content controls share the `wrappers` counter with the other wrappers, so nesting
            // that mixes the kinds meets one common limit.
            const NestingGuard guard(context, context.wrappers, max_wrapper_depth);
            if (guard.entered()) read_content_control(context, *child, out);
        } else if (name == "ins" || name == "moveTo" || name == "customXml") {
            // Inserted and moved-in content is read as ordinary content while deleted and
            // moved-away content is left out, so the model holds the text as if the tracked
            // changes had been accepted.
            read_wrapped_blocks(context, *child, out);
        } else if (name == "del" || name == "moveFrom") {
            add_import_warning(context.warnings(), codes::tracking_deletions);
        } else if (name == "bookmarkStart" || name == "bookmarkEnd") {
            if (auto mark = read_range_mark(context, *child))
                place_mark(context, std::move(*mark), out);
        } else if (name == "commentRangeStart" || name == "commentRangeEnd") {
            if (auto mark = read_comment_mark(*child, name == "commentRangeStart"))
                place_mark(context, std::move(*mark), out);
        } else if (name == "AlternateContent") {
            // Only the chosen branch is read; reading more than one would bring the same content
            // in twice. Without a usable branch the element yields nothing.
            if (const auto* branch = alternate_content_branch(*child))
                read_wrapped_blocks(context, *branch, out);
        } else if (name == "sectPr" || name == "tblPr" || name == "trPr" || name == "tcPr" ||
                   name == "permStart" || name == "permEnd" || name == "proofErr") {
            // Read by their owners or of no use to the model.
        } else {
            warn_element(context.warnings(), codes::body_block_dropped, *child);
        }
    }
}

model::Paragraph read_paragraph(ReadContext& context, const ooxml::XmlElement& element) {
    model::Paragraph paragraph;
    paragraph.id = context.take_id();
    if (const auto* properties = first_child(element, "pPr")) {
        paragraph.props = read_paragraph_properties(*properties, "paragraph", context.warnings());
        if (const auto* section = first_child(*properties, "sectPr")) {
            // Only a paragraph at the top level of the main story can end a section. The break is
            // recorded under the paragraph's id, which is why the id is taken before the
            // properties are read.
            if (context.main_story && context.depth == 0)
                context.section_breaks.emplace_back(paragraph.id, *section);
            else
                add_import_warning(context.warnings(), codes::section_outside_body);
        }
    }
    // Fields are tracked within one paragraph: the list starts empty here and
    // `finish_paragraph_fields` settles it once the content has been read.
    context.open_fields.clear();
    // Marks that waited for a paragraph become its first inlines, ahead of its own content. The
    // explicit clear is needed because a vector that was moved from is not guaranteed to be empty.
    paragraph.inlines = std::move(context.pending_marks);
    context.pending_marks.clear();
    // Mostly one inline per run.
    paragraph.inlines.reserve(paragraph.inlines.size() + count_children(element, "r"));
    read_paragraph_content(context, element, paragraph.inlines);
    finish_paragraph_fields(context, paragraph.inlines);
    return paragraph;
}

// Afterwards the list is not empty and its last block is a paragraph. An empty list or one ending
// in a table gets an empty paragraph; otherwise nothing changes and no id is used.
void end_with_paragraph(ReadContext& context, model::BlockList& blocks) {
    if (!blocks.empty() && is_paragraph(blocks.back())) return;
    model::Paragraph paragraph;
    paragraph.id = context.take_id();
    blocks.emplace_back(std::move(paragraph));
}

// To be called once all blocks of the story have been read. If a story ends with a table and then
// a comment end, the end is still waiting; the paragraph added after the table takes it, where it
// would otherwise be lost or reach the next paragraph read with this context.
void end_story(ReadContext& context, model::BlockList& story) {
    end_with_paragraph(context, story);
    if (context.pending_marks.empty()) return;
    auto& inlines = std::get<model::Paragraph>(story.back()).inlines;
    std::ranges::move(context.pending_marks, std::back_inserter(inlines));
    context.pending_marks.clear();
}

namespace {

std::optional<model::Hyperlink> read_hyperlink_target(ReadContext& context,
                                                      const ooxml::XmlElement& element) {
    std::optional<std::string> tooltip;
    if (const auto text = ooxml::xml_attribute(element, "tooltip"); text && !text->empty())
        tooltip = std::string(*text);
    // A relationship id decides the target alone: the anchor is looked at only when there is no
    // id, not when the id leads nowhere.
    if (const auto rid = ooxml::xml_attribute(element, "id")) {
        const auto* relationship = context.relationships != nullptr
                                       ? ooxml::find_relationship(*context.relationships, *rid)
                                       : nullptr;
        if (relationship == nullptr) {
            add_import_warning(context.warnings(), codes::link_dangling_relationship);
            return std::nullopt;
        }
        return model::Hyperlink{.target = model::parse_link_target(relationship->target),
                                .tooltip = std::move(tooltip)};
    }
    if (const auto anchor = ooxml::xml_attribute(element, "anchor"); anchor && !anchor->empty())
        return model::Hyperlink{.target = model::BookmarkTarget{.name = std::string(*anchor)},
                                .tooltip = std::move(tooltip)};
    return std::nullopt;
}

void read_hyperlink(ReadContext& context, const ooxml::XmlElement& element,
                    std::vector<model::Inline>& out) {
    // The text of the link is read whether or not a target was found, so a broken link loses its
    // target but not its words.
    const auto link = read_hyperlink_target(context, element);
    const std::size_t start = out.size();
    read_paragraph_content(context, element, out);
    if (!link) return;
    // Only inlines added since `start` belong to this link. A link nested inside has already set
    // its own target by now, and the outer one replaces it. Fields and pictures get no link and a
    // warning each.
    for (std::size_t i = start; i < out.size(); ++i) {
        if (auto* run = std::get_if<model::Run>(&out[i]))
            run->link = *link;
        else if (std::holds_alternative<model::Box<model::InlineImage>>(out[i]) ||
                 std::holds_alternative<model::Field>(out[i]))
            add_import_warning(context.warnings(), codes::link_on_field_or_picture);
    }
}

bool is_note_reference_run(const ooxml::XmlElement& run) {
    for (const auto& node : run.children) {
        const auto* child = node.element();
        if (child == nullptr) continue;
        if (child->name == "footnoteReference" || child->name == "endnoteReference" ||
            child->name == "footnoteRef" || child->name == "endnoteRef")
            return true;
    }
    return false;
}

// The character style a run names: a character style's id, a linked
// style's character partner; none for any other id, which no save writes.
std::optional<std::string> run_style(const model::StyleSheet& sheet, std::string_view id) {
    const model::Style* style = model::find_style(sheet, id);
    if (style == nullptr) return std::nullopt;
    if (style->kind == model::StyleKind::character) return style->id;
    if (style->kind != model::StyleKind::linked || !style->link) return std::nullopt;
    // The link of a linked style is just an id, so the partner has to be found and its kind
    // checked before its id is used.
    const model::Style* partner = model::find_style(sheet, *style->link);
    if (partner == nullptr || partner->kind != model::StyleKind::character) return std::nullopt;
    return partner->id;
}

void read_run(ReadContext& context, const ooxml::XmlElement& run, std::vector<model::Inline>& out) {
    model::RunProperties props;
    std::optional<std::string> style;
    if (const auto* properties = first_child(run, "rPr")) {
        // The style is the run's own, not a property: the properties reader
        // sees the element without its w:rStyle children. The view shares
        // the children it keeps and copies nothing.
        const ooxml::XmlElement* last_style = nullptr;
        // When the style element is repeated, the last one counts.
        for (const auto& node : properties->children)
            if (const auto* child = node.element(); child != nullptr && child->name == "rStyle")
                last_style = child;
        // Without a style element the properties can be handed over as they are, and no filtered
        // list has to be built.
        if (last_style == nullptr) {
            props = read_run_properties(*properties, "run", context.warnings());
        } else {
            std::vector<ooxml::XmlNode> kept;
            for (const auto& node : properties->children)
                if (const auto* child = node.element(); child == nullptr || child->name != "rStyle")
                    kept.push_back(node);
            ooxml::XmlElement view;
            view.name = properties->name;
            view.colon = properties->colon;
            view.attributes = properties->attributes;
            view.children = kept;
            props = read_run_properties(view, "run", context.warnings());
            // A run that holds a note reference or a note's own mark keeps its other properties
            // but gets no named style.
            if (!is_note_reference_run(run))
                if (const auto val = ooxml::xml_val_attribute(*last_style))
                    style = run_style(context.document().styles, *val);
        }
    }
    const std::size_t start = out.size();
    std::string text;
    read_run_content(context, run, props, text, out);
    // `take_custom_mark` has to see the pending text before `flush_run_text` turns what is left
    // into a run. The style comes after both, so that the run made from this last text gets it
    // too; `start` keeps it off the inlines of earlier runs.
    take_custom_mark(text, start, out);
    flush_run_text(text, props, out);
    if (style)
        for (std::size_t i = start; i < out.size(); ++i)
            if (auto* inline_run = std::get_if<model::Run>(&out[i])) inline_run->style = style;
}

void read_wrapped_content(ReadContext& context, const ooxml::XmlElement& wrapper,
                          std::vector<model::Inline>& out) {
    const NestingGuard guard(context, context.wrappers, max_wrapper_depth);
    if (guard.entered()) read_paragraph_content(context, wrapper, out);
}

} // namespace

// Paragraphs, hyperlinks and inline wrappers all pass through here with one shared `out`, which
// keeps the inlines in document order however deeply they are wrapped. Each recursive path from
// here first takes a guard on `wrappers`.
void read_paragraph_content(ReadContext& context, const ooxml::XmlElement& container,
                            std::vector<model::Inline>& out) {
    for (const auto& node : container.children) {
        const auto* child = node.element();
        if (child == nullptr) continue;
        const std::string_view name = child->name;
        if (name == "r") {
            read_run(context, *child, out);
        } else if (name == "hyperlink") {
            const NestingGuard guard(context, context.wrappers, max_wrapper_depth);
            if (guard.entered()) read_hyperlink(context, *child, out);
        } else if (name == "fldSimple") {
            const NestingGuard guard(context, context.wrappers, max_wrapper_depth);
            if (guard.entered()) read_simple_field(context, *child, out);
        } else if (name == "bookmarkStart" || name == "bookmarkEnd") {
            // Inside a paragraph a mark has an exact place among the inlines, so it goes straight
            // into `out` and not through `pending_marks`.
            if (auto mark = read_range_mark(context, *child)) out.push_back(std::move(*mark));
        } else if (name == "commentRangeStart" || name == "commentRangeEnd") {
            if (auto mark = read_comment_mark(*child, name == "commentRangeStart"))
                out.push_back(std::move(*mark));
        } else if (name == "ins" || name == "moveTo" || name == "smartTag" || name == "customXml" ||
                   name == "dir" || name == "bdo") {
            read_wrapped_content(context, *child, out);
        } else if (name == "sdt") {
            // Only the content of the control is read; a control without content adds nothing and
            // gives no warning.
            if (const auto* content = first_child(*child, "sdtContent"))
                read_wrapped_content(context, *content, out);
        } else if (name == "AlternateContent") {
            if (const auto* branch = alternate_content_branch(*child))
                read_wrapped_content(context, *branch, out);
        } else if (name == "del" || name == "moveFrom") {
            add_import_warning(context.warnings(), codes::tracking_deletions);
        } else if (name == "oMath" || name == "oMathPara") {
            add_import_warning(context.warnings(), codes::content_equations);
        } else if (name == "pPr" || name == "permStart" || name == "permEnd" ||
                   name == "proofErr") {
            // Read by the paragraph or of no use to the model.
        } else {
            warn_element(context.warnings(), codes::paragraph_content_dropped, *child);
        }
    }
}

// Any element not named "bookmarkStart" is treated as an end, so callers pass only the two
// bookmark elements. None means that the mark is to be left out, either for want of a usable id or
// because the bookmark is hidden.
std::optional<model::Inline> read_range_mark(ReadContext& context,
                                             const ooxml::XmlElement& element) {
    const auto id_text = ooxml::xml_attribute(element, "id");
    const auto id = id_text ? ooxml::parse_decimal_u32(*id_text) : std::nullopt;
    if (!id) return std::nullopt;
    if (element.name == "bookmarkStart") {
        const std::string_view name = ooxml::xml_attribute(element, "name").value_or("");
        if (is_hidden_bookmark_name(name)) {
            // An end carries an id but no name, so the id is remembered here to recognise it. If a
            // start named "_Toc1" has id 7, the later end with id 7 is dropped as well and no end
            // is left without its start. This relies on the start being read first.
            context.hidden_bookmarks.emplace(*id_text);
            return std::nullopt;
        }
        return model::Inline(model::BookmarkStart{.id = *id, .name = std::string(name)});
    }
    if (context.hidden_bookmarks.contains(std::string(*id_text))) return std::nullopt;
    return model::Inline(model::BookmarkEnd{.id = *id});
}

} // namespace fennory::docx
