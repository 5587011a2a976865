#pragma once

// What settling learns of a document before it changes anything, in one
// walk: every walk touches every inline, which is most of its cost, so a
// reader that must check the ids checks them on this survey too.

#include "anchors/mark_table.hpp"
#include "fennory/model/records/document.hpp"

#include <cstdint>

namespace fennory::model {

struct IdSurvey {
    std::uint64_t largest = 0;
    // Ids used before, each of which takes a fresh one.
    std::uint64_t repeated = 0;
    // Block lists that are empty or do not end with a paragraph, each of
    // which takes a paragraph with a fresh id (a text box without a body
    // gets one that needs its paragraph).
    std::uint64_t unended = 0;
};

struct Survey {
    IdSurvey ids;
    bool chained = false;
    // Of the anchor stories, when asked for.
    AnchorMarks marks;
};

// Normalises the runs of every paragraph on the way, before its marks are
// noted.
Survey survey_document(Document& document, bool with_marks);

// finish_document from a survey of the document as it stands.
void finish_surveyed(Document& document, Survey survey);

} // namespace fennory::model
