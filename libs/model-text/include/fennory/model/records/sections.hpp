#pragma once

// Sections: the page layout of each part of the body with its header and
// footer stories, columns and page and note numbering. Lengths are twips.

#include "fennory/model/records/blocks.hpp"
#include "fennory/model/records/numbering.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fennory::model {

enum class SectionKind : std::uint8_t { nextPage, continuous, evenPage, oddPage };
enum class Orientation : std::uint8_t { portrait, landscape };
enum class NoteRestart : std::uint8_t { continuous, eachSection, eachPage };

struct Margins {
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    std::int32_t left = 0;
    // Distances of the header and footer from the page edge.
    std::int32_t header = 0;
    std::int32_t footer = 0;

    bool operator==(const Margins&) const = default;
};

struct PageSetup {
    std::int32_t width = 0;
    std::int32_t height = 0;
    Margins margins;
    Orientation orientation = Orientation::portrait;
    // Plain-text forms of the default header and footer: lines joined by a
    // line feed, page numbers as "{PAGE}".
    std::optional<std::string> headerText{};
    std::optional<std::string> footerText{};

    bool operator==(const PageSetup&) const = default;
};

struct ColumnWidth {
    std::int32_t width = 0;
    // Space after the column.
    std::int32_t space = 0;

    bool operator==(const ColumnWidth&) const = default;
};

struct Columns {
    // At least 1.
    std::uint8_t count = 1;
    std::optional<std::int32_t> spacing{};
    bool equal = true;
    std::vector<ColumnWidth> widths{};
    // A line between columns.
    bool separator = false;

    bool operator==(const Columns&) const = default;
};

struct NoteNumbering {
    std::optional<NumberFormat> format{};
    std::optional<std::uint32_t> start{};
    NoteRestart restart = NoteRestart::continuous;

    bool operator==(const NoteNumbering&) const = default;
};

// Header or footer stories by slot; an absent slot has no story of its own.
struct HeaderFooterSet {
    std::optional<BlockList> default_{};
    // The first page's, used when the section has a title page.
    std::optional<BlockList> first{};
    std::optional<BlockList> even{};

    bool operator==(const HeaderFooterSet&) const = default;
};

// The body paragraph that ends a section names it through `sectionEnd`; the
// last section runs to the end of the body.
struct Section {
    std::uint32_t id = 0;
    PageSetup page{};
    SectionKind kind = SectionKind::nextPage;
    HeaderFooterSet headers{};
    HeaderFooterSet footers{};
    Columns columns;
    // The first page uses the `first` header and footer.
    bool titlePage = false;
    std::optional<std::uint32_t> pageNumberStart{};
    std::optional<NumberFormat> pageNumberFormat{};
    std::optional<NoteNumbering> footnoteNumbering{};
    std::optional<NoteNumbering> endnoteNumbering{};

    bool operator==(const Section&) const = default;
};

// Starts on a new page, one column, no stories, no numbering of its own.
Section new_section(std::uint32_t id, const PageSetup& page);

// A count of 0 is raised to 1; otherwise the plain equal columns.
Columns columns_from_count(std::uint8_t count);
bool is_default_columns(const Columns& columns);
bool note_numbering_is_empty(const NoteNumbering& numbering);
bool header_footer_set_is_empty(const HeaderFooterSet& set);

} // namespace fennory::model
