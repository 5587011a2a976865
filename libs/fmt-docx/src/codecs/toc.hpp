#pragma once

// A table of contents as the file holds it: a complex field whose
// instruction begins with TOC, usually inside a "Table of Contents" content
// control, with the entry paragraphs it last produced as its result. Read
// into the values of a Toc block; the writer makes the same construction.
//
// Nothing here warns or fails: unreadable switches fall back to levels 1 to
// 3 and no caption, an unreadable page number to an entry without page; what
// the block cannot hold is told to the caller, which warns.

#include <cstdint>
#include <fennory/model.hpp>
#include <fennory/ooxml.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace fennory::docx {

// What can stand beside the field in its paragraphs, which the block does
// not hold.
enum class TocBeside : std::uint8_t { text, comment, note, bookmark, symbol, picture };

// The scan of one table of contents across its paragraphs.
struct TocScan {
    struct OpenField {
        std::string instruction;
        bool in_instruction = true;
        bool is_toc = false;
    };
    std::vector<OpenField> fields;
    std::string result_text; // this paragraph's text inside the TOC result
    std::string before_text; // this paragraph's text before the TOC field
    std::optional<std::string> instruction;
    bool started = false;
    bool ended = false;
    // Met outside the field's result: text after its end, and marks, note
    // references, symbols and pictures before its start too. Each kind once.
    std::vector<TocBeside> beside;
    // A page break follows the field's end in its last paragraph: the text
    // after the table starts a page.
    bool page_break_after_end = false;
    // Off for a probe that only asks whether a TOC field starts: every body
    // paragraph is probed, so its text is not gathered.
    bool gather_text = true;
};

// Scans the runs of one paragraph (or any element that holds runs).
void collect_toc_instruction(TocScan& scan, const ooxml::XmlElement& element);

struct TocRead {
    std::uint8_t fromLevel = 1;
    std::uint8_t toLevel = 3;
    std::optional<std::string> title;
    std::vector<model::TocEntry> entries;
    std::optional<std::string> caption;
    model::TocSwitches switches;
    // Paragraphs covered, from the first: at least one.
    std::size_t consumed = 0;
    std::vector<TocBeside> beside;
    bool page_break_after_end = false;
};

// `collect_title`: the paragraphs come from a "Table of Contents" content
// control, so text before the field is its title. Without it the first
// paragraph must start the field. None when no TOC field is found.
std::optional<TocRead> read_toc(std::span<const ooxml::XmlElement* const> paragraphs,
                                bool collect_title);

// Raised to `minimum` (1..9) and lowered to 9.
std::uint8_t clamp_toc_level(std::uint8_t level, std::uint8_t minimum);

// The text of every run among the inlines, joined.
std::string runs_text(std::span<const model::Inline> inlines);

} // namespace fennory::docx
