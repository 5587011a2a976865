#pragma once

// The statistics of the body: words, characters and paragraphs.

#include "fennory/model/records/document.hpp"

#include <cstdint>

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

} // namespace fennory::model
