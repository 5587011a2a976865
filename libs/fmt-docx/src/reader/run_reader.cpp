// The content of runs, and complex and simple fields.
//
// Complex fields are assembled across the runs of one paragraph on the
// context's stack of open fields. A field the model knows becomes one field
// inline with its cached result; any other is flattened to its result,
// which stays as ordinary runs. A field inside another's instruction is part
// of that instruction, so it is neither kept nor shown. Fields never span
// paragraphs.

#include "codecs/run_properties.hpp"
#include "reader/read_context.hpp"

#include <algorithm>
#include <charconv>
#include <fennory/text/utf8.hpp>
#include <fennory/text/white_space.hpp>
#include <span>

namespace fennory::docx {

namespace {

// Walks a run's children, gathering text in the caller's buffer and flushing it to the inline list
// before anything else is added, so the order of the content is kept. Field characters drive the
// stack in the context: begin pushes a field, separate moves it from instruction to result, and
// end pops it. Where text goes depends on that stack, so runs must be read in document order.
// finish_paragraph_fields has to follow the last run of a paragraph, since it empties the stack
// for the next one.
bool in_instruction(const ReadContext& context) {
    return std::ranges::any_of(context.open_fields,
                               [](const OpenField& field) { return !field.in_result; });
}

// At most one open field has a kind, because read_field_char gives none to a field enclosed by a
// known one. The pointer leads into the stack and holds only until a field is pushed or popped.
OpenField* recognised_result(ReadContext& context) {
    for (auto& field : context.open_fields)
        if (field.in_result && field.kind) return &field;
    return nullptr;
}

// Text goes to one of three places: nowhere while an open field is still in its instruction, into
// a known field's cached result, or else into the buffer. The instruction test must come first, or
// the text of a nested field's instruction would end up in the known outer field's result.
void append_run_text(ReadContext& context, std::string_view text, const model::RunProperties& props,
                     std::string& buffer) {
    if (in_instruction(context)) return;
    if (auto* field = recognised_result(context)) {
        field->result += text;
        // The field takes the formatting of the first text in its result; later runs add text
        // only.
        if (!field->props) field->props = props;
        return;
    }
    buffer += text;
}

void append_element_text(ReadContext& context, const ooxml::XmlElement& element,
                         const model::RunProperties& props, std::string& buffer) {
    for (const auto& node : element.children)
        if (const auto text = node.text()) append_run_text(context, *text, props, buffer);
}

// Reads a hexadecimal code with an optional leading plus, which from_chars does not accept by
// itself. The whole text must be used up, and surrogates and values above 0x10FFFF are refused
// since they cannot be written as UTF-8. "+41" gives U+0041, while "41G" and "D800" give none.
std::optional<char32_t> parse_symbol_char(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return static_cast<char32_t>(value);
}

void warn_dropped_switch(ReadContext& context, std::string_view instruction,
                         const model::FieldKind& kind) {
    const auto dropped = model::dropped_format_switch(instruction, kind);
    if (!dropped) return;
    const std::string_view trimmed = text::trim_white_space(instruction);
    // The field is named by the first word of its instruction. For an instruction of one word the
    // search finds nothing, and substr then takes the whole of it.
    add_import_warning(
        context.warnings(), codes::field_switch_dropped,
        {{"field", trimmed.substr(0, trimmed.find_first_of(" \t"))}, {"switch", *dropped}});
}

// Moves the kind and result out of `field`, which must not be used for them afterwards. A field
// without a kind adds nothing, as its result already stands among the ordinary runs. One whose
// result held no text gets default formatting.
void finish_field(OpenField& field, std::vector<model::Inline>& out) {
    if (!field.kind) return;
    out.emplace_back(model::Field{.kind = std::move(*field.kind),
                                  .cached = std::move(field.result),
                                  .props = field.props.value_or(model::RunProperties{}),
                                  .locked = field.locked});
}

// The kind of a field kept live, warned when a switch of its instruction is
// not kept with it.
std::optional<model::FieldKind> kept_kind(ReadContext& context, std::string_view instruction) {
    auto kind = model::parse_field_instruction(instruction);
    if (kind) warn_dropped_switch(context, instruction, *kind);
    return kind;
}

// Works from an index, not an iterator, because `out` grows while the field's result is read. A
// run that already has a link keeps it, so the link of an inner field wins over that of the field
// around it.
void link_runs_from(std::vector<model::Inline>& out, std::size_t start,
                    const model::Hyperlink& link) {
    for (std::size_t i = start; i < out.size(); ++i)
        if (auto* run = std::get_if<model::Run>(&out[i]); run != nullptr && !run->link)
            run->link = link;
}

// Moves the innermost open field through its three states. Separators and ends that match no open
// field are ignored, and so is any other type.
void read_field_char(ReadContext& context, const ooxml::XmlElement& element,
                     const model::RunProperties& props, std::string& text,
                     std::vector<model::Inline>& out) {
    const auto type = ooxml::xml_attribute(element, "fldCharType");
    if (type == "begin") {
        const auto lock = ooxml::xml_attribute(element, "fldLock");
        auto& field = context.open_fields.emplace_back();
        field.locked = lock && ooxml::parse_on_off(*lock).value_or(false);
    } else if (type == "separate") {
        // Text before the separator must be in `out` before result_start is noted; otherwise it
        // would share a run with the result and be linked along with it.
        flush_run_text(text, props, out);
        // A second separator of the same field changes nothing.
        if (context.open_fields.empty() || context.open_fields.back().in_result) return;
        auto& field = context.open_fields.back();
        // An outer field encloses this one when it is still in its instruction or is kept live
        // with a kind. An outer hyperlink or flattened field does not, so a known field within a
        // hyperlink's result still becomes a field of its own.
        const bool enclosed = std::ranges::any_of(
            std::span(context.open_fields).first(context.open_fields.size() - 1),
            [](const OpenField& outer) { return !outer.in_result || outer.kind; });
        // Set even for an enclosed field: left in its instruction state, it would make
        // append_run_text drop the result text that the outer field has to collect.
        field.in_result = true;
        if (enclosed) return;
        field.kind = kept_kind(context, field.instruction);
        if (field.kind) return;
        // The result of a hyperlink field is read as ordinary runs. Only its start is noted here;
        // the link is put on those runs when the field ends.
        if (auto link = model::parse_hyperlink_instruction(field.instruction)) {
            field.hyperlink = std::move(link);
            field.result_start = out.size();
        } else {
            add_import_warning(context.warnings(), codes::field_flattened);
        }
    } else if (type == "end") {
        if (context.open_fields.empty()) return;
        // Popped before the test for enclosure, so that the two checks see only the fields around
        // this one.
        OpenField field = std::move(context.open_fields.back());
        context.open_fields.pop_back();
        const bool enclosed = in_instruction(context) || recognised_result(context) != nullptr;
        // A field that ends without a separator is settled from its instruction alone and, when
        // known, kept with an empty cached result.
        if (!field.in_result && !enclosed) {
            field.kind = kept_kind(context, field.instruction);
            if (!field.kind) add_import_warning(context.warnings(), codes::field_flattened);
        }
        if (field.kind && !enclosed) {
            // A begin does not flush, so when the field had no separator the text before it may
            // still be waiting in the buffer and has to go out first.
            flush_run_text(text, props, out);
            finish_field(field, out);
        } else if (field.hyperlink) {
            // The last piece of the result may still be in the buffer; it must become a run before
            // the link is applied, or it would stay unlinked.
            flush_run_text(text, props, out);
            link_runs_from(out, field.result_start, *field.hyperlink);
        }
    }
}

void read_break(ReadContext& context, const ooxml::XmlElement& element,
                const model::RunProperties& props, std::string& text,
                std::vector<model::Inline>& out) {
    // A known field's cached result is plain text, so a break inside it is dropped, as is one
    // inside an instruction.
    if (in_instruction(context) || recognised_result(context) != nullptr) return;
    flush_run_text(text, props, out);
    // Any type other than page or column, and no type at all, gives a line break.
    const auto type = ooxml::xml_attribute(element, "type");
    if (type == "page")
        out.emplace_back(model::BreakKind::page);
    else if (type == "column")
        out.emplace_back(model::BreakKind::column);
    else
        out.emplace_back(model::BreakKind::line);
}

} // namespace

void flush_run_text(std::string& text, const model::RunProperties& props,
                    std::vector<model::Inline>& out) {
    // An empty buffer adds no run, so callers may flush freely before each piece of other content.
    if (text.empty()) return;
    auto& run = std::get<model::Run>(out.emplace_back(std::in_place_type<model::Run>));
    run.props = props;
    run.text = std::move(text);
    // A string that has been moved from may hold anything, so it is cleared before it gathers the
    // next text.
    text.clear();
}

void take_custom_mark(std::string& text, std::size_t run_start, std::vector<model::Inline>& out) {
    if (text.empty() || out.empty()) return;
    auto* reference = std::get_if<model::NoteRef>(&out.back());
    // The mark is filled once only: a reference that already has one, or that asks for none,
    // leaves the text alone.
    if (reference == nullptr || !reference->customMark || !reference->mark.empty()) return;
    std::size_t size = text.size();
    // Nothing was added since the run began, so the reference comes from an earlier run and only
    // the first word here is its mark. From "*) See below" the mark takes "*)" and " See below"
    // stays as text. When the reference belongs to this run, all of the text after it is the mark.
    if (out.size() == run_start) {
        const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
        const auto* const end = begin + text.size();
        size = 0;
        while (size < text.size()) {
            char32_t c = 0;
            const std::size_t length = text::decode_utf8(begin + size, end, c);
            // A length of 0 means that no character could be decoded; stopping there also keeps
            // the loop from standing still. Text that starts with white space gives an empty mark
            // and stays whole.
            if (length == 0 || text::is_white_space(c)) break;
            size += length;
        }
    }
    reference->mark = text.substr(0, size);
    text.erase(0, size);
}

// Text gathered after the last flush is left in `text`, so the caller has to flush it or take a
// custom mark from it. `props` is the formatting of the whole run and is given to every piece
// flushed here.
void read_run_content(ReadContext& context, const ooxml::XmlElement& run,
                      const model::RunProperties& props, std::string& text,
                      std::vector<model::Inline>& out) {
    for (const auto& node : run.children) {
        const auto* child = node.element();
        if (child == nullptr) continue;
        const std::string_view name = child->name;
        if (name == "t") {
            append_element_text(context, *child, props, text);
        } else if (name == "tab" || name == "ptab") {
            // Tabs and special hyphens become characters of the text, so they also reach a known
            // field's cached result.
            append_run_text(context, "\t", props, text);
        } else if (name == "noBreakHyphen") {
            append_run_text(context, "\u2011", props, text);
        } else if (name == "softHyphen") {
            append_run_text(context, "\u00AD", props, text);
        } else if (name == "sym") {
            const auto code = ooxml::xml_attribute(*child, "char");
            // Only the character code is kept, not the font it was meant for, so the warning below
            // is given even when the code can be read.
            if (const auto c = code ? parse_symbol_char(*code) : std::nullopt) {
                std::string symbol;
                text::append_utf8(symbol, *c);
                append_run_text(context, symbol, props, text);
            }
            add_import_warning(context.warnings(), codes::run_symbol_font);
        } else if (name == "br" || name == "cr") {
            read_break(context, *child, props, text, out);
        } else if (name == "drawing") {
            flush_run_text(text, props, out);
            if (auto drawing = read_drawing(context, *child)) out.push_back(std::move(*drawing));
        } else if (name == "pict" || name == "object") {
            add_import_warning(context.warnings(), codes::content_vml_objects);
        } else if (name == "fldChar") {
            read_field_char(context, *child, props, text, out);
        } else if (name == "instrText") {
            // An instruction may be split over several runs, so the pieces are appended. They go
            // to the innermost field alone, and only before its separator; anywhere else the text
            // is dropped.
            if (!context.open_fields.empty() && !context.open_fields.back().in_result)
                for (const auto& text_node : child->children)
                    if (const auto piece = text_node.text())
                        context.open_fields.back().instruction += *piece;
        } else if (name == "footnoteReference" || name == "endnoteReference") {
            // A reference without a readable id is dropped, as it could not be matched to a note.
            if (const auto id = unsigned_attribute(*child, "id")) {
                flush_run_text(text, props, out);
                const bool foot = name == "footnoteReference";
                model::RunProperties mark = props;
                // Without the reference style a save raises the mark itself,
                // so a raised mark reads as the plain one.
                const model::Style* style = model::find_style(
                    context.document().styles, foot ? "FootnoteReference" : "EndnoteReference");
                // A style of that name but of another kind counts as missing. With a real
                // character style, a superscript on the run is kept as formatting of its own.
                if ((style == nullptr || style->kind != model::StyleKind::character) &&
                    mark.verticalAlign == model::RunVerticalAlign::superscript)
                    mark.verticalAlign.reset();
                const auto custom = ooxml::xml_attribute(*child, "customMarkFollows");
                // The mark itself is still empty here; take_custom_mark fills it from the text
                // that follows.
                out.emplace_back(model::NoteRef{
                    .id = *id,
                    .kind = foot ? model::NoteKind::foot : model::NoteKind::end,
                    .props = std::move(mark),
                    .customMark = custom && ooxml::parse_on_off(*custom).value_or(false)});
            }
        } else if (name == "commentReference") {
            if (const auto id = unsigned_attribute(*child, "id")) {
                flush_run_text(text, props, out);
                // The comment gets an empty range at the place of its reference: a start followed
                // at once by its end.
                out.emplace_back(model::CommentStart{.id = *id});
                out.emplace_back(model::CommentEnd{.id = *id});
            }
        } else if (name == "ruby") {
            // The base text stays as ordinary text; only the reading is lost.
            const auto* reading = first_child(*child, "rt");
            warn_element(context.warnings(), codes::run_content_dropped,
                         reading != nullptr ? *reading : *child);
            if (const auto* base = first_child(*child, "rubyBase")) {
                // The guard holds its level until the end of this block, so the count covers
                // everything read inside the base text.
                const NestingGuard guard(context, context.wrappers, max_wrapper_depth);
                if (guard.entered()) {
                    // The base text is written straight to `out` with the formatting of its own
                    // runs, so the text before it has to be there first.
                    flush_run_text(text, props, out);
                    read_paragraph_content(context, *base, out);
                }
            }
        } else if (name == "AlternateContent") {
            if (const auto* branch = alternate_content_branch(*child)) {
                const NestingGuard guard(context, context.wrappers, max_wrapper_depth);
                // The chosen branch shares this run's buffer and formatting, so text before,
                // inside and after it can end up in one run.
                if (guard.entered()) read_run_content(context, *branch, props, text, out);
            }
        } else if (name == "rPr" || name == "delText" || name == "delInstrText" ||
                   name == "separator" || name == "continuationSeparator" ||
                   name == "footnoteRef" || name == "endnoteRef" || name == "annotationRef" ||
                   name == "lastRenderedPageBreak") {
            // Formatting read by the run, or marks the model draws itself.
        } else {
            warn_element(context.warnings(), codes::run_content_dropped, *child);
        }
    }
}

void finish_paragraph_fields(ReadContext& context, std::vector<model::Inline>& out) {
    // A known field that was never closed is kept with the result gathered so far. An unclosed
    // hyperlink field leaves its runs in place without the link.
    if (auto* field = recognised_result(context)) finish_field(*field, out);
    // Without this, a field left in its instruction would make append_run_text drop the text of
    // the following paragraphs.
    context.open_fields.clear();
}

void read_simple_field(ReadContext& context, const ooxml::XmlElement& element,
                       std::vector<model::Inline>& out) {
    const auto instruction = ooxml::xml_attribute(element, "instr");
    auto kind = instruction ? model::parse_field_instruction(*instruction) : std::nullopt;
    // Inside a complex field's instruction or known result this field is not kept by itself; its
    // text is read below and goes wherever append_run_text sends it.
    const bool inside_complex = in_instruction(context) || recognised_result(context) != nullptr;
    if (kind && !inside_complex) {
        warn_dropped_switch(context, *instruction, *kind);
        model::RunProperties props;
        // The field's formatting is that of its first direct run; later runs give only their text.
        if (const auto* run = first_child(element, "r"))
            if (const auto* properties = first_child(*run, "rPr"))
                props = read_run_properties(*properties, "field", context.warnings());
        // Read into a list of its own, because the cached result is plain text. Runs are joined
        // and bookmark and comment marks set aside; other inlines, such as breaks and drawings,
        // are not carried over.
        std::vector<model::Inline> content;
        read_paragraph_content(context, element, content);
        std::string cached;
        std::vector<model::Inline> marks;
        for (auto& item : content) {
            if (const auto* run = std::get_if<model::Run>(&item))
                cached += run->text;
            else if (std::holds_alternative<model::BookmarkStart>(item) ||
                     std::holds_alternative<model::BookmarkEnd>(item) ||
                     std::holds_alternative<model::CommentStart>(item) ||
                     std::holds_alternative<model::CommentEnd>(item))
                marks.push_back(std::move(item));
        }
        const auto lock = ooxml::xml_attribute(element, "fldLock");
        out.emplace_back(
            model::Field{.kind = std::move(*kind),
                         .cached = std::move(cached),
                         .props = std::move(props),
                         .locked = lock && ooxml::parse_on_off(*lock).value_or(false)});
        // A bookmark or comment range inside the result keeps its place
        // beside the field rather than vanish with the result text.
        std::ranges::move(marks, std::back_inserter(out));
        return;
    }
    std::optional<model::Hyperlink> link;
    if (instruction) link = model::parse_hyperlink_instruction(*instruction);
    // No warning when the content is linked, or when a known field merely became part of the
    // complex field around it.
    if (!link && !(kind && inside_complex))
        add_import_warning(context.warnings(), codes::field_flattened);
    // Taken before the content is read, so that only runs added by this field get the link.
    const std::size_t start = out.size();
    read_paragraph_content(context, element, out);
    if (link) link_runs_from(out, start, *link);
}

} // namespace fennory::docx
