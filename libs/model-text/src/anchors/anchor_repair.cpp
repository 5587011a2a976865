#include "fennory/model/anchors/anchor_repair.hpp"

#include "anchors/mark_table.hpp"

namespace fennory::model {

AnchorRepair repair_anchors(Document& document) {
    AnchorMarks marks = collect_anchor_marks(document);
    return repair_anchors(document, marks);
}

AnchorRepair repair_anchors(Document& document, AnchorMarks& marks) {
    AnchorRepair repair;
    repair.comments = repair_comment_anchors(document, marks.comments);
    // A paragraph the comment repair rewrote holds its bookmark marks at
    // other places now; that is rare, so the marks are simply found again.
    if (!repair.comments.paragraphs.empty())
        marks.bookmarks = collect_anchor_marks(document).bookmarks;
    repair.bookmarks = repair_bookmarks(document, marks.bookmarks);
    return repair;
}

} // namespace fennory::model
