#pragma once

// The marks of bookmark or comment ranges found by the anchor walk, with
// the edits a repair decides on, applied in one rewrite per paragraph.

#include "anchors/anchor_walk.hpp"
#include "fennory/model/anchors/bookmarks.hpp"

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

// `classify` gives (id, is start) for a mark of the kind collected, else none.
template <class Classify>
MarkTable collect_marks(Document& document, Classify classify) {
    MarkTable table;
    walk_anchor_paragraphs(document, [&](Paragraph& paragraph) {
        bool held = false;
        for (std::size_t i = 0; i < paragraph.inlines.size(); ++i) {
            const std::optional<std::pair<std::uint32_t, bool>> mark =
                classify(paragraph.inlines[i]);
            if (!mark) continue;
            if (!held) {
                table.holders.push_back(MarkHolder{&paragraph, {}, {}, false});
                held = true;
            }
            table.records.push_back(
                MarkRecord{table.holders.size() - 1, i, mark->first, mark->second, false});
        }
        return true;
    });
    return table;
}

} // namespace fennory::model
