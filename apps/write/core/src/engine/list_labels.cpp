#include "engine/list_labels.hpp"

#include "primitives/block_tree.hpp"

#include <algorithm>
#include <fennory/model.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace fennory::write {
namespace {

// Where a paragraph stands in the walk that labels lists: the place of its
// top-level block in the body, then its place among that block's
// paragraphs (cells included, text boxes not).
using WalkPlace = std::pair<std::size_t, std::size_t>;

// Visits the paragraphs of a top-level block in that walk, each with its
// place among them, until `visit` returns false.
template <class Visit>
void visit_paragraphs(const model::Block& top, Visit&& visit) {
    model::BlockCursor<const model::Block> cursor(top, model::TextBoxes::skip);
    std::size_t k = 0;
    while (const model::Block* block = cursor.next())
        if (const auto* paragraph = std::get_if<model::Paragraph>(block))
            if (!visit(*paragraph, k++)) return;
}

// The top-level block of the body with that id, and its place.
const model::Block* body_top(DocState& state, std::uint64_t id, std::size_t& position) {
    const auto place = find_top_place(state, id);
    if (!place || place->ordinal != 0) return nullptr;
    const model::Block& top = (*place->story)[place->position];
    if (model::block_id(top) != id) return nullptr;
    position = place->position;
    return &top;
}

std::optional<WalkPlace> walk_place(DocState& state, std::uint64_t paragraph) {
    const auto place = find_top_place(state, paragraph);
    if (!place || place->ordinal != 0) return std::nullopt;
    std::optional<WalkPlace> found;
    visit_paragraphs((*place->story)[place->position],
                     [&](const model::Paragraph& p, std::size_t k) {
                         if (p.id == paragraph) found = WalkPlace{place->position, k};
                         return !found;
                     });
    return found;
}

// Marks the paragraph changed when its label came or changed, or when it
// went from a paragraph still there.
void mark_label_change(const std::unordered_map<std::uint64_t, std::string>& old, std::uint64_t id,
                       const std::string* label, bool still_there, ChangeSet& changes) {
    const auto before = old.find(id);
    if (label ? before == old.end() || before->second != *label
              : before != old.end() && still_there)
        changes.mark_changed(id);
}

// A paragraph that counts in a list after the step.
struct Joining {
    WalkPlace at;
    std::uint64_t list = 0;
    ListMember member;
};

struct Relabelled {
    std::uint64_t list = 0;
    std::uint64_t paragraph = 0;
    std::string label;
};

// Whether the step may have changed what every paragraph counts as, or
// took out of the body a block whose old paragraphs it did not copy.
bool relabel_all(const Snapshot& snapshot, const ChangeSet& changes) {
    if (snapshot.body || holds(snapshot.parts, Part::styles) ||
        holds(snapshot.parts, Part::numbering))
        return true;
    return std::ranges::any_of(changes.body_changes, [&](const BodyChange& change) {
        return change.kind == BodyChange::Kind::Removed &&
               std::ranges::none_of(snapshot.top_blocks, [&](const Snapshot::TopBlock& copy) {
                   return model::block_id(copy.block) == change.id;
               });
    });
}

} // namespace

void label_lists(DocState& state, ChangeSet* changes) {
    std::unordered_map<std::uint64_t, std::string> labels;
    std::unordered_map<std::uint64_t, std::vector<ListMember>> members;
    std::unordered_map<std::uint64_t, std::uint64_t> list_of;
    for (auto& [label, place] : model::compute_placed_list_labels(state.document)) {
        members[place.list].push_back(
            {.paragraph = label.blockId, .numId = place.numId, .level = place.level});
        list_of.insert_or_assign(label.blockId, place.list);
        labels.insert_or_assign(label.blockId, std::move(label.label));
    }
    if (changes) {
        for (const auto& [id, label] : labels)
            mark_label_change(state.list_labels, id, &label, true, *changes);
        for (const auto& [id, label] : state.list_labels)
            if (!labels.contains(id))
                mark_label_change(state.list_labels, id, nullptr,
                                  find_paragraph(state, id) != nullptr, *changes);
    }
    state.list_labels = std::move(labels);
    state.list_members = std::move(members);
    state.list_of = std::move(list_of);
}

void refresh_list_labels(DocState& state, const Snapshot& snapshot, ChangeSet& changes) {
    if (relabel_all(snapshot, changes)) {
        label_lists(state, &changes);
        return;
    }
    // The top-level blocks of the body the step may have changed: what it
    // copied, put in or marked changed.
    std::vector<std::uint64_t> tops;
    for (const Snapshot::TopBlock& copy : snapshot.top_blocks)
        if (!left_the_body(changes, model::block_id(copy.block)))
            tops.push_back(model::block_id(copy.block));
    for (const BodyChange& change : changes.body_changes)
        if (change.kind == BodyChange::Kind::Inserted) tops.push_back(change.id);
    const auto add_top_of = [&](std::uint64_t id) {
        if (const auto place = find_top_place(state, id); place && place->ordinal == 0)
            tops.push_back(model::block_id((*place->story)[place->position]));
    };
    for (const model::Paragraph& paragraph : snapshot.paragraphs)
        add_top_of(paragraph.id);
    for (const std::uint64_t id : changes.changed)
        add_top_of(id);
    std::ranges::sort(tops);
    tops.erase(std::ranges::unique(tops).begin(), tops.end());

    // The touched paragraphs, the lists they counted in and count in now,
    // and where they count now.
    std::unordered_set<std::uint64_t> touched;
    // The touched paragraphs still in the body.
    std::unordered_set<std::uint64_t> present;
    std::unordered_set<std::uint64_t> lists;
    const auto touch = [&](std::uint64_t id) {
        touched.insert(id);
        if (const auto in = state.list_of.find(id); in != state.list_of.end())
            lists.insert(in->second);
    };
    for (const Snapshot::TopBlock& copy : snapshot.top_blocks)
        visit_paragraphs(copy.block, [&](const model::Paragraph& paragraph, std::size_t) {
            touch(paragraph.id);
            return true;
        });
    for (const model::Paragraph& paragraph : snapshot.paragraphs)
        touch(paragraph.id);
    std::vector<Joining> joining;
    model::ListPlaces places(state.document);
    for (const std::uint64_t id : tops) {
        std::size_t position = 0;
        const model::Block* top = body_top(state, id, position);
        if (!top) continue;
        visit_paragraphs(*top, [&](const model::Paragraph& paragraph, std::size_t k) {
            touch(paragraph.id);
            present.insert(paragraph.id);
            if (const auto place = places.of(paragraph)) {
                lists.insert(place->list);
                joining.push_back({.at = {position, k},
                                   .list = place->list,
                                   .member = {.paragraph = paragraph.id,
                                              .numId = place->numId,
                                              .level = place->level}});
            }
            return true;
        });
    }
    if (lists.empty()) return;
    std::ranges::sort(joining, {}, &Joining::at);

    // Each list anew: its untouched members keep their order, the touched
    // ones that count in it now join where they stand, and it is counted
    // from its first member.
    std::vector<std::uint64_t> left;
    std::vector<Relabelled> relabelled;
    for (const std::uint64_t list : lists) {
        std::vector<ListMember> kept;
        if (const auto members = state.list_members.find(list); members != state.list_members.end())
            for (const ListMember& member : members->second) {
                left.push_back(member.paragraph);
                if (!touched.contains(member.paragraph)) kept.push_back(member);
            }
        std::vector<ListMember> merged;
        merged.reserve(kept.size() + joining.size());
        auto next = kept.begin();
        bool lost = false;
        for (const Joining& join : joining) {
            if (join.list != list) continue;
            const auto after =
                std::partition_point(next, kept.end(), [&](const ListMember& member) {
                    const auto at = walk_place(state, member.paragraph);
                    lost = lost || !at;
                    return at && *at < join.at;
                });
            merged.insert(merged.end(), next, after);
            merged.push_back(join.member);
            next = after;
        }
        // An untouched member that cannot be found: the lists are out of
        // step with the document, so every list is counted again.
        if (lost) {
            label_lists(state, &changes);
            return;
        }
        merged.insert(merged.end(), next, kept.end());
        model::ListCounters counters;
        std::erase_if(merged, [&](const ListMember& member) {
            auto label = model::format_list_label(counters, state.document.numbering, member.numId,
                                                  member.level);
            if (label)
                relabelled.push_back(
                    {.list = list, .paragraph = member.paragraph, .label = std::move(*label)});
            return !label;
        });
        if (merged.empty())
            state.list_members.erase(list);
        else
            state.list_members[list] = std::move(merged);
    }

    // Marked changed where a label came, went or changed; then the labels
    // of the lists counted again replace their old ones.
    std::unordered_set<std::uint64_t> labelled;
    for (const Relabelled& entry : relabelled) {
        labelled.insert(entry.paragraph);
        mark_label_change(state.list_labels, entry.paragraph, &entry.label, true, changes);
    }
    for (const std::uint64_t id : left)
        if (!labelled.contains(id))
            mark_label_change(state.list_labels, id, nullptr,
                              !touched.contains(id) || present.contains(id), changes);
    for (const std::uint64_t id : left) {
        state.list_labels.erase(id);
        state.list_of.erase(id);
    }
    for (Relabelled& entry : relabelled) {
        state.list_of.insert_or_assign(entry.paragraph, entry.list);
        state.list_labels.insert_or_assign(entry.paragraph, std::move(entry.label));
    }
}

} // namespace fennory::write
