#pragma once

// Repairs a story after styles were removed from the sheet: paragraphs that
// used a removed paragraph style get the replacement (or lose their style),
// runs and tables lose a removed style. Both walks reach table cells and
// text boxes at any depth, so no reference to a removed style survives, and
// append the ids of the blocks they change, depth first in document order.

#include "fennory/model/blocks.hpp"

#include <cstdint>
#include <optional>
#include <string>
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
void replace_text_style_references(std::vector<Block>& blocks, const RemovedStyles& removed,
                                   std::vector<std::uint64_t>& changed);

// Table styles, nested tables included; the replacement is not used.
void clear_table_style_references(std::vector<Block>& blocks, const RemovedStyles& removed,
                                  std::vector<std::uint64_t>& changed);

} // namespace fennory::model
