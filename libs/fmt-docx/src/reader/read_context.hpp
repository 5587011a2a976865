#pragma once

// The state shared by the element readers of one story, and the readers
// themselves. One read makes a context for the body, one per header or
// footer part read, one per notes part and one for the comments; they all
// share the document, the package, the warnings, the picture map and the
// set of parts read (ReadShared).
//
// The readers call one another for nested content (wrappers, content
// controls, table cells, text boxes, groups). `depth` counts the model's
// nesting levels and `wrappers` the elements that only wrap content; both
// are bounded, and whatever lies deeper is dropped with a warning, so the
// reader's recursion and the model's own recursive copies stay shallow.

#include "codecs/values.hpp"
#include "fennory/docx/import_warning.hpp"
#include "fennory/docx/reader.hpp"

#include <cstddef>
#include <cstdint>
#include <fennory/model.hpp>
#include <fennory/ooxml.hpp>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace fennory::docx {

// Wrapper elements (w:ins, w:sdt, w:smartTag, mc:AlternateContent, ...)
// nested deeper than this inside one story lose their content.
inline constexpr std::size_t max_wrapper_depth = 256;

struct ReadShared {
    model::Document& document;
    const ooxml::Package& package;
    ImportWarnings& warnings;
    // Each picture part is stored once per document, whichever story shows it.
    std::unordered_map<ooxml::PartName, core::MediaId, ooxml::PartNameHash> image_media;
    std::set<ooxml::PartName>& consumed_parts;
};

struct OpenField {
    std::string instruction;
    std::string result;
    std::optional<model::Hyperlink> hyperlink;
    std::size_t result_start = 0;
    std::optional<model::RunProperties> props;
    std::optional<model::FieldKind> kind;
    bool in_result = false;
    bool locked = false;
};

struct TocSource {
    std::uint64_t block = 0;
    std::vector<model::TocEntry> entries;
};

struct ReadContext {
    ReadContext(ReadShared& shared, ooxml::PartName part);

    ReadShared& shared;
    ooxml::PartName part;
    // The part's relationships; null when it has none.
    const ooxml::Relationships* relationships = nullptr;
    std::vector<std::pair<std::uint64_t, ooxml::XmlElement>> section_breaks;
    std::vector<TocSource> toc_sources;
    std::vector<OpenField> open_fields;
    std::vector<model::Inline> pending_marks;
    std::unordered_set<std::string> hidden_bookmarks;
    std::size_t depth = 0;
    std::size_t wrappers = 0;
    bool main_story = false;
    // Reading a text box's story, where a drawing (not a picture) is dropped
    // before it takes block ids a save would not write.
    bool in_text_box = false;

    model::Document& document() { return shared.document; }
    ImportWarnings& warnings() { return shared.warnings; }
    std::uint64_t take_id();
    // The id taken last, for what is then dropped, goes back, so that the
    // ids after it are those the saved file, which lacks it, reads back with.
    void give_back_id(std::uint64_t id);
};

// Raises a nesting counter for the lifetime of the guard; `entered` is false
// (and nothing is raised) when the limit was already reached, after one
// warning.
class NestingGuard {
public:
    NestingGuard(ReadContext& context, std::size_t& counter, std::size_t limit);
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    ~NestingGuard();

    bool entered() const { return entered_; }

private:
    std::size_t& counter_;
    bool entered_;
};

// Story reader.
void read_blocks(ReadContext& context, const ooxml::XmlElement& container, model::BlockList& out);
model::Paragraph read_paragraph(ReadContext& context, const ooxml::XmlElement& paragraph);
void read_paragraph_content(ReadContext& context, const ooxml::XmlElement& container,
                            std::vector<model::Inline>& out);
std::optional<model::Inline> read_range_mark(ReadContext& context,
                                             const ooxml::XmlElement& element);
// A list that does not end with a paragraph gets an empty one, as a save
// writes it: read here, its id is taken in the order the saved file reads
// back, not when the document is settled after every story.
void end_with_paragraph(ReadContext& context, model::BlockList& blocks);
// Ends a story with a paragraph; marks still waiting for a paragraph go to
// the end of that last paragraph.
void end_story(ReadContext& context, model::BlockList& story);

// Run content and fields.
void read_run_content(ReadContext& context, const ooxml::XmlElement& run,
                      const model::RunProperties& props, std::string& text,
                      std::vector<model::Inline>& out);
void flush_run_text(std::string& text, const model::RunProperties& props,
                    std::vector<model::Inline>& out);
// Moves a custom note mark out of a run's text into its reference, which is
// the last of `out`: the text after the reference in the reference's own
// run, or, when that run holds none, the first word of the next run, as
// other word processors read it. `run_start` is the size `out` had when the
// run began.
void take_custom_mark(std::string& text, std::size_t run_start, std::vector<model::Inline>& out);
void read_simple_field(ReadContext& context, const ooxml::XmlElement& field,
                       std::vector<model::Inline>& out);
// Settles the complex fields still open when a paragraph ends.
void finish_paragraph_fields(ReadContext& context, std::vector<model::Inline>& out);

// Tables. Null when the table was dropped.
std::optional<model::Table> read_table(ReadContext& context, const ooxml::XmlElement& table);

// Drawings and pictures.
std::optional<model::Inline> read_drawing(ReadContext& context, const ooxml::XmlElement& drawing);
void read_drawing_frame(ReadContext& context, const ooxml::XmlElement& frame,
                        model::Drawing& drawing, bool floating);
model::Anchor read_anchor(const ooxml::XmlElement& anchor, ImportWarnings& warnings);
std::optional<core::MediaId> import_image_part(ReadContext& context, std::string_view rid);
std::optional<model::Hyperlink> read_link_target(ReadContext& context,
                                                 const ooxml::XmlElement& click);

// Shapes, groups, canvases and text boxes.
model::Drawing read_shape(ReadContext& context, const ooxml::XmlElement& shape);
std::optional<model::Inline> read_top_group(ReadContext& context, const ooxml::XmlElement& frame,
                                            const ooxml::XmlElement& group, bool floating);
model::Inline read_canvas(ReadContext& context, const ooxml::XmlElement& frame,
                          const ooxml::XmlElement& canvas, bool floating);
// A diagram as the drawing its maker laid out from it; none (with a warning)
// when that drawing is missing.
std::optional<model::Inline> read_diagram(ReadContext& context, const ooxml::XmlElement& frame,
                                          const ooxml::XmlElement& ids, bool floating);

// Small helpers shared by the readers.
const ooxml::XmlElement* first_child(const ooxml::XmlElement& element, std::string_view name);
// The child elements named `name` or `other`: room for what they become is
// taken at once, since a long list grown by doubling touches twice its memory.
std::size_t count_children(const ooxml::XmlElement& element, std::string_view name,
                           std::string_view other = {});
void warn_element(ImportWarnings& warnings, const ImportWarningCode& code,
                  const ooxml::XmlElement& element);
// Clamps a length read from a file into the range every JSON reader keeps exactly.
std::int64_t clamp_emu(std::int64_t value);
// A drawing's name from its properties element; none when empty or when it
// is the name a save gives an unnamed drawing (`prefix` and the element's
// id, "Text Box 3"), so an unnamed drawing stays unnamed through a save.
std::optional<std::string> read_drawing_name(const ooxml::XmlElement* properties,
                                             std::string_view prefix);

} // namespace fennory::docx
