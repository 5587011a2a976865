#pragma once

// The marks of bookmark or comment ranges found by the anchor walk, with
// the edits a repair decides on, applied in one rewrite per paragraph.

#include "anchors/anchor_walk.hpp"
#include "fennory/model/anchors/anchor_repair.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fennory::model {

struct MarkRecord {
    std::size_t holder = 0;
    // Index of the mark among the paragraph's inlines.
    std::size_t index = 0;
    std::uint32_t id = 0;
    bool start = false;
    bool removed = false;
};

struct MarkHolder {
    Paragraph* paragraph = nullptr;
    std::vector<Inline> prepend;
    std::vector<Inline> append;
    bool changed = false;
};

struct MarkTable {
    // Paragraphs in the order of their first mark.
    std::vector<MarkHolder> holders;
    // In walk order.
    std::vector<MarkRecord> records;

    // The ids in order of first occurrence, each with its records in order.
    std::vector<std::pair<std::uint32_t, std::vector<std::size_t>>> by_id() const {
        std::vector<std::pair<std::uint32_t, std::vector<std::size_t>>> groups;
        std::unordered_map<std::uint32_t, std::size_t> group_of;
        for (std::size_t r = 0; r < records.size(); ++r) {
            const auto [at, fresh] = group_of.try_emplace(records[r].id, groups.size());
            if (fresh) groups.emplace_back(records[r].id, std::vector<std::size_t>{});
            groups[at->second].second.push_back(r);
        }
        return groups;
    }

    const Inline& mark(std::size_t record) const {
        return holders[records[record].holder].paragraph->inlines[records[record].index];
    }

    void add(Paragraph& paragraph, std::size_t index, std::uint32_t id, bool start) {
        if (holders.empty() || holders.back().paragraph != &paragraph)
            holders.push_back(MarkHolder{&paragraph, {}, {}, false});
        records.push_back(MarkRecord{holders.size() - 1, index, id, start, false});
    }

    void remove(std::size_t record) {
        records[record].removed = true;
        holders[records[record].holder].changed = true;
    }

    void prepend(std::size_t record, Inline mark) {
        MarkHolder& holder = holders[records[record].holder];
        holder.prepend.push_back(std::move(mark));
        holder.changed = true;
    }

    void append(std::size_t record, Inline mark) {
        MarkHolder& holder = holders[records[record].holder];
        holder.append.push_back(std::move(mark));
        holder.changed = true;
    }

    // Rewrites every changed paragraph; returns their previous inlines.
    std::vector<ParagraphChange> rewrite() {
        std::vector<std::vector<std::size_t>> removed(holders.size());
        for (const MarkRecord& record : records)
            if (record.removed) removed[record.holder].push_back(record.index);
        std::vector<ParagraphChange> changes;
        for (std::size_t h = 0; h < holders.size(); ++h) {
            MarkHolder& holder = holders[h];
            if (!holder.changed) continue;
            std::vector<Inline>& inlines = holder.paragraph->inlines;
            ParagraphChange change;
            change.paragraph = holder.paragraph->id;
            change.previous = inlines;
            std::vector<Inline> rewritten = std::move(holder.prepend);
            std::size_t next_removed = 0;
            for (std::size_t i = 0; i < inlines.size(); ++i) {
                if (next_removed < removed[h].size() && removed[h][next_removed] == i) {
                    ++next_removed;
                    continue;
                }
                // Moved, not copied: paragraphs inside its drawings may be
                // holders still to be rewritten.
                rewritten.push_back(std::move(inlines[i]));
            }
            std::move(holder.append.begin(), holder.append.end(), std::back_inserter(rewritten));
            inlines = std::move(rewritten);
            changes.push_back(std::move(change));
        }
        return changes;
    }
};

// The comment and bookmark marks of the anchor walk, gathered together so
// that both repairs cost one walk.
struct AnchorMarks {
    MarkTable comments;
    MarkTable bookmarks;

    // Adds the paragraph's marks; paragraphs come in walk order.
    void note(Paragraph& paragraph) {
        for (std::size_t i = 0; i < paragraph.inlines.size(); ++i) {
            const Inline& item = paragraph.inlines[i];
            if (const auto* start = std::get_if<CommentStart>(&item))
                comments.add(paragraph, i, start->id, true);
            else if (const auto* end = std::get_if<CommentEnd>(&item))
                comments.add(paragraph, i, end->id, false);
            else if (const auto* start = std::get_if<BookmarkStart>(&item))
                bookmarks.add(paragraph, i, start->id, true);
            else if (const auto* end = std::get_if<BookmarkEnd>(&item))
                bookmarks.add(paragraph, i, end->id, false);
        }
    }
};

inline AnchorMarks collect_anchor_marks(Document& document) {
    AnchorMarks marks;
    walk_anchor_paragraphs(document, [&](Paragraph& paragraph) {
        marks.note(paragraph);
        return true;
    });
    return marks;
}

// The repairs, from marks collected on the document as it stands. The
// holders the repair rewrote are left marked changed.
CommentRepair repair_comment_anchors(Document& document, MarkTable& marks);
std::vector<ParagraphChange> repair_bookmarks(Document& document, MarkTable& marks);
AnchorRepair repair_anchors(Document& document, AnchorMarks& marks);

} // namespace fennory::model
