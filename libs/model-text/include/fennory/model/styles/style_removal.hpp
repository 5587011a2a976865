#pragma once

// Removing styles from a document: which blocks use a style, the removal
// itself, and the repair of a story after styles left the sheet: paragraphs that
// used a removed paragraph style get the replacement (or lose their style),
// runs and tables lose a removed style. Both walks reach table cells and
// text boxes at any depth, so no reference to a removed style survives, and
// append the ids of the blocks they change, depth first in document order.

#include "fennory/model/records/document.hpp"
#include "fennory/model/records/styles.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::model {

struct RemovedStyles {
    // Compared exactly.
    std::vector<std::string> ids;
    // The paragraph style that replaces a removed one; unset: none.
    std::optional<std::string> replacement;
};

// Paragraph styles and run styles; a paragraph is reported once however
// many of its runs changed.
void replace_text_style_references(BlockList& blocks, const RemovedStyles& removed,
                                   std::vector<std::uint64_t>& changed);

// Table styles, nested tables included; the replacement is not used.
void clear_table_style_references(BlockList& blocks, const RemovedStyles& removed,
                                  std::vector<std::uint64_t>& changed);

// The paragraphs and tables of every story that use the style, in walk
// order; empty for an unknown id. A paragraph uses its base style (its own
// when the sheet has it, else the default paragraph style) and the
// character styles of its runs.
std::vector<std::uint64_t> blocks_with_style(const Document& document, std::string_view id);

// Removes the style (and a removable linked partner) from the sheet and
// repairs every story, table cells and text boxes included; paragraphs of
// a removed style get the replacement, or no style when there is none or it
// is the default paragraph style.
// Gives the ids of the changed blocks; on an error nothing has changed.
[[nodiscard]] std::expected<std::vector<std::uint64_t>, StyleError>
remove_document_style(Document& document, std::string_view id,
                      std::optional<std::string_view> replacement);

} // namespace fennory::model
