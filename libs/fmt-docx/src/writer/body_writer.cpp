// Block lists, paragraphs, runs and their text.

#include "codecs/paragraph_properties.hpp"
#include "codecs/run_properties.hpp"
#include "writer/story_writer.hpp"

#include <algorithm>
#include <fennory/text/utf8.hpp>
#include <fennory/text/white_space.hpp>

namespace fennory::docx {
namespace {

// True for an empty list as well as for one that closes with a table or a table of contents. Both
// callers then append an empty w:p, because WordprocessingML wants a paragraph at the end of such
// containers.
bool ends_without_paragraph(const model::BlockList& blocks) {
    return blocks.empty() || !std::holds_alternative<model::Paragraph>(blocks.back());
}

// Whatever is neither paragraph nor table must be a Toc: std::get throws on any other alternative,
// so a new block kind needs its own branch before that line.
WriteResult write_block(PartWriter& writer, const model::Block& block) {
    if (const auto* paragraph = std::get_if<model::Paragraph>(&block))
        return write_paragraph(writer, *paragraph);
    if (const auto* table = std::get_if<model::Table>(&block)) return write_table(writer, *table);
    write_toc_block(writer, std::get<model::Toc>(block));
    return {};
}

// Inlines written inside an open link without closing it.
bool is_mark(const model::Inline& item) {
    return std::holds_alternative<model::CommentStart>(item) ||
           std::holds_alternative<model::CommentEnd>(item) ||
           std::holds_alternative<model::BookmarkStart>(item) ||
           std::holds_alternative<model::BookmarkEnd>(item);
}

void write_text_chunk(PartWriter& writer, std::string_view chunk) {
    // Besides avoiding an empty w:t, this keeps chunk.size() - 1 below from wrapping around.
    if (chunk.empty()) return;
    const auto* const begin = reinterpret_cast<const unsigned char*>(chunk.data());
    const auto* const end = begin + chunk.size();
    char32_t first = 0;
    text::decode_utf8(begin, end, first);
    // The last scalar: step back over continuation bytes.
    std::size_t last_at = chunk.size() - 1;
    // For "aé" (61 C3 A9) last_at starts at 2, passes over A9 and stops at C3, index 1. The bound
    // at 0 ends the walk when the chunk holds nothing but continuation bytes.
    while (last_at > 0 && text::is_utf8_continuation(chunk[last_at]))
        --last_at;
    char32_t last = 0;
    text::decode_utf8(begin + last_at, end, last);
    // Without xml:space a consumer may drop white space at the edges of the text. "a b" is written
    // plain; " a", "a " and "a  b" are marked. Tabs and line feeds need no search here, since
    // write_run_text has turned them into elements.
    const bool preserve = text::is_white_space(first) || text::is_white_space(last) ||
                          chunk.find("  ") != std::string_view::npos;
    if (preserve) {
        ooxml::xml_write_text_element(writer.xml, "w:t", {{"xml:space", "preserve"}}, chunk);
    } else {
        ooxml::xml_write_text_element(writer.xml, "w:t", {}, chunk);
    }
}

} // namespace

// Large enough that handing a piece over costs little beside writing it,
// small enough that deflating starts soon after the body does.
constexpr std::size_t deflate_piece = 256 * 1024;

// `references` runs parallel to the document's sections, one entry for each. A failing return
// leaves elements open and may come after pieces went to the deflater, so the part is unusable
// then.
WriteResult write_document_body(PartWriter& writer,
                                const std::vector<std::vector<HeaderFooterRef>>& references,
                                ooxml::PartDeflater& deflater) {
    const model::Document& document = *writer.document;
    // About a kilobyte a block: grown by doubling, a long body would take
    // fresh memory for each larger copy and fault all of it in.
    constexpr std::size_t guess_per_block = 1024;
    constexpr std::size_t most_guessed = std::size_t{64} << 20;
    // The block count is capped before the multiplication, so the product cannot overflow: 10
    // blocks reserve 10240 bytes, and 65536 or more reserve 64 MiB.
    ooxml::xml_writer_reserve(writer.xml,
                              std::min(document.body.size(), most_guessed / guess_per_block) *
                                  guess_per_block);
    ooxml::xml_write_start(writer.xml, "w:document", story_root_attributes());
    ooxml::xml_write_start(writer.xml, "w:body");
    std::size_t section = 0;
    const std::size_t sections = document.sections.size();
    for (const model::Block& block : document.body) {
        const auto* paragraph = std::get_if<model::Paragraph>(&block);
        // Sections close in document order: a paragraph's sectionEnd counts only if it names the
        // section at the cursor. The bound keeps the last section out of this branch; with three
        // sections the cursor gets no further than 2.
        if (paragraph != nullptr && section + 1 < sections && paragraph->props.sectionEnd &&
            *paragraph->props.sectionEnd == document.sections[section].id) {
            const std::string properties =
                write_section_properties(document.sections[section], references[section]);
            if (auto written = write_paragraph(writer, *paragraph, properties); !written)
                return written;
            ++section;
            continue;
        }
        if (auto written = write_block(writer, block); !written) return written;
        ooxml::xml_writer_feed(writer.xml, deflater, deflate_piece);
    }
    // This has to come before the section properties, as w:sectPr must be the last child of
    // w:body.
    if (ends_without_paragraph(document.body)) ooxml::xml_write_empty(writer.xml, "w:p");
    // The last section is closed by the body itself, not by a paragraph. Its properties are
    // finished markup, hence the escaped-text event, which keeps the tags from being escaped
    // again.
    if (sections > 0) {
        const std::string properties =
            write_section_properties(document.sections.back(), references.back());
        ooxml::xml_write_event(writer.xml, ooxml::XmlEscapedTextEvent{properties});
    }
    ooxml::xml_write_end(writer.xml, "w:body");
    ooxml::xml_write_end(writer.xml, "w:document");
    // The threshold is 0 so that the tail shorter than a full piece goes out too; it must follow
    // the last closing tag.
    ooxml::xml_writer_feed(writer.xml, deflater, 0);
    return {};
}

// Also the way back in from drawings: a text box in a paragraph calls this for its own blocks.
// Nothing is fed to a deflater here, so nested content stays in the XML buffer until the enclosing
// body block is done.
WriteResult write_blocks(PartWriter& writer, const model::BlockList& blocks) {
    for (const model::Block& block : blocks)
        if (auto written = write_block(writer, block); !written) return written;
    if (ends_without_paragraph(blocks)) ooxml::xml_write_empty(writer.xml, "w:p");
    return {};
}

WriteResult write_paragraph(PartWriter& writer, const model::Paragraph& paragraph,
                            std::optional<std::string_view> section) {
    // A paragraph other than the comment target gets no w14:paraId, so the id stays tied to one
    // model paragraph.
    if (writer.comment_target && writer.comment_target->paragraph == paragraph.id) {
        ooxml::xml_write_start(
            writer.xml, "w:p",
            {{"w14:paraId", writer.comment_target->para_id}, {"w14:textId", "77777777"}});
    } else {
        ooxml::xml_write_start(writer.xml, "w:p");
    }
    // w:pPr must be the first child of w:p, so the marks and bookmarks wait until after it.
    // `section` holds ready section properties that belong inside it.
    write_paragraph_properties(writer.xml, paragraph.props, writer.theme->colors, section);
    // This flag and pending_note below are one-shot: both are cleared on use, so the first
    // paragraph written after they were set carries the mark and later ones do not.
    if (writer.annotation_pending) {
        writer.annotation_pending = false;
        write_annotation_reference(writer);
    }
    if (writer.pending_note) {
        const model::NoteKind kind = *writer.pending_note;
        writer.pending_note.reset();
        write_note_reference_mark(writer, kind);
    }
    const auto bookmark = writer.shared->toc_bookmarks.find(paragraph.id);
    const bool toc_bookmark = bookmark != writer.shared->toc_bookmarks.end();
    if (toc_bookmark) {
        ooxml::xml_write_empty(
            writer.xml, "w:bookmarkStart",
            {{"w:id", std::to_string(bookmark->second.id)}, {"w:name", bookmark->second.name}});
    }
    // Points into the model at the link of the run that opened the group; null while no
    // w:hyperlink is open.
    const model::Hyperlink* open = nullptr;
    const auto& inlines = paragraph.inlines;
    // Links are compared by value, so neighbouring runs with separate but equal links share one
    // group. Requires `open` to be set. An index past the end gives false, which lets the caller
    // ask about index + 1 at the last inline.
    const auto linked = [&](std::size_t index) {
        const auto* run =
            index < inlines.size() ? std::get_if<model::Run>(&inlines[index]) : nullptr;
        return run != nullptr && run->link && **run->link == *open;
    };
    for (std::size_t index = 0; index < inlines.size(); ++index) {
        const model::Inline& item = inlines[index];
        const auto* run = std::get_if<model::Run>(&item);
        if (open != nullptr) {
            // A note reference between two runs of a link stays in it.
            const bool stays = linked(index) || is_mark(item) ||
                               (std::holds_alternative<model::NoteRef>(item) && linked(index + 1));
            // With run X, note, run X the note stays inside the link. With run X, note, run Y the
            // group closes before the note, and Y opens its own group below.
            if (!stays) {
                close_hyperlink_group(writer, *open);
                open = nullptr;
            }
        }
        if (run != nullptr && run->link && open == nullptr) {
            open_hyperlink_group(writer, **run->link);
            open = run->link->get();
        }
        // Stays a success unless a picture or drawing sets it; the other branches report no
        // failure.
        WriteResult written;
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, model::Run>) {
                    write_run(writer, value);
                } else if constexpr (std::is_same_v<T, model::Box<model::InlineImage>>) {
                    written = write_picture_run(writer, *value);
                } else if constexpr (std::is_same_v<T, model::Box<model::Drawing>>) {
                    written = write_drawing_run(writer, *value);
                } else if constexpr (std::is_same_v<T, model::BreakKind>) {
                    ooxml::xml_write_start(writer.xml, "w:r");
                    if (value == model::BreakKind::page) {
                        ooxml::xml_write_empty(writer.xml, "w:br", {{"w:type", "page"}});
                    } else if (value == model::BreakKind::column) {
                        ooxml::xml_write_empty(writer.xml, "w:br", {{"w:type", "column"}});
                    } else {
                        ooxml::xml_write_empty(writer.xml, "w:br");
                    }
                    ooxml::xml_write_end(writer.xml, "w:r");
                } else if constexpr (std::is_same_v<T, model::Field>) {
                    write_field(writer, value);
                } else if constexpr (std::is_same_v<T, model::NoteRef>) {
                    write_note_reference(writer, value);
                } else if constexpr (std::is_same_v<T, model::CommentStart>) {
                    write_comment_range_marks(writer, value.id, true);
                } else if constexpr (std::is_same_v<T, model::CommentEnd>) {
                    write_comment_range_marks(writer, value.id, false);
                } else if constexpr (std::is_same_v<T, model::BookmarkStart>) {
                    ooxml::xml_write_empty(
                        writer.xml, "w:bookmarkStart",
                        {{"w:id", std::to_string(value.id)}, {"w:name", value.name}});
                } else {
                    // The remaining alternative is BookmarkEnd. A new inline kind would land here
                    // too, so give it a branch above.
                    ooxml::xml_write_empty(writer.xml, "w:bookmarkEnd",
                                           {{"w:id", std::to_string(value.id)}});
                }
            },
            item);
        if (!written) return written;
    }
    // The link closes before the contents bookmark ends, mirroring the order in which they were
    // opened.
    if (open != nullptr) close_hyperlink_group(writer, *open);
    if (toc_bookmark) {
        ooxml::xml_write_empty(writer.xml, "w:bookmarkEnd",
                               {{"w:id", std::to_string(bookmark->second.id)}});
    }
    ooxml::xml_write_end(writer.xml, "w:p");
    return {};
}

// The view points into the document's style list and lives no longer than it. A run may name only
// a character style, so a linked style is replaced by its character partner; a paragraph style, an
// unknown id or a linked style without partner gives no style at all.
std::optional<std::string_view> run_style_id(const model::Document& document,
                                             const std::optional<std::string>& id) {
    if (!id) return std::nullopt;
    const model::Style* style = model::find_style(document.styles, *id);
    if (style == nullptr) return std::nullopt;
    if (style->kind == model::StyleKind::character) return std::string_view(style->id);
    if (style->kind == model::StyleKind::linked && style->link)
        return std::string_view(*style->link);
    return std::nullopt;
}

void write_run(PartWriter& writer, const model::Run& run) {
    if (run.text.empty()) return;
    ooxml::xml_write_start(writer.xml, "w:r");
    write_run_properties(writer.xml, run.props, writer.theme->colors,
                         run_style_id(*writer.document, run.style));
    write_run_text(writer, run.text);
    ooxml::xml_write_end(writer.xml, "w:r");
}

// Splits the text at control characters: "a\tb" becomes a w:t with "a", a w:tab and a w:t with
// "b", all in the caller's w:r.
void write_run_text(PartWriter& writer, std::string_view text) {
    std::size_t chunk_start = 0;
    std::size_t at = 0;
    // Does not move chunk_start; the caller sets it past the special character afterwards.
    const auto flush = [&](std::size_t until) {
        write_text_chunk(writer, text.substr(chunk_start, until - chunk_start));
    };
    const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = begin + text.size();
    while (at < text.size()) {
        // ASCII other than the controls below stays in the chunk undecoded.
        if (const unsigned char byte = begin[at]; byte < 0x80 && (byte < 0x09 || byte > 0x0E)) {
            ++at;
            continue;
        }
        char32_t c = 0;
        std::size_t length = text::decode_utf8(begin + at, end, c);
        if (length == 0) {
            // Ill-formed bytes stay in the chunk; the XML writer drops them.
            ++at;
            continue;
        }
        // The element a control character becomes; a carriage return leaves
        // no trace.
        bool special = true;
        std::string_view empty;
        std::string_view type;
        switch (c) {
        case 0x0D:
            break;
        case 0x09:
            empty = "w:tab";
            break;
        case 0x0A:
        case 0x0B:
            empty = "w:br";
            break;
        case 0x0C:
            empty = "w:br";
            type = "page";
            break;
        case 0x0E:
            empty = "w:br";
            type = "column";
            break;
        case 0xAD:
            empty = "w:softHyphen";
            break;
        case 0x2011:
            empty = "w:noBreakHyphen";
            break;
        default:
            special = false;
            break;
        }
        // In "A\r\nB" the carriage return flushes "A" and adds nothing, the line feed flushes an
        // empty chunk and writes w:br, and the final flush writes "B".
        if (special) {
            flush(at);
            if (!empty.empty()) {
                if (type.empty()) {
                    ooxml::xml_write_empty(writer.xml, empty);
                } else {
                    ooxml::xml_write_empty(writer.xml, empty, {{"w:type", type}});
                }
            }
            // The decoded length matters: a soft hyphen takes two bytes and U+2011 takes three.
            chunk_start = at + length;
        }
        at += length;
    }
    flush(text.size());
}

} // namespace fennory::docx
