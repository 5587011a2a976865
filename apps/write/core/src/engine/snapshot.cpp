#include "engine/snapshot.hpp"

#include "decode/all_kinds.hpp"
#include "primitives/block_tree.hpp"

#include <algorithm>
#include <unordered_set>

namespace fennory::write {
namespace {

using model::Block;

struct Scope {
    bool everything = false;
    std::vector<std::uint64_t> paragraphs;
    std::vector<std::uint64_t> top_blocks;
    bool body_list = false;
    Part parts = Part::none;
    // Whether the command leaves the sections as they are: text commands
    // whose paragraphs all lie outside header and footer stories, and block
    // commands that touch no top-level paragraph ending a section and put
    // in none (the sections follow the order of those ends).
    bool sections_kept = true;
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
        if (in_header_footer_story(state, block)) scope.sections_kept = false;
    }
    void props(std::uint64_t block) {
        scope.paragraphs.push_back(block);
        scope.sections_kept = false;
    }
    void top(std::uint64_t id) {
        scope.sections_kept = false;
        block_top(id);
    }

    // The top-level block of a block command, which moves a section end
    // only when it is a paragraph ending a section.
    void block_top(std::uint64_t id) {
        const auto place = find_top_place(state, id);
        if (!place || place->ordinal != 0) {
            scope.everything = true;
            return;
        }
        const Block& top = (*place->story)[place->position];
        scope.top_blocks.push_back(model::block_id(top));
        if (const auto* paragraph = std::get_if<model::Paragraph>(&top);
            paragraph && paragraph->props.sectionEnd)
            scope.sections_kept = false;
    }

    void join(std::uint64_t block) {
        block_top(block);
        const auto place = find_top_place(state, block);
        if (!place || place->ordinal != 0 ||
            model::block_id((*place->story)[place->position]) != block)
            return;
        scope.body_list = true;
        if (place->position > 0) block_top(model::block_id((*place->story)[place->position - 1]));
    }

    // A block of the body itself may be taken out; the tables holding the
    // others change inside.
    void named_block(std::uint64_t id) {
        block_top(id);
        if (body_owner(state, id) == id) scope.body_list = true;
    }

    template <class Kind>
    void blocks(const Kind& c) {
        if constexpr (requires { c.ids; }) {
            for (const auto id : c.ids)
                named_block(id);
        } else if (c.parent) {
            block_top(*c.parent);
        } else {
            scope.body_list = true;
        }
        if constexpr (requires { c.blocks; })
            for (const NewBlock& block : c.blocks)
                if (const auto* paragraph = std::get_if<NewParagraph>(&block);
                    paragraph && paragraph->props.sectionEnd)
                    scope.sections_kept = false;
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
            // The second half takes the section end: the ends keep their
            // order.
            block_top(c.block);
            if (body_owner(state, c.block) == c.block) scope.body_list = true;
        } else if constexpr (wanted.copies == join) {
            this->join(c.block);
        } else if constexpr (wanted.copies == blocks) {
            this->blocks(c);
        } else if constexpr (wanted.copies == members) {
            for (const auto& member : c.commands)
                std::visit(*this, static_cast<const WriteCommandVariant&>(member));
        }
        scope.parts = scope.parts | wanted.parts;
    }
};

void dedupe(std::vector<std::uint64_t>& ids) {
    // A text command names one paragraph.
    if (ids.size() < 2) return;
    std::unordered_set<std::uint64_t> seen;
    std::erase_if(ids, [&](std::uint64_t id) { return !seen.insert(id).second; });
}

// The copies of whole stories and parts, out of line: a keystroke makes
// none of them. First, those of a command without a narrower scope.
[[gnu::cold, gnu::noinline]] void copy_everything(const model::Document& document,
                                                  Snapshot& snapshot) {
    snapshot.body = document.body;
    snapshot.styles = document.styles;
    snapshot.numbering = document.numbering;
    snapshot.notes = document.notes;
    snapshot.comments = document.comments;
    snapshot.people = document.people;
    snapshot.properties = document.properties;
    snapshot.settings = document.settings;
    snapshot.separators = document.separators;
}

// The parts a command changes whole.
[[gnu::noinline]] void copy_parts(const model::Document& document, Part parts, Snapshot& snapshot) {
    if (holds(parts, Part::styles)) snapshot.styles = document.styles;
    if (holds(parts, Part::numbering)) snapshot.numbering = document.numbering;
    if (holds(parts, Part::notes)) snapshot.notes = document.notes;
    if (holds(parts, Part::comments)) snapshot.comments = document.comments;
    if (holds(parts, Part::properties)) snapshot.properties = document.properties;
    if (holds(parts, Part::settings)) snapshot.settings = document.settings;
    if (holds(parts, Part::separators)) snapshot.separators = document.separators;
    if (holds(parts, Part::media)) snapshot.media = document.media;
}

[[gnu::noinline]] void copy_sections(const model::Document& document, Snapshot& snapshot) {
    snapshot.sections = document.sections;
    snapshot.page = document.page;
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
    snapshot.check_sections = !scope.sections_kept || scope.everything ||
                              holds(scope.parts, Part::sections) || document.sections.empty();
    if (scope.everything) [[unlikely]] {
        copy_everything(document, snapshot);
        scope.parts = scope.parts | Part::sections;
    } else {
        dedupe(scope.paragraphs);
        dedupe(scope.top_blocks);
        for (const auto id : scope.paragraphs)
            if (const model::Paragraph* paragraph = find_paragraph(state, id))
                snapshot.paragraphs.push_back(*paragraph);
        for (const auto id : scope.top_blocks)
            if (const auto place = find_top_place(state, id))
                snapshot.top_blocks.push_back(
                    {.place = place->position, .block = (*place->story)[place->position]});
        snapshot.body_list = scope.body_list;
    }
    // Every part a command copying everything takes is copied already,
    // but its media.
    const Part parts = !scope.everything                 ? scope.parts
                       : holds(scope.parts, Part::media) ? Part::media
                                                         : Part::none;
    if (parts != Part::none) copy_parts(document, parts, snapshot);
    if (holds(scope.parts, Part::sections) || snapshot.check_sections)
        copy_sections(document, snapshot);
    snapshot.parts = scope.parts;
    return snapshot;
}

void restore_snapshot(DocState& state, Snapshot& snapshot, const ChangeSet& changes) {
    model::Document& document = state.document;
    model::BlockList& body = document.body;
    if (snapshot.body) {
        body = std::move(*snapshot.body);
    } else if (snapshot.body_list) {
        // Every other block stayed, in its order: take out the copied and
        // the new ones, and put the copies back where they stood.
        std::unordered_set<std::uint64_t> gone;
        for (const Snapshot::TopBlock& copy : snapshot.top_blocks)
            gone.insert(model::block_id(copy.block));
        for (const BodyChange& change : changes.body_changes)
            if (change.kind == BodyChange::Kind::Inserted) gone.insert(change.id);
        erase_if(body, [&](const Block& block) { return gone.contains(model::block_id(block)); });
        std::ranges::sort(snapshot.top_blocks, {}, &Snapshot::TopBlock::place);
        for (Snapshot::TopBlock& copy : snapshot.top_blocks)
            body.insert(body.begin() +
                            static_cast<std::ptrdiff_t>(std::min(copy.place, body.size())),
                        std::move(copy.block));
    } else {
        for (Snapshot::TopBlock& copy : snapshot.top_blocks)
            if (copy.place < body.size() &&
                model::block_id(body[copy.place]) == model::block_id(copy.block))
                body[copy.place] = std::move(copy.block);
    }
    // The failed command's moves went into the index's log.
    if (snapshot.body || snapshot.body_list) state.index.built = false;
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
