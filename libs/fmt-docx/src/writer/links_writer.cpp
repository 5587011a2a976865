// Hyperlinks, fields, note references, comment ranges and the marks that
// begin notes and comments.

#include "codecs/run_properties.hpp"
#include "writer/story_writer.hpp"

namespace fennory::docx {
namespace {

// Each mark sits in a run of its own. A link written as a field needs begin, separate and end in
// that order: open_hyperlink_group writes the first two and close_hyperlink_group the last.
void write_field_char(PartWriter& writer, std::string_view type) {
    ooxml::xml_write_start(writer.xml, "w:r");
    ooxml::xml_write_empty(writer.xml, "w:fldChar", {{"w:fldCharType", type}});
    ooxml::xml_write_end(writer.xml, "w:r");
}

// The style id when the sheet has a character style of that id.
std::optional<std::string_view> character_style(const model::Document& document,
                                                std::string_view id) {
    const model::Style* style = model::find_style(document.styles, id);
    // The kind is checked because w:rStyle can only name a character style; a paragraph style that
    // happens to have this id counts as absent. The result is a view of the caller's id, so that
    // text must outlive it.
    if (style == nullptr || style->kind != model::StyleKind::character) return std::nullopt;
    return id;
}

// A run holding one comment mark, in the comment reference style when the
// sheet has it.
void write_comment_mark_run(PartWriter& writer, std::string_view mark,
                            ooxml::XmlAttributeList attributes) {
    ooxml::xml_write_start(writer.xml, "w:r");
    if (character_style(*writer.document, "CommentReference")) {
        ooxml::xml_write_start(writer.xml, "w:rPr");
        ooxml::xml_write_empty(writer.xml, "w:rStyle", {{"w:val", "CommentReference"}});
        ooxml::xml_write_end(writer.xml, "w:rPr");
    }
    ooxml::xml_write_empty(writer.xml, mark, attributes);
    ooxml::xml_write_end(writer.xml, "w:r");
}

// Superscript is added by hand only when nothing else settles the height of the mark: a sheet with
// the reference style leaves it to the style, and an alignment set in the props wins over both.
void write_note_reference_properties(PartWriter& writer, model::NoteKind kind,
                                     const model::RunProperties& props) {
    const auto style = character_style(
        *writer.document, kind == model::NoteKind::foot ? "FootnoteReference" : "EndnoteReference");
    if (!props.verticalAlign && !style) {
        model::RunProperties raised = props;
        raised.verticalAlign = model::RunVerticalAlign::superscript;
        write_run_properties(writer.xml, raised, writer.theme->colors, style);
        return;
    }
    write_run_properties(writer.xml, props, writer.theme->colors, style);
}

} // namespace

// Wraps the text in quotes so that it stays one argument even with spaces in it. The text a\b"c
// comes out as "a\\b\"c", and an empty text as a bare pair of quotes.
std::string quote_field_argument(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        // Unescaped, a quote would end the argument early and a backslash would be read as the
        // start of an escape.
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

// Only registers the target, as external, with the part being written and hands back the id; no
// XML is written here.
LinkRelationship hyperlink_relationship(PartWriter& writer, const model::Hyperlink& link) {
    const auto& relationship = ooxml::add_relationship_owned(
        writer.relationships, rel::hyperlink, model::link_target_text(link.target), true);
    return {.id = relationship.id, .tooltip = link.tooltip};
}

// Must be paired with close_hyperlink_group for the same link, with the linked runs written in
// between. Both choose their form by link.field, so a different value at the close would leave the
// field or the element open.
void open_hyperlink_group(PartWriter& writer, const model::Hyperlink& link) {
    if (link.field) {
        write_field_char(writer, "begin");
        ooxml::xml_write_start(writer.xml, "w:r");
        // The spaces around the instruction are significant text, and xml:space keeps a reader
        // from trimming them.
        ooxml::xml_write_text_element(writer.xml, "w:instrText", {{"xml:space", "preserve"}},
                                      " " + model::compose_hyperlink_instruction(link) + " ");
        ooxml::xml_write_end(writer.xml, "w:r");
        write_field_char(writer, "separate");
        return;
    }
    std::vector<ooxml::XmlAttributePair> attributes;
    // Declared outside the branch so that the text is still alive when xml_write_start reads the
    // attributes, even if a pair only refers to it.
    std::string id;
    // A bookmark lies in the same document and is named directly; other targets go through an
    // external relationship and its id.
    if (const auto* anchor = std::get_if<model::BookmarkTarget>(&link.target)) {
        attributes.emplace_back("w:anchor", anchor->name);
    } else {
        id = ooxml::add_relationship_owned(writer.relationships, rel::hyperlink,
                                           model::link_target_text(link.target), true)
                 .id;
        attributes.emplace_back("r:id", id);
    }
    if (link.tooltip) attributes.emplace_back("w:tooltip", *link.tooltip);
    attributes.emplace_back("w:history", "1");
    ooxml::xml_write_start(writer.xml, "w:hyperlink", attributes);
}

void close_hyperlink_group(PartWriter& writer, const model::Hyperlink& link) {
    if (link.field) {
        write_field_char(writer, "end");
    } else {
        ooxml::xml_write_end(writer.xml, "w:hyperlink");
    }
}

void write_field(PartWriter& writer, const model::Field& field) {
    const std::string instruction = " " + model::compose_field_instruction(field.kind) + " ";
    if (field.locked) {
        // The lock tells the word processor to keep the cached result when fields are updated.
        ooxml::xml_write_start(writer.xml, "w:fldSimple",
                               {{"w:instr", instruction}, {"w:fldLock", "1"}});
    } else {
        ooxml::xml_write_start(writer.xml, "w:fldSimple", {{"w:instr", instruction}});
    }
    // Properties alone are reason enough for a run, so the formatting of a field without a cached
    // result is not lost. With neither, the element stays empty.
    if (!field.cached.empty() || !model::run_properties_is_empty(field.props)) {
        ooxml::xml_write_start(writer.xml, "w:r");
        write_run_properties(writer.xml, field.props, writer.theme->colors);
        write_run_text(writer, field.cached);
        ooxml::xml_write_end(writer.xml, "w:r");
    }
    ooxml::xml_write_end(writer.xml, "w:fldSimple");
}

void write_note_reference(PartWriter& writer, const model::NoteRef& reference) {
    const model::Note* note = model::find_note(*writer.document, reference.id);
    const auto mapped = writer.shared->note_ids.find(reference.id);
    // A reference is written only if its note exists, is of the same kind and has an id in the
    // shared map; otherwise it would point at nothing. Without a custom mark such a reference
    // leaves no output at all.
    if (note == nullptr || note->kind != reference.kind ||
        mapped == writer.shared->note_ids.end()) {
        // The mark stays as text of its own.
        if (reference.customMark)
            write_run(writer, model::Run{.props = reference.props, .text = reference.mark});
        return;
    }
    ooxml::xml_write_start(writer.xml, "w:r");
    write_note_reference_properties(writer, reference.kind, reference.props);
    const std::string_view name =
        reference.kind == model::NoteKind::foot ? "w:footnoteReference" : "w:endnoteReference";
    // The id in the file can differ from the model's, because assign_note_ids moves ids that clash
    // with a separator. The mapped one is the one to write.
    const std::string id = std::to_string(mapped->second);
    if (reference.customMark)
        ooxml::xml_write_empty(writer.xml, name, {{"w:customMarkFollows", "1"}, {"w:id", id}});
    else
        ooxml::xml_write_empty(writer.xml, name, {{"w:id", id}});
    // w:customMarkFollows announces that the mark is the text right after the reference, so this
    // must come second and in the same run.
    if (reference.customMark) write_run_text(writer, reference.mark);
    ooxml::xml_write_end(writer.xml, "w:r");
}

// Writes the mark inside the note itself. The empty props mean it gets the reference style, or
// superscript when the sheet lacks that style.
void write_note_reference_mark(PartWriter& writer, model::NoteKind kind) {
    ooxml::xml_write_start(writer.xml, "w:r");
    write_note_reference_properties(writer, kind, {});
    ooxml::xml_write_empty(writer.xml,
                           kind == model::NoteKind::foot ? "w:footnoteRef" : "w:endnoteRef");
    ooxml::xml_write_end(writer.xml, "w:r");
}

void write_comment_range_marks(PartWriter& writer, std::uint32_t comment, bool start) {
    const model::Document& document = *writer.document;
    const model::Comment* top = model::find_comment(document, comment);
    // Replies have no range of their own in the model: they are written along with the comment
    // they answer, so an id that belongs to a reply writes nothing here.
    if (top == nullptr || top->parent) return;
    for (const model::Comment& item : document.comments) {
        // Picks the comment and its direct replies, in document order. For comment 4 with replies
        // 5 and 6, the start writes three range starts, and the end writes a range end and a
        // reference for each of the three.
        if (&item != top && item.parent != comment) continue;
        const std::string id = std::to_string(item.id);
        if (start) {
            ooxml::xml_write_empty(writer.xml, "w:commentRangeStart", {{"w:id", id}});
            continue;
        }
        ooxml::xml_write_empty(writer.xml, "w:commentRangeEnd", {{"w:id", id}});
        // In a note part the ranges are still closed, but the reference runs are left out.
        if (!writer.note_part) write_comment_mark_run(writer, "w:commentReference", {{"w:id", id}});
    }
}

void write_annotation_reference(PartWriter& writer) {
    write_comment_mark_run(writer, "w:annotationRef", {});
}

} // namespace fennory::docx
