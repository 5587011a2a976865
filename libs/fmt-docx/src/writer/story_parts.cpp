/*
 * Builds the XML of the notes, comments, people, header and footer parts. Functions that take a
 * PartWriter put story content in its XML through write_blocks and hand a failure straight up with
 * elements still open, so that output must then be dropped; the others fill an XmlWriter of their
 * own and return its bytes. The comment parts refer to one another only by paragraph ids and
 * durable ids, so the rules that form these ids must change together.
 */
#include "writer/story_parts.hpp"

#include "codecs/namespaces.hpp"
#include "codecs/values.hpp"

#include <algorithm>
#include <fennory/text/ascii.hpp>

namespace fennory::docx {
namespace {

// Writes one separator as a note of a single paragraph, with no space after it and single line
// spacing (240 under the auto rule). A TextSeparator becomes an ordinary run of its text; any
// other choice becomes a run holding just the empty `line_mark` element.
void write_separator(PartWriter& writer, std::string_view element, std::string_view type,
                     std::int32_t id, const model::NoteSeparator& separator,
                     std::string_view line_mark) {
    ooxml::xml_write_start(writer.xml, element, {{"w:type", type}, {"w:id", std::to_string(id)}});
    ooxml::xml_write_start(writer.xml, "w:p");
    ooxml::xml_write_start(writer.xml, "w:pPr");
    ooxml::xml_write_empty(writer.xml, "w:spacing",
                           {{"w:after", "0"}, {"w:line", "240"}, {"w:lineRule", "auto"}});
    ooxml::xml_write_end(writer.xml, "w:pPr");
    if (const auto* text = std::get_if<model::TextSeparator>(&separator)) {
        write_run(writer, model::Run{.text = text->text});
    } else {
        ooxml::xml_write_start(writer.xml, "w:r");
        ooxml::xml_write_empty(writer.xml, line_mark);
        ooxml::xml_write_end(writer.xml, "w:r");
    }
    ooxml::xml_write_end(writer.xml, "w:p");
    ooxml::xml_write_end(writer.xml, element);
}

// Depends on the comment's position alone, so the ids part and the extensible part agree without
// shared state as long as both walk the same unchanged list. Index 0 gives 30000000 and index 26
// gives 3000001A.
std::string durable_id(std::size_t index) {
    return upper_hex(static_cast<std::uint32_t>(0x30000000U + index), 8);
}

} // namespace

WriteResult write_notes_part(PartWriter& writer, model::NoteKind kind,
                             const ReservedNoteIds& reserved) {
    const bool foot = kind == model::NoteKind::foot;
    const std::string_view root = foot ? "w:footnotes" : "w:endnotes";
    const std::string_view element = foot ? "w:footnote" : "w:endnote";
    const model::NoteSeparators& separators = writer.document->separators;
    ooxml::xml_write_start(writer.xml, root, story_root_attributes());
    // With reserved ids {-1, 0, -1, 0}, the endnote separator reads index 2 and gets -1, and its
    // continuation reads index 3 and gets 0. Ordinary notes must not be given these ids.
    write_separator(writer, element, "separator", reserved[foot ? 0 : 2],
                    foot ? separators.footnote : separators.endnote, "w:separator");
    write_separator(writer, element, "continuationSeparator", reserved[foot ? 1 : 3],
                    foot ? separators.footnoteContinuation : separators.endnoteContinuation,
                    "w:continuationSeparator");
    // Raised only after both separators, so their runs are written before it takes effect; it is
    // still set on return.
    writer.note_part = true;
    for (const model::Note& note : writer.document->notes) {
        if (note.kind != kind) continue;
        // The written id comes from the shared table, not the model, so every note of this kind
        // needs an entry there before this part is written.
        ooxml::xml_write_start(writer.xml, element,
                               {{"w:id", std::to_string(writer.shared->note_ids.at(note.id))}});
        // Carries the note's kind into write_blocks, which takes only blocks; the reset below
        // stops it from outliving this note.
        writer.pending_note = kind;
        if (auto written = write_blocks(writer, note.blocks); !written) return written;
        writer.pending_note.reset();
        ooxml::xml_write_end(writer.xml, element);
    }
    ooxml::xml_write_end(writer.xml, root);
    return {};
}

WriteResult write_comments_part(PartWriter& writer) {
    ooxml::xml_write_start(writer.xml, "w:comments",
                           {{"xmlns:w", ns::w},
                            {"xmlns:r", ns::r},
                            {"xmlns:wp", ns::wp},
                            {"xmlns:a", ns::a},
                            {"xmlns:pic", ns::pic},
                            {"xmlns:mc", ns::mc},
                            {"xmlns:w14", ns::w14},
                            {"mc:Ignorable", "w14"}});
    for (const model::Comment& comment : writer.document->comments) {
        const std::string id = std::to_string(comment.id);
        std::vector<ooxml::XmlAttributePair> attributes{{"w:id", id}, {"w:author", comment.author}};
        // Date text that fails the check is left out and the comment is still written, so a
        // malformed value never reaches the attribute.
        if (comment.date && is_date_time_text(*comment.date))
            attributes.emplace_back("w:date", *comment.date);
        if (!comment.initials.empty()) attributes.emplace_back("w:initials", comment.initials);
        ooxml::xml_write_start(writer.xml, "w:comment", attributes);
        const std::string& para_id = writer.shared->comment_para_ids.at(comment.id);
        // Ends as the last paragraph of the content, or null if there is none. The comment's id
        // goes there because the extended part identifies a comment by its last paragraph.
        const model::Paragraph* last = nullptr;
        for (const model::Paragraph& paragraph : model::paragraphs_in(comment.content))
            last = &paragraph;
        if (last != nullptr) {
            // Set before write_blocks, which learns only through the writer which paragraph
            // carries the id and that an annotation reference is due. Both are cleared afterwards
            // so that nothing carries over to the next comment.
            writer.comment_target = CommentParaTarget{.para_id = para_id, .paragraph = last->id};
            writer.annotation_pending = true;
            if (auto written = write_blocks(writer, comment.content); !written) return written;
            writer.comment_target.reset();
            writer.annotation_pending = false;
        } else {
            // With no paragraph to carry the id, one is made here for it and the annotation
            // reference; the content is not passed to write_blocks on this path.
            ooxml::xml_write_start(writer.xml, "w:p",
                                   {{"w14:paraId", para_id}, {"w14:textId", "77777777"}});
            write_annotation_reference(writer);
            ooxml::xml_write_end(writer.xml, "w:p");
        }
        ooxml::xml_write_end(writer.xml, "w:comment");
    }
    ooxml::xml_write_end(writer.xml, "w:comments");
    return {};
}

std::vector<std::uint8_t> write_comments_extended_part(const model::Document& document,
                                                       const SharedWriteState& shared) {
    ooxml::XmlWriter writer = ooxml::new_xml_writer();
    ooxml::xml_write_start(writer, "w15:commentsEx",
                           {{"xmlns:mc", ns::mc}, {"xmlns:w15", ns::w15}, {"mc:Ignorable", "w15"}});
    for (const model::Comment& comment : document.comments) {
        std::vector<ooxml::XmlAttributePair> attributes{
            {"w15:paraId", shared.comment_para_ids.at(comment.id)}};
        if (comment.parent) {
            // A reply whose parent has no paragraph id is written without a parent, while the
            // comment's own id, fetched with at(), must exist.
            if (const auto parent = shared.comment_para_ids.find(*comment.parent);
                parent != shared.comment_para_ids.end())
                attributes.emplace_back("w15:paraIdParent", parent->second);
        }
        attributes.emplace_back("w15:done", comment.resolved ? "1" : "0");
        ooxml::xml_write_empty(writer, "w15:commentEx", attributes);
    }
    ooxml::xml_write_end(writer, "w15:commentsEx");
    return ooxml::xml_writer_into_bytes(std::move(writer));
}

std::vector<std::uint8_t> write_comments_ids_part(const model::Document& document) {
    ooxml::XmlWriter writer = ooxml::new_xml_writer();
    ooxml::xml_write_start(
        writer, "w16cid:commentsIds",
        {{"xmlns:mc", ns::mc}, {"xmlns:w16cid", ns::w16cid}, {"mc:Ignorable", "w16cid"}});
    // The paragraph id is rebuilt from the list position, so it must follow the same numbering as
    // comment_para_ids, or the entry matches no comment. The third comment, i = 2, gets 10000002
    // and durable id 30000002.
    for (std::size_t i = 0; i < document.comments.size(); ++i)
        ooxml::xml_write_empty(
            writer, "w16cid:commentId",
            {{"w16cid:paraId", upper_hex(static_cast<std::uint32_t>(0x10000000U + i), 8)},
             {"w16cid:durableId", durable_id(i)}});
    ooxml::xml_write_end(writer, "w16cid:commentsIds");
    return ooxml::xml_writer_into_bytes(std::move(writer));
}

std::vector<std::uint8_t> write_comments_extensible_part(const model::Document& document) {
    ooxml::XmlWriter writer = ooxml::new_xml_writer();
    ooxml::xml_write_start(
        writer, "w16cex:commentsExtensible",
        {{"xmlns:mc", ns::mc}, {"xmlns:w16cex", ns::w16cex}, {"mc:Ignorable", "w16cex"}});
    for (std::size_t i = 0; i < document.comments.size(); ++i) {
        const model::Comment& comment = document.comments[i];
        const std::string id = durable_id(i);
        // The same check as for w:date, so a date appears in both parts or in neither. A comment
        // without a usable date still gets an entry for its durable id.
        if (comment.date && is_date_time_text(*comment.date)) {
            ooxml::xml_write_empty(writer, "w16cex:commentExtensible",
                                   {{"w16cex:durableId", id}, {"w16cex:dateUtc", *comment.date}});
        } else {
            ooxml::xml_write_empty(writer, "w16cex:commentExtensible", {{"w16cex:durableId", id}});
        }
    }
    ooxml::xml_write_end(writer, "w16cex:commentsExtensible");
    return ooxml::xml_writer_into_bytes(std::move(writer));
}

std::vector<std::uint8_t> write_people_part(const model::Document& document) {
    ooxml::XmlWriter writer = ooxml::new_xml_writer();
    ooxml::xml_write_start(writer, "w15:people",
                           {{"xmlns:mc", ns::mc},
                            {"xmlns:w", ns::w},
                            {"xmlns:w15", ns::w15},
                            {"mc:Ignorable", "w15"}});
    // Every person the document holds, then a plain identity for each comment
    // author without one, so no stored identity is lost.
    std::vector<model::Person> people = document.people;
    // Searches the stored list, not the one being filled, so added authors are unique only if
    // people_for_comments returns each author once.
    for (model::Person& person : model::people_for_comments(document))
        if (std::ranges::find(document.people, person.author, &model::Person::author) ==
            document.people.end())
            people.push_back(std::move(person));
    for (const model::Person& person : people) {
        ooxml::xml_write_start(writer, "w15:person", {{"w15:author", person.author}});
        // The two fallbacks are independent: a person with neither value gets provider None and
        // the author name as user id.
        ooxml::xml_write_empty(writer, "w15:presenceInfo",
                               {{"w15:providerId", person.providerId.value_or("None")},
                                {"w15:userId", person.userId.value_or(person.author)}});
        ooxml::xml_write_end(writer, "w15:person");
    }
    ooxml::xml_write_end(writer, "w15:people");
    return ooxml::xml_writer_into_bytes(std::move(writer));
}

WriteResult write_header_footer_part(PartWriter& writer, bool footer,
                                     const model::BlockList& blocks) {
    // Headers and footers differ only in the root element; write_blocks also supplies the closing
    // paragraph when the list is empty.
    const std::string_view root = footer ? "w:ftr" : "w:hdr";
    ooxml::xml_write_start(writer.xml, root, story_root_attributes());
    if (auto written = write_blocks(writer, blocks); !written) return written;
    ooxml::xml_write_end(writer.xml, root);
    return {};
}

} // namespace fennory::docx
