#pragma once

// Value equality of model records. Every record compares member by member
// with operator== (ids and derived members included, doubles by IEEE
// equality so that 0 equals -0 and NaN equals nothing, texts byte for byte,
// lists in order, variants only with the same kind); these names are the
// comparisons other code asks for by name.

#include "fennory/model/records/document.hpp"

#include <algorithm>
#include <span>

namespace fennory::model {

inline bool color_eq(const Color& a, const Color& b) {
    return a == b;
}
inline bool font_face_eq(const FontFace& a, const FontFace& b) {
    return a == b;
}
inline bool spacing_eq(const Spacing& a, const Spacing& b) {
    return a == b;
}
inline bool border_side_eq(const BorderSide& a, const BorderSide& b) {
    return a == b;
}
inline bool paragraph_borders_eq(const ParagraphBorders& a, const ParagraphBorders& b) {
    return a == b;
}
inline bool run_properties_eq(const RunProperties& a, const RunProperties& b) {
    return a == b;
}
inline bool paragraph_properties_eq(const ParagraphProperties& a, const ParagraphProperties& b) {
    return a == b;
}
inline bool table_borders_eq(const TableBorders& a, const TableBorders& b) {
    return a == b;
}
inline bool cell_margins_eq(const CellMargins& a, const CellMargins& b) {
    return a == b;
}
inline bool cell_properties_eq(const CellProperties& a, const CellProperties& b) {
    return a == b;
}
inline bool table_look_eq(const TableLook& a, const TableLook& b) {
    return a == b;
}
inline bool table_position_eq(const TablePosition& a, const TablePosition& b) {
    return a == b;
}
inline bool picture_format_eq(const PictureFormat& a, const PictureFormat& b) {
    return a == b;
}
inline bool drawings_equal(const Drawing& a, const Drawing& b) {
    return a == b;
}
inline bool drawing_text_equal(const DrawingText& a, const DrawingText& b) {
    return a == b;
}
inline bool levels_equal(const Level& a, const Level& b) {
    return a == b;
}

inline bool inlines_equal(std::span<const Inline> a, std::span<const Inline> b) {
    return std::ranges::equal(a, b);
}
inline bool blocks_equal(const BlockList& a, const BlockList& b) {
    return std::ranges::equal(a, b);
}
inline bool styles_equal(std::span<const Style> a, std::span<const Style> b) {
    return std::ranges::equal(a, b);
}
inline bool conditional_formats_eq(std::span<const ConditionalFormat> a,
                                   std::span<const ConditionalFormat> b) {
    return std::ranges::equal(a, b);
}
inline bool latent_exceptions_equal(std::span<const LatentException> a,
                                    std::span<const LatentException> b) {
    return std::ranges::equal(a, b);
}
inline bool numbering_defs_equal(std::span<const NumberingDef> a, std::span<const NumberingDef> b) {
    return std::ranges::equal(a, b);
}
inline bool abstract_numberings_equal(std::span<const AbstractNumbering> a,
                                      std::span<const AbstractNumbering> b) {
    return std::ranges::equal(a, b);
}

} // namespace fennory::model
