#include "engine/list_labels.hpp"

#include "primitives/block_tree.hpp"

#include <algorithm>
#include <fennory/model.hpp>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <tuple>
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

// Records the paragraph as relabelled when its label came or changed, or
// when it went from a paragraph still there.
void mark_label_change(const std::unordered_map<std::uint64_t, std::string>& old, std::uint64_t id,
                       const std::string* label, bool still_there, ChangeSet& changes) {
    const auto before = old.find(id);
    if (label ? before == old.end() || before->second != *label
              : before != old.end() && still_there)
        changes.relabelled.push_back(id);
}

// A paragraph of the blocks the step touched that counts in a list after
// it, with its label once counted.
struct Joining {
    WalkPlace at;
    std::uint64_t list = 0;
    ListMember member;
    std::string label{};
};

// The paragraphs the step touched: which are still in the body, and where
// those it took out of the body stood (their top-level block's place).
struct Touched {
    std::unordered_set<std::uint64_t> ids;
    std::unordered_set<std::uint64_t> present;
    std::unordered_map<std::uint64_t, std::size_t> left_from;
};

std::uint64_t pair_key(const ListMember& member) {
    return (std::uint64_t{member.numId} << 8) | std::min(member.level, model::max_list_level);
}

// Where untouched members give way to the place `at`: the index of the
// first untouched member at or after it (touched members just before that
// one do as well). None when an untouched member is not in the body.
std::optional<std::size_t> insertion_index(DocState& state, const std::vector<ListMember>& members,
                                           const Touched& touched, WalkPlace at) {
    std::size_t lo = 0;
    std::size_t hi = members.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        std::size_t probe = mid;
        while (probe < hi && touched.ids.contains(members[probe].paragraph))
            ++probe;
        if (probe == hi) {
            hi = mid;
            continue;
        }
        const auto place = walk_place(state, members[probe].paragraph);
        if (!place) return std::nullopt;
        if (*place < at)
            lo = probe + 1;
        else
            hi = mid;
    }
    return lo;
}

// The index of the paragraph among the members, looked for outward from
// `hint`: the members a step touched stand close together.
std::optional<std::size_t> member_index(const std::vector<ListMember>& members,
                                        std::uint64_t paragraph, std::size_t hint) {
    const std::size_t count = members.size();
    for (std::size_t d = 0; d <= hint || hint + d < count; ++d) {
        if (hint + d < count && members[hint + d].paragraph == paragraph) return hint + d;
        if (d > 0 && d <= hint && members[hint - d].paragraph == paragraph) return hint - d;
    }
    return std::nullopt;
}

// Counts one list again where the step changed it: its members from the
// first touched one (or the first place a touched paragraph joins it) to
// the last are put in their new order, and counting goes on from the
// counters kept before them until the counters, and with them every later
// label, are what they were. The labels of the untouched members are
// brought up to date here; those of `joining` (this list's, in document
// order) are left in it. False when the members are out of step with the
// document.
bool recount_list(DocState& state, std::uint64_t list, std::span<Joining> joining,
                  const Touched& touched, ChangeSet& changes) {
    std::vector<ListMember>& members = state.list_members[list];
    std::optional<std::size_t> first;
    std::optional<std::size_t> last;
    const auto cover = [&](std::size_t index, std::size_t end) {
        first = std::min(first.value_or(index), index);
        last = std::max(last.value_or(end), end);
    };
    std::optional<std::size_t> hint;
    for (const std::uint64_t id : touched.ids) {
        const auto in = state.list_of.find(id);
        if (in == state.list_of.end() || in->second != list) continue;
        if (!hint) {
            std::optional<WalkPlace> at;
            if (touched.present.contains(id))
                at = walk_place(state, id);
            else if (const auto from = touched.left_from.find(id); from != touched.left_from.end())
                at = WalkPlace{from->second, 0};
            hint = at ? insertion_index(state, members, touched, *at) : std::size_t{0};
            if (!hint) return false;
        }
        hint = member_index(members, id, *hint);
        if (!hint) return false;
        cover(*hint, *hint + 1);
    }
    if (!joining.empty())
        for (const Joining* join : {&joining.front(), &joining.back()}) {
            const auto index = insertion_index(state, members, touched, join->at);
            if (!index) return false;
            cover(*index, *index);
        }
    const std::size_t begin = first.value_or(0);
    const std::size_t end = last.value_or(0);

    // The members from `begin` to `end` in their new order: the untouched
    // ones among them keep theirs, the joining ones come in where they stand.
    struct Entry {
        ListMember member;
        Joining* join = nullptr;
    };
    std::vector<Entry> segment;
    segment.reserve(end - begin + joining.size());
    auto join = joining.begin();
    for (std::size_t i = begin; i < end; ++i) {
        const ListMember& member = members[i];
        if (touched.ids.contains(member.paragraph)) continue;
        const auto at = walk_place(state, member.paragraph);
        if (!at) return false;
        for (; join != joining.end() && join->at < *at; ++join)
            segment.push_back({.member = join->member, .join = &*join});
        segment.push_back({.member = member});
    }
    for (; join != joining.end(); ++join)
        segment.push_back({.member = join->member, .join = &*join});

    // Whether an instance's level that starts again at its first label had
    // one before `begin`: only such levels depend on what came before.
    std::vector<std::pair<std::uint64_t, bool>> seen_before;
    const auto labelled_before = [&](std::uint64_t key) {
        if (const auto known =
                std::ranges::find(seen_before, key, &std::pair<std::uint64_t, bool>::first);
            known != seen_before.end())
            return known->second;
        bool seen = false;
        for (std::size_t i = begin; i-- > 0 && !seen;)
            seen = pair_key(members[i]) == key;
        seen_before.emplace_back(key, seen);
        return seen;
    };
    const model::Numbering& numbering = state.document.numbering;
    const model::NumberingDef* def = nullptr;
    const auto instance = [&](const ListMember& member) -> const model::NumberingDef& {
        if (!def || def->id != member.numId)
            def = model::find_numbering_instance(numbering, member.numId);
        return *def;
    };
    // The levels that start again whose first label the step moved: until
    // a later member labels them, what follows may count differently.
    std::vector<std::uint64_t> moved_starts;
    {
        std::vector<std::uint64_t> before_step;
        std::vector<std::uint64_t> after_step;
        for (std::size_t i = begin; i < end; ++i)
            if (model::starts_at_first_label(instance(members[i]), members[i].level))
                before_step.push_back(pair_key(members[i]));
        for (const Entry& entry : segment)
            if (model::starts_at_first_label(instance(entry.member), entry.member.level))
                after_step.push_back(pair_key(entry.member));
        std::ranges::sort(before_step);
        std::ranges::sort(after_step);
        before_step.erase(std::ranges::unique(before_step).begin(), before_step.end());
        after_step.erase(std::ranges::unique(after_step).begin(), after_step.end());
        std::ranges::set_symmetric_difference(before_step, after_step,
                                              std::back_inserter(moved_starts));
        std::erase_if(moved_starts, labelled_before);
    }
    std::unordered_set<std::uint64_t> seen_since;
    model::ListCounters::LevelCounters counters =
        begin > 0 ? members[begin - 1].counters : model::ListCounters::LevelCounters{};
    const auto label = [&](ListMember& member) {
        const model::NumberingDef& of = instance(member);
        bool first_label = false;
        if (model::starts_at_first_label(of, member.level)) {
            const std::uint64_t key = pair_key(member);
            first_label = !seen_since.contains(key) && !labelled_before(key);
            seen_since.insert(key);
        }
        std::string text = model::label_list_level(counters, of, member.level, first_label);
        member.counters = counters;
        return text;
    };
    // An untouched member's label, kept up to date in place.
    const auto relabel = [&](ListMember& member) {
        std::string text = label(member);
        auto held = state.list_labels.find(member.paragraph);
        if (held == state.list_labels.end() || held->second == text) return;
        changes.relabelled.push_back(member.paragraph);
        held->second = std::move(text);
    };
    for (Entry& entry : segment) {
        if (entry.join)
            entry.join->label = label(entry.member);
        else
            relabel(entry.member);
    }
    model::ListCounters::LevelCounters was =
        end > 0 ? members[end - 1].counters : model::ListCounters::LevelCounters{};
    for (std::size_t i = end; i < members.size(); ++i) {
        if (moved_starts.empty() && counters == was) break;
        was = members[i].counters;
        relabel(members[i]);
        if (!moved_starts.empty()) std::erase(moved_starts, pair_key(members[i]));
    }

    // The new order in place of the old, moving the members after it once.
    const std::size_t kept = end - begin;
    if (segment.size() > kept)
        members.insert(members.begin() + static_cast<std::ptrdiff_t>(end), segment.size() - kept,
                       ListMember{});
    else
        members.erase(members.begin() + static_cast<std::ptrdiff_t>(begin + segment.size()),
                      members.begin() + static_cast<std::ptrdiff_t>(end));
    for (std::size_t k = 0; k < segment.size(); ++k)
        members[begin + k] = segment[k].member;
    if (members.empty()) state.list_members.erase(list);
    return true;
}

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
    for (auto& [label, place, counters] : model::compute_placed_list_labels(state.document)) {
        members[place.list].push_back({.paragraph = label.blockId,
                                       .numId = place.numId,
                                       .level = place.level,
                                       .counters = counters});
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
    Touched touched;
    std::unordered_set<std::uint64_t> lists;
    const auto touch = [&](std::uint64_t id) {
        touched.ids.insert(id);
        if (const auto in = state.list_of.find(id); in != state.list_of.end())
            lists.insert(in->second);
    };
    for (const Snapshot::TopBlock& copy : snapshot.top_blocks)
        visit_paragraphs(copy.block, [&](const model::Paragraph& paragraph, std::size_t) {
            touch(paragraph.id);
            touched.left_from.try_emplace(paragraph.id, copy.place);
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
            touched.present.insert(paragraph.id);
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
    // By list, each in document order.
    std::ranges::sort(joining, [](const Joining& a, const Joining& b) {
        return std::tie(a.list, a.at) < std::tie(b.list, b.at);
    });
    for (const std::uint64_t list : lists) {
        const auto from = std::ranges::lower_bound(joining, list, {}, &Joining::list);
        const auto to = std::ranges::upper_bound(from, joining.end(), list, {}, &Joining::list);
        // A member that cannot be found: the lists are out of step with the
        // document, so every list is counted again.
        if (!recount_list(state, list, std::span(from, to), touched, changes)) {
            label_lists(state, &changes);
            return;
        }
    }

    // The touched paragraphs: a label came, went or changed.
    std::unordered_set<std::uint64_t> joined;
    for (const Joining& join : joining)
        joined.insert(join.member.paragraph);
    for (const std::uint64_t id : touched.ids)
        if (!joined.contains(id) && state.list_of.contains(id)) {
            mark_label_change(state.list_labels, id, nullptr, touched.present.contains(id),
                              changes);
            state.list_labels.erase(id);
            state.list_of.erase(id);
        }
    for (Joining& join : joining) {
        mark_label_change(state.list_labels, join.member.paragraph, &join.label, true, changes);
        state.list_of.insert_or_assign(join.member.paragraph, join.list);
        state.list_labels.insert_or_assign(join.member.paragraph, std::move(join.label));
    }
}

} // namespace fennory::write
