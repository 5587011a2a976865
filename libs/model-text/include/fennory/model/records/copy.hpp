#pragma once

// Deep copies of model records. Every record owns all it holds, so its copy
// constructor already copies deeply (ids, list labels and media bytes as
// they are); these names are the copies other code asks for by name.

#include "fennory/model/records/document.hpp"

namespace fennory::model {

inline Document clone_document(const Document& document) {
    return document;
}
inline StyleSheet clone_style_sheet(const StyleSheet& sheet) {
    return sheet;
}
inline Block clone_block(const Block& block) {
    return block;
}
inline Paragraph clone_paragraph(const Paragraph& paragraph) {
    return paragraph;
}
inline Table clone_table(const Table& table) {
    return table;
}
inline Toc clone_toc(const Toc& toc) {
    return toc;
}
inline ParagraphProperties clone_paragraph_properties(const ParagraphProperties& props) {
    return props;
}
inline TableProperties clone_table_properties(const TableProperties& props) {
    return props;
}
inline Hyperlink clone_hyperlink(const Hyperlink& link) {
    return link;
}
inline Level clone_level(const Level& level) {
    return level;
}
inline NoteSeparators clone_note_separators(const NoteSeparators& separators) {
    return separators;
}
inline CoreProperties clone_core_properties(const CoreProperties& properties) {
    return properties;
}

} // namespace fennory::model
