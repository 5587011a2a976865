#include "engine/snapshot.hpp"

#include "engine/block_tree.hpp"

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
    bool styles = false;
    bool numbering = false;
    bool sections = false;
    bool notes = false;
    bool comments = false;
    bool properties = false;
    bool settings = false;
    bool separators = false;
    bool media = false;
    // Text commands whose paragraphs all lie outside header and footer
    // stories leave the sections as they are.
    bool text_only = true;
};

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

    void operator()(const InsertText& c) { text(c.block); }
    void operator()(const DeleteText& c) { text(c.block); }
    void operator()(const ReplaceText& c) { text(c.block); }
    void operator()(const SetRunProps& c) { text(c.block); }
    void operator()(const ApplyCharacterStyle& c) { text(c.block); }
    void operator()(const ClearFormatting& c) { text(c.block); }
    void operator()(const InsertField& c) { text(c.block); }
    void operator()(const RestoreInlines& c) { text(c.block); }
    void operator()(const ChangeCase& c) { text(c.block); }
    void operator()(const SetImageSize& c) { text(c.block); }
    void operator()(const SetImageAlt& c) { text(c.block); }
    void operator()(const SetImageMeta& c) { text(c.block); }
    void operator()(const SetImageAnchor& c) { text(c.block); }
    void operator()(const SetImageWrap& c) { text(c.block); }
    void operator()(const SetImageFormat& c) { text(c.block); }
    void operator()(const SetImageLink& c) { text(c.block); }
    void operator()(const InsertImage& c) {
        text(c.block);
        scope.media = true;
    }
    void operator()(const SetHyperlink& c) {
        text(c.block);
        scope.styles = true;
    }
    void operator()(const RemoveHyperlink& c) {
        text(c.block);
        scope.styles = true;
    }
    // Replacing checks every target before its first change and touches
    // body paragraphs only, never a section break.
    void operator()(const FindReplace&) {}
    void operator()(const SetParagraphProps& c) {
        for (const auto id : c.blocks)
            props(id);
    }
    void operator()(const SetStyle& c) {
        for (const auto id : c.blocks)
            props(id);
        scope.styles = true;
    }
    void operator()(const IndentList& c) {
        for (const auto id : c.blocks)
            props(id);
    }
    void operator()(const ListBackspace& c) { props(c.block); }
    void operator()(const RestoreParagraphProps& c) {
        for (const auto& item : c.items)
            props(item.first);
    }
    void operator()(const SplitParagraph& c) {
        top(c.block);
        if (body_owner(state, c.block) == c.block) scope.body_order = true;
    }
    void operator()(const JoinWithPrevious& c) {
        top(c.block);
        const auto place = find_top_place(state, c.block);
        if (!place || place->ordinal != 0 ||
            model::block_id((*place->story)[place->position]) != c.block)
            return;
        scope.body_order = true;
        if (place->position > 0)
            scope.top_blocks.push_back(model::block_id((*place->story)[place->position - 1]));
    }
    void operator()(const RestoreTableProps& c) { top(c.table); }
    void operator()(const RestoreCellProps& c) {
        for (const auto& item : c.items)
            top(item.first);
    }
    void operator()(const RestoreStyles&) { scope.styles = true; }
    void operator()(const AddStyle&) { scope.styles = true; }
    void operator()(const UpdateStyle&) { scope.styles = true; }
    void operator()(const RenameStyle&) { scope.styles = true; }
    void operator()(const SetDefaultStyle&) { scope.styles = true; }
    void operator()(const SetStyleDefaults&) { scope.styles = true; }
    void operator()(const ApplyStyleSet&) { scope.styles = true; }
    void operator()(const RestoreNumbering&) { scope.numbering = true; }
    void operator()(const RestoreNotes&) { scope.notes = true; }
    void operator()(const RestoreComments&) { scope.comments = true; }
    void operator()(const RestoreSections&) { scope.sections = true; }
    void operator()(const RestoreProperties&) { scope.properties = true; }
    void operator()(const SetProperties&) { scope.properties = true; }
    void operator()(const SetSettings&) { scope.settings = true; }
    void operator()(const SetNoteSeparators&) { scope.separators = true; }
    void operator()(const RemoveMedia&) { scope.media = true; }
    void operator()(const RestoreMedia&) { scope.media = true; }
    void operator()(const Compound& c) {
        for (const auto& member : c.commands)
            std::visit(*this, static_cast<const WriteCommandVariant&>(member));
    }
    template <class Other>
    void operator()(const Other&) {
        scope.everything = true;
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
                                !scope.body_order && !scope.sections);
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
        scope.sections = true;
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
        if (scope.styles) snapshot.styles = document.styles;
        if (scope.numbering) snapshot.numbering = document.numbering;
        if (scope.notes) snapshot.notes = document.notes;
        if (scope.comments) snapshot.comments = document.comments;
        if (scope.properties) snapshot.properties = document.properties;
        if (scope.settings) snapshot.settings = document.settings;
        if (scope.separators) snapshot.separators = document.separators;
    }
    if (scope.sections || snapshot.check_sections) {
        snapshot.sections = document.sections;
        snapshot.page = document.page;
    }
    if (scope.media) snapshot.media = document.media;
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
