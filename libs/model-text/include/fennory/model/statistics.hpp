#pragma once

// Document-wide services over the stories: the statistics of the body, the
// blocks that use a style, and the removal of a style from a whole document.

#include "fennory/model/document.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>
#include <vector>

namespace fennory::model {

// Counts of the body (table cells included; not notes, headers, footers,
// comments or text boxes). Characters are Unicode scalar values of the
// paragraph's text projection.
struct DocumentStatistics {
    std::uint64_t words = 0;
    // Those that are not white space.
    std::uint64_t characters = 0;
    std::uint64_t charactersWithSpaces = 0;
    // Those whose text is not empty after trimming.
    std::uint64_t paragraphs = 0;

    bool operator==(const DocumentStatistics&) const = default;
};

DocumentStatistics document_statistics(const Document& document);

// Words are cut at white space, pictures, drawings, fields and note
// references; comment and bookmark marks and column breaks do not cut.
std::uint64_t count_words(const Document& document);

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
std::expected<std::vector<std::uint64_t>, StyleError>
remove_document_style(Document& document, std::string_view id,
                      std::optional<std::string_view> replacement);

} // namespace fennory::model
