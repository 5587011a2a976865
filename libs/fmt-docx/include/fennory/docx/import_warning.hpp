/*
 * Holds the records, the collector and the fixed catalogue through which a reader reports what an
 * import lost or changed. A caller hands one of the `codes` constants and its parameters to
 * `add_import_warning`, a friend of `ImportWarnings`, since the class itself offers only its size
 * and a read-only list. The collector pairs a vector, which keeps the order, with a hash map from
 * final text to position, so a repeat is found without a scan. `finish_import_warnings` takes the
 * collector as an rvalue and so belongs at the end of a read.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fennory::docx {

// Import is lossy and never fails on content: whatever the model cannot hold
// is dropped or approximated and reported here. The front-end translates the
// warnings by their codes, so codes and templates below are fixed texts
// (their spelling included) and every reader emits one of them.
//
// Warnings merge by their final text only: the same loss met again raises the
// count of the first one, which keeps its code, parameters and place.

struct ImportWarning {
    // An owned copy, so a warning can outlive the views it was built from.
    std::string code;                          // "docx." area "." what happened
    // Iterates by name, not in the order the caller passed, so equal parameters compare equal
    // however they were listed.
    std::map<std::string, std::string> params; // ordered by name
    // This text is what decides a merge: relationship ids rId7 and rId8 under one code fill in to
    // two texts and so stay two warnings.
    std::string text;                          // the template filled in
    // An entry exists only because its loss was met once, hence the start at 1.
    std::uint64_t count = 1;

    // Includes the count, so the same loss met once and met twice compares unequal; merging goes
    // by the text alone.
    bool operator==(const ImportWarning&) const = default;
};

// A code with its message template; "{name}" marks a parameter.
struct ImportWarningCode {
    // Both members only view their characters. The catalogue points them at string literals, which
    // live as long as the program; a code built from a temporary string would dangle.
    std::string_view code;
    // For example "header part {part} missing; dropped" with part = /word/header2.xml becomes
    // "header part /word/header2.xml missing; dropped".
    std::string_view text;
};

// One parameter: its name (without braces) and the display text of its value.
struct WarningParam {
    // The value is copied and may come from a temporary, but the name is only viewed and must live
    // until the call that uses it returns. Callers pass literals.
    WarningParam(std::string_view name, std::string_view value) : name(name), value(value) {}
    // Turns a number into decimal text, 64 into "64". Inside the braces of a call, a signed or
    // wider variable needs a cast first, as list-initialisation refuses to narrow it.
    WarningParam(std::string_view name, std::uint32_t value)
        : name(name), value(std::to_string(value)) {}

    std::string_view name;
    std::string value;
};

// The collector of one read.
class ImportWarnings {
public:
    // Distinct warnings held (not the sum of their counts).
    std::size_t size() const { return list_.size(); }
    // Elements reached through this reference may move when a further warning is added, since the
    // vector can reallocate; don't hold on to them across an add.
    const std::vector<ImportWarning>& list() const { return list_; }

private:
    // Needs to be a friend because `list_` and `index_` have no public way to change, and the two
    // must change together: a text in one without its entry in the other would break merging.
    friend void add_import_warning(ImportWarnings& warnings, const ImportWarningCode& code,
                                   std::initializer_list<WarningParam> params);
    // Binds only to an rvalue, so the caller has to give up its collector with std::move and
    // should not add to it afterwards.
    friend std::vector<ImportWarning> finish_import_warnings(ImportWarnings&& warnings);

    // The positions in `index_` point into this vector, so entries must not be erased or reordered
    // while warnings are still being added.
    std::vector<ImportWarning> list_;
    // Holds positions rather than pointers, since growth of the vector would leave pointers
    // dangling.
    std::unordered_map<std::string, std::size_t> index_; // final text -> position
};

// Every "{name}" of the template is replaced, parameter by parameter in the
// order given; a placeholder without a parameter stays as written.
void add_import_warning(ImportWarnings& warnings, const ImportWarningCode& code,
                        std::initializer_list<WarningParam> params = {});

// The warnings in order of first occurrence.
std::vector<ImportWarning> finish_import_warnings(ImportWarnings&& warnings);

// Whether the warning tells of content the document no longer holds (text,
// objects, parts of the package), not of formatting read approximately: what
// saving over the source file would delete.
bool import_warning_loses_content(const ImportWarning& warning);

// The catalogue. "ctx" is the caller's context label ("paragraph", "run",
// "table cell", a style label, ...); "name" the qualified name of a dropped
// element; "part" a part name; the others the value concerned as written.
namespace codes {

// With name and type both in the text, two dropped parts share an entry only when both agree.
inline constexpr ImportWarningCode package_part_dropped{"docx.package.partDropped",
                                                        "part {part} ({type}) dropped"};
inline constexpr ImportWarningCode package_settings_relationships{
    "docx.package.settingsRelationships",
    "{part}: settings have their own relationships; replaced by default settings"};
// The id is part of the text: rId7 reported twice is one warning with count 2, while rId7 and rId9
// are two warnings.
inline constexpr ImportWarningCode header_dangling_relationship{
    "docx.header.danglingRelationship", "header with dangling relationship {rid} dropped"};
inline constexpr ImportWarningCode footer_dangling_relationship{
    "docx.footer.danglingRelationship", "footer with dangling relationship {rid} dropped"};
// Differs from the dangling case above: there the relationship id leads nowhere, here it gives a
// part name but the package has no such part.
inline constexpr ImportWarningCode header_part_missing{"docx.header.partMissing",
                                                       "header part {part} missing; dropped"};
inline constexpr ImportWarningCode footer_part_missing{"docx.footer.partMissing",
                                                       "footer part {part} missing; dropped"};
// Merges per element name wherever the blocks stood, so three dropped blocks of one name give a
// single warning with count 3.
inline constexpr ImportWarningCode body_block_dropped{"docx.body.blockDropped",
                                                      "block element {name} dropped"};
// Has no parameter, so one read yields at most one such entry and only its count grows. The same
// holds for every template here without braces.
inline constexpr ImportWarningCode tracking_deletions{"docx.tracking.deletions",
                                                      "tracked deletions dropped"};
// Worded as "read", not "dropped": the text of the second body is kept and joins the main text.
inline constexpr ImportWarningCode body_extra{
    "docx.body.extra", "{part}: a second w:body read as part of the main text"};
inline constexpr ImportWarningCode section_outside_body{
    "docx.section.outsideBody", "section break outside the main text dropped"};
inline constexpr ImportWarningCode paragraph_content_dropped{"docx.paragraph.contentDropped",
                                                             "paragraph content {name} dropped"};
inline constexpr ImportWarningCode content_equations{"docx.content.equations", "equations dropped"};
// Takes the limit as a number through the integer constructor of `WarningParam`, so the message
// follows the limit in force instead of repeating it as fixed text.
inline constexpr ImportWarningCode content_too_deep{
    "docx.content.nestingTooDeep", "content nested deeper than {limit} levels dropped"};
// Carries no relationship id, unlike its header, footer and image counterparts, so all dangling
// links merge into one entry.
inline constexpr ImportWarningCode link_dangling_relationship{
    "docx.link.danglingRelationship", "hyperlink with a dangling relationship dropped"};
inline constexpr ImportWarningCode link_on_field_or_picture{
    "docx.link.onFieldOrPicture", "hyperlinks on fields and pictures dropped"};
// The caller's own wording for {what} opens the sentence, so it should read as the subject of
// "dropped" and be spelled the same at each use, or equal losses will not merge.
inline constexpr ImportWarningCode toc_content_dropped{
    "docx.toc.contentDropped", "{what} beside the table of contents dropped"};
// The table is made again from the headings; an entry typed by hand, or of a
// style without an outline level, is not among them.
inline constexpr ImportWarningCode toc_entries_dropped{
    "docx.toc.entriesDropped", "table of contents entries that match no heading dropped"};
// One entry for each pair of field and switch: the same switch dropped from DATE and from TIME is
// reported twice.
inline constexpr ImportWarningCode field_switch_dropped{
    "docx.field.switchDropped", "field {field}: its switch {switch} dropped"};
// The text lists the field types that are kept, so it has to change together with that set.
inline constexpr ImportWarningCode field_flattened{
    "docx.field.flattened",
    "fields other than PAGE, NUMPAGES, DATE, TIME, FILENAME, AUTHOR, TITLE, REF, PAGEREF, NOTEREF "
    "and SEQ flattened to their current result"};
inline constexpr ImportWarningCode run_content_dropped{"docx.run.contentDropped",
                                                       "run content {name} dropped"};
// Only the font is reported as lost here, not the character.
inline constexpr ImportWarningCode run_symbol_font{"docx.run.symbolFont",
                                                   "symbol characters (w:sym) lose their font"};
inline constexpr ImportWarningCode content_vml_objects{"docx.content.vmlObjects",
                                                       "VML pictures and embedded objects dropped"};
// Footnotes and endnotes share this text, so the count is the sum over both.
inline constexpr ImportWarningCode notes_orphan_references{
    "docx.notes.orphanReferences", "footnote/endnote references without a note dropped"};
// The context leads the text, so one property lost in two differently labelled places stays two
// warnings.
inline constexpr ImportWarningCode table_property_dropped{"docx.table.propertyDropped",
                                                          "{ctx}: table property {name} dropped"};
inline constexpr ImportWarningCode table_alignment_dropped{"docx.table.alignmentDropped",
                                                           "{ctx}: table alignment dropped"};
// Takes no context, unlike the table and cell entries around it: the same row property lost in
// several tables merges into one warning.
inline constexpr ImportWarningCode table_row_property_dropped{"docx.table.rowPropertyDropped",
                                                              "table row property {name} dropped"};
inline constexpr ImportWarningCode table_cell_property_dropped{
    "docx.table.cellPropertyDropped", "{ctx}: table cell property {name} dropped"};
inline constexpr ImportWarningCode table_without_rows{"docx.table.withoutRows",
                                                      "table without rows dropped"};
// The cells survive with their content; what is lost is that they were joined.
inline constexpr ImportWarningCode table_h_merge{
    "docx.table.hMerge", "legacy horizontal merges (hMerge) read as separate cells"};
inline constexpr ImportWarningCode drawing_groups{"docx.drawing.groups",
                                                  "grouped drawing objects dropped"};
inline constexpr ImportWarningCode drawing_other_objects{
    "docx.drawing.otherObjects", "drawing objects other than pictures dropped"};
inline constexpr ImportWarningCode image_external{"docx.image.external",
                                                  "linked (external) images dropped"};
inline constexpr ImportWarningCode image_dangling_relationship{
    "docx.image.danglingRelationship", "image with dangling relationship {rid} dropped"};
// Names the part rather than the relationship id, as here the id did resolve and only the part is
// absent.
inline constexpr ImportWarningCode image_part_missing{"docx.image.partMissing",
                                                      "image part {part} missing; dropped"};
// An approximation, not a loss of the object: the shape is still drawn, as a box of its extent.
inline constexpr ImportWarningCode drawing_custom_geometry{
    "docx.drawing.customGeometry", "custom shape geometry drawn as its bounding box"};
inline constexpr ImportWarningCode drawing_inside_text_box{
    "docx.drawing.insideTextBox", "drawing objects inside text boxes dropped"};
inline constexpr ImportWarningCode float_simple_position{
    "docx.float.simplePosition", "floating image: simple positioning read as offset from the page"};
// Both axes have their own text, so one image with two unsupported references gives two warnings.
// {relative} is the value as written in the file.
inline constexpr ImportWarningCode float_horizontal_relative{
    "docx.float.horizontalRelative",
    "floating image: horizontal position relative to {relative} read as relative to the margin"};
inline constexpr ImportWarningCode float_vertical_relative{
    "docx.float.verticalRelative",
    "floating image: vertical position relative to {relative} read as relative to the margin"};
inline constexpr ImportWarningCode float_behind_text{
    "docx.float.behindText", "floating image: behind-text flag on a wrapping image dropped"};
inline constexpr ImportWarningCode section_property_dropped{"docx.section.propertyDropped",
                                                            "section: {name} dropped"};
inline constexpr ImportWarningCode section_gutter{"docx.section.gutter",
                                                  "section: gutter margin dropped"};
// The format is in the text, so two unsupported formats in one document make two warnings although
// both end as decimal.
inline constexpr ImportWarningCode section_page_number_format{
    "docx.section.pageNumberFormat", "section: page number format {format} read as decimal"};
inline constexpr ImportWarningCode section_chapter_numbers{
    "docx.section.chapterNumbers", "section: chapter numbers in page numbers dropped"};
// The unknown type is not shown, so headers and footers of different unknown types fall into one
// entry.
inline constexpr ImportWarningCode section_unknown_header_type{
    "docx.section.unknownHeaderType", "section: header/footer of unknown type dropped"};
inline constexpr ImportWarningCode section_column_break{
    "docx.section.columnBreak", "section: column break section read as continuous"};
// The part name leads this and the next entries, which keeps a loss in one part from merging with
// the same loss in another.
inline constexpr ImportWarningCode styles_element_dropped{"docx.styles.elementDropped",
                                                          "{part}: {name} dropped"};
inline constexpr ImportWarningCode styles_kind_dropped{"docx.styles.kindDropped",
                                                       "{part}: {kind} style {id} dropped"};
inline constexpr ImportWarningCode styles_duplicate_id{"docx.styles.duplicateId",
                                                       "{part}: duplicate style id {id} dropped"};
// Without an id the name is all there is to identify the style. The quotes belong to the template
// and therefore to the merged text.
inline constexpr ImportWarningCode styles_without_id{
    "docx.styles.withoutId", "{part}: style \"{name}\" without an id dropped"};
inline constexpr ImportWarningCode styles_child_dropped{"docx.styles.childDropped",
                                                        "{ctx}: {name} dropped"};
inline constexpr ImportWarningCode styles_p_style_in_style{
    "docx.styles.pStyleInStyle", "{ctx}: w:pStyle inside a style dropped"};
inline constexpr ImportWarningCode styles_mark_formatting{
    "docx.styles.markFormatting", "{ctx}: paragraph mark formatting dropped"};
// Tells of one child inside a conditional format, by its element name; the entry after it tells of
// a whole conditional format, by its kind.
inline constexpr ImportWarningCode styles_conditional_child_dropped{
    "docx.styles.conditionalChildDropped",
    "{ctx}: conditional table/row formatting {name} dropped"};
inline constexpr ImportWarningCode styles_conditional_dropped{
    "docx.styles.conditionalDropped", "{ctx}: conditional table formatting {kind} dropped"};
inline constexpr ImportWarningCode styles_table_row_formatting{
    "docx.styles.tableRowFormatting", "{ctx}: table style row formatting dropped"};
inline constexpr ImportWarningCode styles_table_formatting_on_non_table{
    "docx.styles.tableFormattingOnNonTable",
    "{ctx}: table formatting of a non-table style dropped"};
inline constexpr ImportWarningCode numbering_duplicate_abstract{
    "docx.numbering.duplicateAbstract", "{part}: duplicate abstractNum {id} dropped"};
inline constexpr ImportWarningCode numbering_num_without_abstract{
    "docx.numbering.numWithoutAbstract", "{part}: num {id} without abstractNumId dropped"};
// The num does name an abstractNum, but none with that id exists, so both ids are shown: "num 5
// references missing abstractNum 12".
inline constexpr ImportWarningCode numbering_missing_abstract{
    "docx.numbering.missingAbstract",
    "{part}: num {id} references missing abstractNum {abstract}; dropped"};
inline constexpr ImportWarningCode numbering_style_links{"docx.numbering.styleLinks",
                                                         "{part}: numbering style links dropped"};
// The part name is fixed in this text and in the next, so the caller passes only the property or
// format; a {part} parameter would have no placeholder to fill.
inline constexpr ImportWarningCode numbering_level_property_dropped{
    "docx.numbering.levelPropertyDropped",
    "word/numbering.xml: list level property {name} dropped"};
inline constexpr ImportWarningCode numbering_format_as_decimal{
    "docx.numbering.formatAsDecimal", "word/numbering.xml: number format {format} read as decimal"};
// With ctx "paragraph" and name "w:x" this reads "paragraph: paragraph property w:x dropped"; a
// style label as ctx gives a separate entry.
inline constexpr ImportWarningCode paragraph_property_dropped{
    "docx.paragraph.propertyDropped", "{ctx}: paragraph property {name} dropped"};
inline constexpr ImportWarningCode paragraph_border_dropped{
    "docx.paragraph.borderDropped", "{ctx}: paragraph border {name} dropped"};
inline constexpr ImportWarningCode paragraph_numbering_tracking{
    "docx.paragraph.numberingTracking", "{ctx}: numbering change tracking dropped"};
inline constexpr ImportWarningCode paragraph_rtl{
    "docx.paragraph.rtl", "{ctx}: right-to-left paragraph direction dropped"};
inline constexpr ImportWarningCode paragraph_auto_spacing{
    "docx.paragraph.autoSpacing", "{ctx}: automatic paragraph spacing dropped"};
inline constexpr ImportWarningCode paragraph_spacing_in_lines{
    "docx.paragraph.spacingInLines", "{ctx}: paragraph spacing in lines dropped"};
// For a value with no counterpart at all. The entry below is for values that still come close
// enough to be kept as justify.
inline constexpr ImportWarningCode paragraph_alignment_dropped{"docx.paragraph.alignmentDropped",
                                                               "{ctx}: alignment {value} dropped"};
inline constexpr ImportWarningCode paragraph_alignment_as_justify{
    "docx.paragraph.alignmentAsJustify", "{ctx}: alignment {value} read as justify"};
inline constexpr ImportWarningCode tabs_kind_as_left{"docx.tabs.kindAsLeft",
                                                     "{ctx}: tab stop kind {kind} read as left"};
inline constexpr ImportWarningCode tabs_heavy_leader{"docx.tabs.heavyLeader",
                                                     "{ctx}: heavy tab leader read as underscore"};
inline constexpr ImportWarningCode tabs_middle_dot_leader{
    "docx.tabs.middleDotLeader", "{ctx}: middle-dot tab leader read as dots"};
inline constexpr ImportWarningCode paragraph_indent_in_chars{
    "docx.paragraph.indentInChars", "{ctx}: indentation in characters dropped"};
inline constexpr ImportWarningCode run_property_dropped{"docx.run.propertyDropped",
                                                        "{ctx}: run property {name} dropped"};
inline constexpr ImportWarningCode run_complex_script{
    "docx.run.complexScript", "{ctx}: complex script run formatting dropped"};
inline constexpr ImportWarningCode run_unknown_highlight{
    "docx.run.unknownHighlight", "{ctx}: unknown highlight color {name} dropped"};
// Shows the color as found and the highlight chosen, as in "run: run shading FE0000 approximated
// by highlight red", so each pair of the two is counted on its own.
inline constexpr ImportWarningCode run_shading_as_highlight{
    "docx.run.shadingAsHighlight",
    "{ctx}: run shading {color} approximated by highlight {highlight}"};
inline constexpr ImportWarningCode run_underline_as_single{
    "docx.run.underlineAsSingle", "{ctx}: underline style {style} read as single"};
inline constexpr ImportWarningCode border_dropped{"docx.border.dropped",
                                                  "{ctx}: border {name} dropped"};
// Added by `read_border` for a style it has no case for: ctx "table cell" and style "wave" give
// "table cell: border style wave read as single".
inline constexpr ImportWarningCode border_style_as_single{
    "docx.border.styleAsSingle", "{ctx}: border style {style} read as single"};

} // namespace codes

} // namespace fennory::docx
