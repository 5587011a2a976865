#pragma once

// The WordprocessingML of stories: block lists, paragraphs, runs and their
// text, the constructs that span or mark positions in a paragraph (links,
// fields, note references, comment and bookmark marks), tables, tables of
// contents and the runs that hold pictures and drawings.
//
// Every story written through write_blocks ends with a paragraph, so no
// reader meets a story, cell or text box without one. Only a picture whose
// media cannot be stored fails; the error ends the whole save.
//
// Nesting (tables in cells, text boxes in paragraphs) follows the model,
// whose depth is bounded when content enters it.

#include "codecs/sections.hpp"
#include "fennory/docx/docx_error.hpp"
#include "writer/part_writer.hpp"

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::docx {

using WriteResult = std::expected<void, DocxError>;

// w:document with its body; `references` holds each section's header and
// footer references, one list per section. The body is handed to
// `deflater` as it is written, the whole of it by the end.
[[nodiscard]] WriteResult
write_document_body(PartWriter& writer, const std::vector<std::vector<HeaderFooterRef>>& references,
                    ooxml::PartDeflater& deflater);

[[nodiscard]] WriteResult write_blocks(PartWriter& writer, const model::BlockList& blocks);

// `section` is a finished w:sectPr, written last inside w:pPr.
[[nodiscard]] WriteResult write_paragraph(PartWriter& writer, const model::Paragraph& paragraph,
                                          std::optional<std::string_view> section = std::nullopt);

void write_run(PartWriter& writer, const model::Run& run);
void write_run_text(PartWriter& writer, std::string_view text);
// The character style a run is written with: a character style's own id, a
// linked style's character partner, nothing for any other.
std::optional<std::string_view> run_style_id(const model::Document& document,
                                             const std::optional<std::string>& id);

// Links, fields, notes and marks.
// In double quotes, with backslashes and quotes escaped by a backslash, as
// the instruction parser undoes it.
std::string quote_field_argument(std::string_view text);

struct LinkRelationship {
    std::string id;
    std::optional<std::string> tooltip;
};
LinkRelationship hyperlink_relationship(PartWriter& writer, const model::Hyperlink& link);

void open_hyperlink_group(PartWriter& writer, const model::Hyperlink& link);
void close_hyperlink_group(PartWriter& writer, const model::Hyperlink& link);
void write_field(PartWriter& writer, const model::Field& field);
// A custom mark is written after the reference in its own run, as other
// word processors read it (apart, they number the note).
void write_note_reference(PartWriter& writer, const model::NoteRef& reference);
void write_note_reference_mark(PartWriter& writer, model::NoteKind kind);
void write_comment_range_marks(PartWriter& writer, std::uint32_t comment, bool start);
void write_annotation_reference(PartWriter& writer);

// Tables.
[[nodiscard]] WriteResult write_table(PartWriter& writer, const model::Table& table);

// Tables of contents.
void write_toc_block(PartWriter& writer, const model::Toc& toc);
std::string toc_switches_text(const model::TocSwitches& switches);

// Pictures and drawings in runs.
[[nodiscard]] WriteResult write_picture_run(PartWriter& writer, const model::InlineImage& image);
[[nodiscard]] WriteResult write_drawing_run(PartWriter& writer, const model::Drawing& drawing);

// The file extension of a picture's content type; none for a type that is
// not a known image type, which is never made into a part name.
std::optional<std::string_view> image_extension(std::string_view content_type);

} // namespace fennory::docx
