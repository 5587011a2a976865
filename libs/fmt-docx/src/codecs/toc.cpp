/*
 * Recognises a table of contents by its complex field and takes it apart into title, entries,
 * level range and switches. A TocScan carries the state from paragraph to paragraph: the stack of
 * open fields, whether the TOC field has started and ended, and the text gathered so far.
 * Paragraphs must therefore be fed in document order into the same scan, as a field usually begins
 * in one paragraph and ends in another. read_toc drives this, empties the text buffers before each
 * paragraph, and parses the instruction once the field is complete.
 */
#include "codecs/toc.hpp"

#include <algorithm>
#include <fennory/text.hpp>

namespace fennory::docx {

using ooxml::XmlElement;

namespace {

// The whole first word must match: ` toc \h` does, `TOCX` does not.
bool first_word_is_toc(std::string_view instruction) {
    const std::string_view trimmed = text::trim_white_space(instruction);
    std::size_t end = 0;
    while (end < trimmed.size() && !text::is_white_space(static_cast<unsigned char>(trimmed[end])))
        ++end;
    return text::equals_ignoring_ascii_case(trimmed.substr(0, end), "TOC");
}

// Looks at the open fields of all depths, not just the innermost. The result of a field nested in
// another field's instruction is still part of that instruction and must not pass for visible
// text.
bool in_instruction(const TocScan& scan) {
    return std::ranges::any_of(
        scan.fields, [](const TocScan::OpenField& field) { return field.in_instruction; });
}

// Keeps the order of first appearance, with no kind listed twice.
void add_beside(std::vector<TocBeside>& beside, TocBeside kind) {
    if (std::ranges::find(beside, kind) == beside.end()) beside.push_back(kind);
}

// Content met outside the field's result, which the block does not hold.
void note_beside(TocScan& scan, TocBeside kind) {
    if (scan.gather_text && (!scan.started || scan.ended) && !in_instruction(scan))
        add_beside(scan.beside, kind);
}

// Text lands in one of three places: before the start in `before_text`, inside the field in
// `result_text`, and after the end nowhere, where it leaves just a note unless it is blank. The
// results of nested fields, such as page numbers, count as text of the TOC.
void add_text(TocScan& scan, std::string_view piece) {
    if (in_instruction(scan)) return;
    if (scan.ended) {
        if (!text::trim_white_space(piece).empty()) note_beside(scan, TocBeside::text);
        return;
    }
    (scan.started ? scan.result_text : scan.before_text).append(piece);
}

void field_char(TocScan& scan, std::string_view type) {
    if (type == "begin") {
        scan.fields.push_back({});
    } else if (type == "separate") {
        // A separator or end without an open field is ignored, so stray marks cannot empty the
        // stack below zero.
        if (scan.fields.empty()) return;
        TocScan::OpenField& field = scan.fields.back();
        field.in_instruction = false;
        // Size 1 means the outermost field: a TOC nested in another field is not taken. `started`
        // keeps a second TOC from replacing the first one's instruction.
        if (scan.fields.size() == 1 && !scan.started && first_word_is_toc(field.instruction)) {
            field.is_toc = true;
            scan.started = true;
            scan.instruction = field.instruction;
        }
    } else if (type == "end") {
        if (scan.fields.empty()) return;
        const TocScan::OpenField field = std::move(scan.fields.back());
        scan.fields.pop_back();
        // A field may end without a separator, which means it has no result. Such a TOC starts and
        // ends at once and yields no entries, though its instruction is kept.
        if (scan.fields.empty() && field.in_instruction && !scan.started &&
            first_word_is_toc(field.instruction)) {
            scan.started = true;
            scan.ended = true;
            scan.instruction = field.instruction;
        }
        // The flag sits on the field itself, so the end of a nested field does not close the TOC.
        if (field.is_toc) scan.ended = true;
    }
}

void scan_run(TocScan& scan, const XmlElement& run) {
    for (const ooxml::XmlNode& node : run.children) {
        const XmlElement* child = node.element();
        if (child == nullptr) continue;
        const std::string_view name = child->name;
        if (name == "t") {
            if (scan.gather_text) add_text(scan, ooxml::xml_text(*child));
        } else if (name == "tab" || name == "ptab") {
            if (scan.gather_text) add_text(scan, "\t");
        } else if (name == "br") {
            // Page breaks before or inside the field do not count, just one that follows its end.
            if (scan.ended && ooxml::xml_attribute(*child, "type") == "page")
                scan.page_break_after_end = true;
        } else if (name == "fldChar") {
            field_char(scan, ooxml::xml_attribute(*child, "fldCharType").value_or(""));
        } else if (name == "instrText") {
            // Instructions are often split over several runs, hence the appending. The text goes
            // to the innermost field, so a nested field's code never mixes into the TOC's own.
            if (!scan.fields.empty() && scan.fields.back().in_instruction)
                scan.fields.back().instruction += ooxml::xml_text(*child);
        } else if (name == "sym") {
            note_beside(scan, TocBeside::symbol);
        } else if (name == "footnoteReference" || name == "endnoteReference") {
            note_beside(scan, TocBeside::note);
        } else if (name == "commentReference") {
            note_beside(scan, TocBeside::comment);
        } else if (name == "drawing" || name == "pict" || name == "object") {
            note_beside(scan, TocBeside::picture);
        }
    }
}

// First `\x` switch's argument after white space: a quoted text (none when
// the closing quote is missing) or a bare word.
std::optional<std::string_view> switch_argument(std::string_view instruction, std::string_view name,
                                                bool allow_bare) {
    // The result is a view into `instruction` and lives no longer than it. With `\c "Figure" \h`
    // the argument of `\c` is `Figure`; unquoted it is the same, provided `allow_bare` is set.
    const std::size_t at = instruction.find(name);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = instruction.substr(at + name.size());
    while (!rest.empty() && text::is_white_space(static_cast<unsigned char>(rest.front())))
        rest.remove_prefix(1);
    if (rest.starts_with('"')) {
        const std::size_t close = rest.find('"', 1);
        if (close == std::string_view::npos) return std::nullopt;
        return rest.substr(1, close - 1);
    }
    if (!allow_bare) return std::nullopt;
    std::size_t end = 0;
    while (end < rest.size() && !text::is_white_space(static_cast<unsigned char>(rest[end])))
        ++end;
    return rest.substr(0, end);
}

// `\o "2-4"` gives levels 2 to 4. An upper end below the lower one is raised to it, so "3-2" gives
// 3 to 3, and "1-12" stops at 9. A missing switch, an unquoted or dashless argument, or a lower
// end outside 1 to 9 gives 1 to 3.
std::pair<std::uint8_t, std::uint8_t> level_range(std::string_view instruction) {
    const auto range = switch_argument(instruction, "\\o", false);
    const std::size_t dash = range ? range->find('-') : std::string_view::npos;
    if (dash == std::string_view::npos) return {1, 3};
    const auto from =
        text::read_decimal_integer<std::uint8_t>(text::trim_white_space(range->substr(0, dash)));
    const auto to =
        text::read_decimal_integer<std::uint8_t>(text::trim_white_space(range->substr(dash + 1)));
    if (!from || !to || *from < 1 || *from > 9) return {1, 3};
    return {*from, clamp_toc_level(*to, *from)};
}

std::optional<std::string> caption(std::string_view instruction) {
    const auto argument = switch_argument(instruction, "\\c", true);
    // In `\c \h` the bare word found is the next switch, not a caption label, so a leading
    // backslash means no argument.
    if (!argument || argument->empty() || argument->starts_with('\\')) return std::nullopt;
    return std::string(*argument);
}

// Checks the letters, not their order, and does not accept mixed case: "iv" and "IV" pass, "Iv"
// does not.
bool is_roman_numeral(std::string_view text) {
    constexpr std::string_view lower = "ivxlcdm";
    constexpr std::string_view upper = "IVXLCDM";
    return !text.empty() && (text.find_first_not_of(lower) == std::string_view::npos ||
                             text.find_first_not_of(upper) == std::string_view::npos);
}

std::optional<model::TocEntry> entry_of(std::string_view paragraph_text) {
    model::TocEntry entry;
    std::string entry_text(paragraph_text);
    // The last tab is the one before the page number. "1\tIntro\t5" gives page 5 and the text "1
    // Intro". In "1\tIntro" the tail is no number, so nothing is cut and the text is again "1
    // Intro".
    const std::size_t tab = entry_text.rfind('\t');
    if (tab != std::string::npos) {
        const auto tail = text::trim_white_space(std::string_view(entry_text).substr(tab + 1));
        const auto page = text::read_decimal_integer<std::uint32_t>(tail);
        if (page) entry.page = page;
        // A page numbered in roman numerals is no part of the entry's text,
        // though the model keeps decimal pages only.
        if (page || is_roman_numeral(tail)) entry_text.resize(tab);
    }
    std::ranges::replace(entry_text, '\t', ' ');
    entry.text = std::string(text::trim_white_space(entry_text));
    // A paragraph with nothing but a page number or white space is no entry.
    if (entry.text.empty()) return std::nullopt;
    return entry;
}

} // namespace

void collect_toc_instruction(TocScan& scan, const XmlElement& element) {
    // Wrappers nest as deep as the file does; walk them with a stack.
    std::vector<std::pair<const XmlElement*, std::size_t>> stack{{&element, 0}};
    while (!stack.empty()) {
        // These are references into the stack, and emplace_back below may move its elements. The
        // index is therefore advanced before a push, and neither name is used after one.
        auto& [container, next] = stack.back();
        if (next == container->children.size()) {
            stack.pop_back();
            continue;
        }
        const XmlElement* child = container->children[next++].element();
        if (child == nullptr) continue;
        const std::string_view name = child->name;
        if (name == "r") {
            scan_run(scan, *child);
        } else if (name == "bookmarkStart") {
            note_beside(scan, TocBeside::bookmark);
        } else if (name == "commentRangeStart") {
            // Wrappers listed here are entered and other elements passed over, so runs inside a
            // tracked deletion (`del`) add neither text nor field marks.
            note_beside(scan, TocBeside::comment);
        } else if (name == "ins" || name == "dir" || name == "bdo" || name == "smartTag" ||
                   name == "hyperlink" || name == "customXml" || name == "fldSimple") {
            stack.emplace_back(child, 0);
        } else if (name == "sdt") {
            if (const XmlElement* content = ooxml::xml_find_child(*child, "sdtContent"))
                stack.emplace_back(content, 0);
        }
    }
}

// With `collect_title` the paragraphs may open with a title, and text found before the field is
// gathered for it. Without it the field has to start in the first paragraph and must also end,
// otherwise there is no result.
std::optional<TocRead> read_toc(std::span<const XmlElement* const> paragraphs, bool collect_title) {
    TocScan scan;
    TocRead read;
    std::vector<std::string> title_parts;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        scan.result_text.clear();
        scan.before_text.clear();
        const bool was_started = scan.started;
        collect_toc_instruction(scan, *paragraphs[i]);
        if (!scan.started) {
            if (!collect_title) return std::nullopt;
            const auto part = text::trim_white_space(scan.before_text);
            if (!part.empty()) title_parts.emplace_back(part);
            continue;
        }
        if (const auto part = text::trim_white_space(scan.before_text);
            !was_started && !part.empty()) {
            // Without a content control, nothing before the field is a title.
            if (collect_title) {
                title_parts.emplace_back(part);
            } else {
                add_beside(scan.beside, TocBeside::text);
            }
        }
        if (auto entry = entry_of(scan.result_text)) read.entries.push_back(std::move(*entry));
        if (scan.ended) {
            // The paragraph holding the field's end is consumed whole, and those after it are not
            // scanned.
            read.consumed = i + 1;
            read.page_break_after_end = scan.page_break_after_end;
            break;
        }
    }
    if (!scan.started) return std::nullopt;
    read.beside = std::move(scan.beside);
    // A field still open after the last paragraph is accepted with `collect_title`, and then takes
    // all paragraphs.
    if (!scan.ended) {
        if (!collect_title) return std::nullopt;
        read.consumed = paragraphs.size();
    }
    if (!title_parts.empty()) {
        std::string title = title_parts[0];
        for (std::size_t i = 1; i < title_parts.size(); ++i)
            title.append(" ").append(title_parts[i]);
        read.title = std::move(title);
    }
    // Set wherever `started` is set, so it holds a value once the check above has passed.
    const std::string& instruction = *scan.instruction;
    std::tie(read.fromLevel, read.toLevel) = level_range(instruction);
    read.switches = model::parse_toc_switches(instruction);
    read.caption = caption(instruction);
    return read;
}

std::uint8_t clamp_toc_level(std::uint8_t level, std::uint8_t minimum) {
    // The cap of 9 is applied last and wins over the minimum: level 12 with minimum 2 gives 9,
    // level 1 with minimum 3 gives 3.
    return std::min<std::uint8_t>(std::max(level, minimum), 9);
}

// Joins the text of runs standing directly in the list, without separators; other inline kinds add
// nothing.
std::string runs_text(std::span<const model::Inline> inlines) {
    std::string joined;
    for (const model::Inline& item : inlines)
        if (const auto* run = std::get_if<model::Run>(&item)) joined += run->text;
    return joined;
}

} // namespace fennory::docx
