#include "engine/snapshot.hpp"

#include "decode/all_kinds.hpp"
#include "primitives/block_tree.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace fennory::write {
namespace {

using model::Block;

struct Scope {
    bool everything = false;
    std::vector<std::uint64_t> paragraphs;
    std::vector<std::uint64_t> top_blocks;
    bool body_order = false;
    Part parts = Part::none;
    // Text commands whose paragraphs all lie outside header and footer
    // stories leave the sections as they are.
    bool text_only = true;
};

// The nodes a command names: its `blocks`, its `block` or `table`, or the
// ids its `items` are keyed by.
template <class Kind, class Visit>
void for_named_ids(const Kind& command, Visit&& visit) {
    if constexpr (requires { command.blocks; }) {
        for (const auto id : command.blocks)
            visit(id);
    } else if constexpr (requires { command.block; }) {
        visit(command.block);
    } else if constexpr (requires { command.table; }) {
        visit(command.table);
    } else {
        for (const auto& item : command.items)
            visit(item.first);
    }
}

// The top-level body block holding the node, or none outside the body.
std::optional<std::uint64_t> body_owner(DocState& state, std::uint64_t id) {
    const auto place = find_top_place(state, id);
    if (!place || place->ordinal != 0) return std::nullopt;
    return model::block_id((*place->story)[place->position]);
}

struct ScopeOf {
    DocState& state;
    Scope& scope;

    void text(std::uint64_t block) {
        scope.paragraphs.push_back(block);
        if (in_header_footer_story(state, block)) scope.text_only = false;
    }
    void props(std::uint64_t block) {
        scope.paragraphs.push_back(block);
        scope.text_only = false;
    }
    void top(std::uint64_t id) {
        scope.text_only = false;
        if (auto owner = body_owner(state, id))
            scope.top_blocks.push_back(*owner);
        else
            scope.everything = true;
    }

    void join(std::uint64_t block) {
        top(block);
        const auto place = find_top_place(state, block);
        if (!place || place->ordinal != 0 ||
            model::block_id((*place->story)[place->position]) != block)
            return;
        scope.body_order = true;
        if (place->position > 0)
            scope.top_blocks.push_back(model::block_id((*place->story)[place->position - 1]));
    }

    template <class Kind>
    void operator()(const Kind& c) {
        constexpr SnapshotScope wanted = kind_traits(json::tag<Kind>{}).snapshot;
        using enum Copies;
        if constexpr (wanted.copies == everything) {
            scope.everything = true;
        } else if constexpr (wanted.copies == text) {
            this->text(c.block);
        } else if constexpr (wanted.copies == paragraphs) {
            for_named_ids(c, [&](std::uint64_t id) { props(id); });
        } else if constexpr (wanted.copies == top_blocks) {
            for_named_ids(c, [&](std::uint64_t id) { top(id); });
        } else if constexpr (wanted.copies == split) {
            top(c.block);
            if (body_owner(state, c.block) == c.block) scope.body_order = true;
        } else if constexpr (wanted.copies == join) {
            this->join(c.block);
        } else if constexpr (wanted.copies == members) {
            for (const auto& member : c.commands)
                std::visit(*this, static_cast<const WriteCommandVariant&>(member));
        }
        scope.parts = scope.parts | wanted.parts;
    }
};

void dedupe(std::vector<std::uint64_t>& ids) {
    std::unordered_set<std::uint64_t> seen;
    std::erase_if(ids, [&](std::uint64_t id) { return !seen.insert(id).second; });
}

} // namespace

bool in_header_footer_story(DocState& state, std::uint64_t id) {
    const auto place = find_top_place(state, id);
    return place && story_family(state.document, place->ordinal) == StoryFamily::header_footer;
}

Snapshot take_snapshot(DocState& state, const WriteCommand& command) {
    Scope scope;
    std::visit(ScopeOf{.state = state, .scope = scope},
               static_cast<const WriteCommandVariant&>(command));
    model::Document& document = state.document;
    Snapshot snapshot;
    snapshot.next_block_id = document.nextBlockId;
    snapshot.check_sections = !(scope.text_only && !scope.everything && scope.top_blocks.empty() &&
                                !scope.body_order && !holds(scope.parts, Part::sections));
    if (scope.everything) {
        snapshot.body = document.body;
        snapshot.styles = document.styles;
        snapshot.numbering = document.numbering;
        snapshot.notes = document.notes;
        snapshot.comments = document.comments;
        snapshot.people = document.people;
        snapshot.properties = document.properties;
        snapshot.settings = document.settings;
        snapshot.separators = document.separators;
        scope.parts = scope.parts | Part::sections;
    } else {
        dedupe(scope.paragraphs);
        dedupe(scope.top_blocks);
        for (const auto id : scope.paragraphs)
            if (const model::Paragraph* paragraph = find_paragraph(state, id))
                snapshot.paragraphs.push_back(*paragraph);
        for (const auto id : scope.top_blocks)
            if (const Block* block = find_block(state, id)) snapshot.top_blocks.push_back(*block);
        if (scope.body_order) {
            snapshot.body_order.emplace();
            snapshot.body_order->reserve(document.body.size());
            for (const Block& block : document.body)
                snapshot.body_order->push_back(model::block_id(block));
        }
        if (holds(scope.parts, Part::styles)) snapshot.styles = document.styles;
        if (holds(scope.parts, Part::numbering)) snapshot.numbering = document.numbering;
        if (holds(scope.parts, Part::notes)) snapshot.notes = document.notes;
        if (holds(scope.parts, Part::comments)) snapshot.comments = document.comments;
        if (holds(scope.parts, Part::properties)) snapshot.properties = document.properties;
        if (holds(scope.parts, Part::settings)) snapshot.settings = document.settings;
        if (holds(scope.parts, Part::separators)) snapshot.separators = document.separators;
    }
    if (holds(scope.parts, Part::sections) || snapshot.check_sections) {
        snapshot.sections = document.sections;
        snapshot.page = document.page;
    }
    if (holds(scope.parts, Part::media)) snapshot.media = document.media;
    return snapshot;
}

void restore_snapshot(DocState& state, Snapshot& snapshot) {
    model::Document& document = state.document;
    if (snapshot.body) {
        document.body = std::move(*snapshot.body);
    } else if (snapshot.body_order) {
        std::unordered_map<std::uint64_t, Block*> current;
        current.reserve(document.body.size());
        for (Block& block : document.body)
            current.emplace(model::block_id(block), &block);
        std::unordered_map<std::uint64_t, Block*> copied;
        for (Block& block : snapshot.top_blocks)
            copied.emplace(model::block_id(block), &block);
        std::vector<Block> body;
        body.reserve(snapshot.body_order->size());
        for (const std::uint64_t id : *snapshot.body_order) {
            if (const auto copy = copied.find(id); copy != copied.end())
                body.push_back(std::move(*copy->second));
            else if (const auto kept = current.find(id); kept != current.end())
                body.push_back(std::move(*kept->second));
        }
        document.body = std::move(body);
    } else {
        for (Block& block : snapshot.top_blocks) {
            const std::uint64_t id = model::block_id(block);
            const auto at = std::ranges::find_if(
                document.body, [&](const Block& b) { return model::block_id(b) == id; });
            if (at != document.body.end()) *at = std::move(block);
        }
    }
    for (model::Paragraph& saved : snapshot.paragraphs)
        if (model::Paragraph* paragraph = find_paragraph(state, saved.id))
            *paragraph = std::move(saved);
    if (snapshot.styles) document.styles = std::move(*snapshot.styles);
    if (snapshot.numbering) document.numbering = std::move(*snapshot.numbering);
    if (snapshot.sections) document.sections = std::move(*snapshot.sections);
    if (snapshot.page) document.page = std::move(*snapshot.page);
    if (snapshot.notes) document.notes = std::move(*snapshot.notes);
    if (snapshot.comments) document.comments = std::move(*snapshot.comments);
    if (snapshot.people) document.people = std::move(*snapshot.people);
    if (snapshot.properties) document.properties = std::move(*snapshot.properties);
    if (snapshot.settings) document.settings = std::move(*snapshot.settings);
    if (snapshot.separators) document.separators = std::move(*snapshot.separators);
    if (snapshot.media) document.media = std::move(*snapshot.media);
    document.nextBlockId = snapshot.next_block_id;
}

} // namespace fennory::write
