#include "engine/patch_assembly.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace fennory::write {
namespace {

using model::Block;

// The paragraph holding the drawing that is the node or whose text box
// holds it; the node itself when no drawing does. `place` is the node's.
std::uint64_t sent_block_for(const std::optional<TopPlace>& place, std::uint64_t id) {
    if (!place) return id;
    Block& top = (*place->story)[place->position];
    if (model::block_id(top) == id) return id;
    model::BlockCursor<Block> cursor(top, model::TextBoxes::skip);
    while (Block* current = cursor.next()) {
        const auto* paragraph = std::get_if<model::Paragraph>(current);
        if (!paragraph) continue;
        for (const auto& item : paragraph->inlines) {
            const auto* boxed = std::get_if<model::Box<model::Drawing>>(&item);
            if (!boxed || !boxed->get()) continue;
            const model::Drawing& drawing = **boxed;
            if (drawing.id == id ||
                (drawing.text && model::blocks_contain_block(drawing.text->blocks, id)))
                return paragraph->id;
        }
    }
    return id;
}

// The block with that id in the tree of `top`, text boxes included. Most
// are `top` itself, which needs no cursor and the room it takes.
Block* block_within(Block& top, std::uint64_t id) {
    if (model::block_id(top) == id) return &top;
    model::BlockCursor<Block> cursor(top, model::TextBoxes::enter);
    while (Block* current = cursor.next())
        if (model::block_id(*current) == id) return current;
    return nullptr;
}

std::size_t inline_bytes(const model::Paragraph& paragraph) {
    std::size_t bytes = 0;
    for (const model::Inline& item : paragraph.inlines) {
        bytes += 48;
        if (const auto* run = std::get_if<model::Run>(&item)) {
            bytes += run->text.size();
            if (!model::run_properties_is_empty(run->props)) bytes += 40;
        }
    }
    return bytes;
}

// How many top-level blocks on each side of the last one found a look
// tries: a replace-all skips the paragraphs without a match.
constexpr std::size_t blocks_tried = 4;

// The document-wide parts the step changed, sent whole. Out of line: most
// steps change none, and their copies are long code.
[[gnu::noinline]] void add_changed_parts(Patch& patch, const ChangeSet& changes,
                                         const model::Document& document) {
    if (changes.styles) patch.styles = document.styles;
    if (changes.numbering) patch.numbering = document.numbering;
    if (changes.page) patch.page = document.page;
    if (changes.sections) patch.sections = document.sections;
    if (changes.notes) patch.notes = document.notes;
    if (changes.comments) patch.comments = document.comments;
    if (changes.properties) patch.properties = document.properties;
    if (changes.settings) patch.settings = document.settings;
    if (changes.separators) patch.separators = document.separators;
}

// The paragraphs whose label alone changed: the relabelled ones the patch
// does not send whole, itself or inside a block it sends. Only a table can
// hold a labelled paragraph, so their paths are looked up only when one is
// sent.
void add_labels(Patch& patch, DocState& state, const std::vector<std::uint64_t>& relabelled,
                bool sends_tables) {
    if (relabelled.empty()) return;
    std::unordered_set<std::uint64_t> sent(patch.replaced.begin(), patch.replaced.end());
    for (const InsertedBlock& entry : patch.inserted)
        sent.insert(entry.block);
    std::vector<std::uint64_t> path;
    patch.labels.reserve(relabelled.size());
    for (const std::uint64_t id : relabelled) {
        if (sent.contains(id)) continue;
        if (sends_tables && body_block_path(state, id, path) &&
            std::ranges::any_of(path, [&](std::uint64_t outer) { return sent.contains(outer); }))
            continue;
        patch.labels.push_back(id);
    }
}

} // namespace

std::optional<TopPlace> BodyLookup::place(std::uint64_t id) {
    model::BlockList& body = state_.document.body;
    const auto holds = [&](std::size_t position) {
        if (position >= body.size() || model::block_id(body[position]) != id) return false;
        next_ = position + 1;
        return true;
    };
    // After the last one found, then before it: an undo names the blocks
    // from the last one back.
    for (std::size_t k = 0; k < blocks_tried; ++k) {
        if (holds(next_ + k)) return TopPlace{.story = &body, .position = next_ - 1, .ordinal = 0};
        if (k < next_ && holds(next_ - 1 - k))
            return TopPlace{.story = &body, .position = next_ - 1, .ordinal = 0};
    }
    auto place = find_top_place(state_, id);
    // A block below the top leaves the next look at its top-level block,
    // which may hold the next one too.
    if (place && place->ordinal == 0)
        next_ = place->position + (model::block_id(body[place->position]) == id ? 1 : 0);
    return place;
}

model::Block* BodyLookup::block(std::uint64_t id) {
    const auto found = place(id);
    return found ? block_within((*found->story)[found->position], id) : nullptr;
}

void write_sent_block(std::string& out, model::Block& block, const DocState& state,
                      std::vector<std::optional<std::string>>& held) {
    held.clear();
    lend_list_labels(block, state.list_labels, held);
    json::write(out, block);
    std::size_t next = 0;
    take_back_list_labels(block, held, next);
}

std::size_t sent_block_bytes(const model::Block& block) {
    // Most blocks a patch sends are paragraphs, whose guess needs no walk;
    // the text of their text boxes is left out of it.
    if (const auto* paragraph = std::get_if<model::Paragraph>(&block))
        return 64 + inline_bytes(*paragraph);
    std::size_t bytes = 0;
    model::BlockCursor<const model::Block> cursor(block, model::TextBoxes::enter);
    while (const model::Block* current = cursor.next()) {
        bytes += 64;
        if (const auto* paragraph = std::get_if<model::Paragraph>(current))
            bytes += inline_bytes(*paragraph);
    }
    return bytes;
}

Patch build_patch(DocState& state, ChangeSet changes) {
    Patch patch;
    model::Document& document = state.document;

    // Body changes: distinct ids in order of their first record.
    std::vector<std::uint64_t> order;
    std::unordered_map<std::uint64_t, BodyChange::Kind> first_kind;
    std::unordered_set<std::uint64_t> ever_inserted;
    for (const BodyChange& change : changes.body_changes) {
        if (first_kind.try_emplace(change.id, change.kind).second) order.push_back(change.id);
        if (change.kind == BodyChange::Kind::Inserted) ever_inserted.insert(change.id);
    }

    // New blocks still in the body, by their place there.
    std::vector<std::pair<std::size_t, std::uint64_t>> new_blocks;
    std::unordered_set<std::uint64_t> inserted_ids;
    for (const std::uint64_t id : order) {
        if (first_kind[id] == BodyChange::Kind::Removed) patch.deleted.push_back(id);
        if (!ever_inserted.contains(id) || left_the_body(changes, id)) continue;
        if (const auto place = find_top_place(state, id);
            place && place->ordinal == 0 && model::block_id((*place->story)[place->position]) == id)
            new_blocks.emplace_back(place->position, id);
    }
    std::ranges::sort(new_blocks);
    for (const auto& [position, id] : new_blocks)
        inserted_ids.insert(id);

    // Replacement candidates with where they lie in the body.
    struct Candidate {
        std::uint64_t id;
        std::vector<std::uint64_t> path;
        // Known already for a block at the top of the body.
        Block* block = nullptr;
        // The top-level block holding it, where that is known already.
        Block* top = nullptr;
        // Where the handler wrote its JSON, if it did.
        const std::pair<std::size_t, std::size_t>* written = nullptr;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(changes.changed.size());
    // Blocks met already: one at the top of the body by its place there, a
    // bit instead of a node each, as a replace-all over every paragraph has.
    std::vector<bool> seen_top(document.body.size());
    std::unordered_set<std::uint64_t> seen_inner;
    const auto first_at_top = [&](std::size_t position) {
        if (seen_top[position]) return false;
        seen_top[position] = true;
        return true;
    };
    const auto first_time = [&](std::uint64_t id) {
        const auto place = find_top_place(state, id);
        if (place && place->ordinal == 0 && model::block_id((*place->story)[place->position]) == id)
            return first_at_top(place->position);
        return seen_inner.insert(id).second;
    };
    std::vector<std::uint64_t> path;
    BodyLookup lookup(state);
    const std::vector<std::pair<std::size_t, std::size_t>>& spans = changes.written.spans;
    const bool written = !spans.empty() && spans.size() == changes.changed.size();
    const std::vector<std::uint32_t>& tops = changes.written_tops;
    for (std::size_t k = 0; k < changes.changed.size(); ++k) {
        const std::uint64_t changed = changes.changed[k];
        const auto* span = written && spans[k].second > spans[k].first ? &spans[k] : nullptr;
        // A block the handler wrote comes with its place, which spares a
        // look through cold blocks or tables.
        const std::size_t hint = span && k < tops.size() ? tops[k] : document.body.size();
        if (hint < document.body.size() && model::block_id(document.body[hint]) == changed) {
            if (first_at_top(hint) && !inserted_ids.contains(changed))
                candidates.push_back(
                    {.id = changed, .path = {}, .block = &document.body[hint], .written = span});
            continue;
        }
        // A block at the top of the body is sent itself: one look finds it.
        // The look's answer serves the blocks below the top as well, such as
        // the paragraphs of a table, each of which costs a walk of it.
        const auto place = span ? find_top_place(state, changed) : lookup.place(changed);
        Block* top = place ? &(*place->story)[place->position] : nullptr;
        if (place && place->ordinal == 0 && model::block_id(*top) == changed) {
            if (first_at_top(place->position) && !inserted_ids.contains(changed))
                candidates.push_back({.id = changed, .path = {}, .block = top, .written = span});
            continue;
        }
        // What the handler wrote holds no drawing and lies in none.
        const std::uint64_t id = span ? changed : sent_block_for(place, changed);
        // The node itself is not at the top of the body, as just seen.
        const bool first = id == changed ? seen_inner.insert(id).second : first_time(id);
        if (!first || inserted_ids.contains(id)) continue;
        if (body_block_path(state, id, path)) {
            candidates.push_back({.id = id,
                                  .path = path,
                                  .top = id == changed ? top : nullptr,
                                  .written = id == changed ? span : nullptr});
            continue;
        }
        const bool in_note = model::note_containing_block(document, id) != nullptr;
        const bool in_story =
            !in_note && model::section_of_header_footer_block(document, id).has_value();
        if (in_note) changes.notes = true;
        if (in_story) changes.sections = true;
        // A comment's blocks are not sent, but their runs are kept as normal
        // as those sent, so that an undo finds the runs it left behind.
        if (Block* block = find_block(state, id)) normalize_block_runs(*block);
    }

    // A block inside one that is sent whole is not sent by itself; only
    // blocks inside tables need the set, and a block a handler wrote holds
    // no other.
    std::vector<std::uint64_t> reindexed;
    std::unordered_set<std::uint64_t> enclosers;
    if (std::ranges::any_of(candidates, [](const Candidate& c) { return !c.path.empty(); })) {
        enclosers = inserted_ids;
        for (const Candidate& candidate : candidates)
            if (!candidate.written) enclosers.insert(candidate.id);
    }
    // The paragraphs of one table name it one after another: it is indexed
    // again once.
    const auto reindex_top = [&](std::uint64_t id) {
        if (reindexed.empty() || reindexed.back() != id) reindexed.push_back(id);
    };
    patch.replaced.reserve(candidates.size());
    reindexed.reserve(candidates.size() + new_blocks.size());
    std::vector<std::pair<std::size_t, std::size_t>> sent_spans;
    if (written) sent_spans.reserve(candidates.size());
    bool any_written = false;
    bool sends_tables = false;
    for (const Candidate& candidate : candidates) {
        if (std::ranges::any_of(candidate.path,
                                [&](std::uint64_t id) { return enclosers.contains(id); }))
            continue;
        // What the handler wrote is the block normalised, holding no node.
        if (candidate.written) {
            patch.replaced.push_back(candidate.id);
            sent_spans.push_back(*candidate.written);
            any_written = true;
            if (!candidate.path.empty()) reindex_top(candidate.path.front());
            continue;
        }
        Block* block = candidate.block ? candidate.block
                       : candidate.top ? block_within(*candidate.top, candidate.id)
                                       : find_block(state, candidate.id);
        if (!block) continue;
        normalize_block_runs(*block);
        patch.replaced.push_back(candidate.id);
        sends_tables = sends_tables || std::holds_alternative<model::Table>(*block);
        if (written) sent_spans.emplace_back();
        // A top-level block holding no other node is indexed by its place.
        if (!candidate.path.empty())
            reindex_top(candidate.path.front());
        else if (holds_nodes_below(*block))
            reindexed.push_back(candidate.id);
    }

    for (const auto& [position, id] : new_blocks) {
        normalize_block_runs(document.body[position]);
        sends_tables =
            sends_tables || std::holds_alternative<model::Table>(document.body[position]);
        patch.inserted.push_back({
            .after = position > 0 ? std::optional(model::block_id(document.body[position - 1]))
                                  : std::nullopt,
            .parent = std::nullopt,
            .block = id,
        });
        reindexed.push_back(id);
    }
    reindex_body(state, reindexed);
    add_labels(patch, state, changes.relabelled, sends_tables);

    patch.idMap = std::move(changes.id_map);
    add_changed_parts(patch, changes, document);
    patch.info = std::move(changes.info);
    if (any_written)
        patch.written = {.json = std::move(changes.written.json), .spans = std::move(sent_spans)};
    return patch;
}

} // namespace fennory::write
