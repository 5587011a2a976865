#pragma once

// Both anchor repairs, from one walk over the document.

#include "fennory/model/anchors/bookmarks.hpp"
#include "fennory/model/anchors/comment_anchors.hpp"

#include <vector>

namespace fennory::model {

struct AnchorRepair {
    CommentRepair comments;
    std::vector<ParagraphChange> bookmarks;
};

// repair_comment_anchors, then repair_bookmarks.
AnchorRepair repair_anchors(Document& document);

} // namespace fennory::model
