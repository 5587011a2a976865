#pragma once

// Seeded random model records for property tests of every layer (JSON round
// trips, document writers, editing commands). A seed always gives the same
// records on every platform: the generator is our own, not a standard
// distribution. Values cover their whole JSON ranges (negative lengths,
// extreme integers, texts with escapes and non-ASCII) but stay what a model
// can hold: doubles are finite and ids below 2^53, the numbers the page can
// carry.

#include "fennory/model.hpp"

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

namespace fennory::model::fixtures {

class RandomRecords {
public:
    explicit RandomRecords(std::uint64_t seed);

    Color color();
    FontFace font_face();
    RunProperties run_properties();
    Indent indent();
    Spacing spacing();
    TabStop tab_stop();
    BorderSide border_side();
    ParagraphBorders paragraph_borders();
    ParagraphProperties paragraph_properties();
    TableWidth table_width();
    TablePosition table_position();
    TableBorders table_borders();
    CellMargins cell_margins();
    TableProperties table_properties();
    RowProperties row_properties();
    CellProperties cell_properties();
    Level level();
    NumberingDef numbering_def();
    Numbering numbering();
    FieldKind field_kind();
    Field field();
    ShapeLine shape_line();
    Anchor anchor();
    Style style();
    StyleSheet style_sheet();
    PageSetup page_setup();
    Columns columns();
    NoteNumbering note_numbering();
    Hyperlink hyperlink();
    PictureFormat picture_format();
    NoteSeparator note_separator();
    CoreProperties core_properties();
    DocumentSettings document_settings();

    // Building blocks, for generators of other records.
    std::uint64_t next();
    // True with the given chance in percent.
    bool chance(unsigned percent);
    // Uniform in [0, bound); 0 when bound is 0.
    std::uint64_t below(std::uint64_t bound);
    // Any value of the integer type, extremes more often than by chance;
    // 64-bit ones stay within 2^53 of 0.
    template <class Integer>
    Integer integer() {
        constexpr bool wide = sizeof(Integer) == 8;
        constexpr Integer highest = wide ? static_cast<Integer>((std::int64_t{1} << 53) - 1)
                                         : std::numeric_limits<Integer>::max();
        constexpr Integer lowest = wide && std::is_signed_v<Integer>
                                       ? static_cast<Integer>(0 - highest)
                                       : std::numeric_limits<Integer>::min();
        if (chance(10)) return chance(50) ? lowest : highest;
        if constexpr (wide) {
            const auto magnitude = static_cast<Integer>(below(std::uint64_t(highest) + 1));
            if constexpr (std::is_signed_v<Integer>)
                return chance(50) ? magnitude : static_cast<Integer>(0 - magnitude);
            return magnitude;
        }
        return static_cast<Integer>(next());
    }
    // A finite double of any magnitude, sign and fraction.
    double finite_double();
    // A text of up to `max_length` scalar values: ASCII, escapes, control
    // characters and non-ASCII; always valid UTF-8.
    std::string text(std::size_t max_length = 12);
    // Below 2^53.
    std::uint64_t id();

private:
    std::uint64_t state_;
};

} // namespace fennory::model::fixtures
