/*
 * Puts paragraphs into lists, moves them between levels and lists, and takes them out again.
 * Handlers work out the wanted numbering from the unchanged paragraphs first and then write it in
 * one call of change_paragraph_props, which gives the inverse. A paragraph's own numbering wins
 * over its style's, and a numId of 0 means no list, so removal must tell the two sources apart.
 * Where the numbering definitions or the style sheet may change, a snapshot is taken before, and
 * the inverse restores it only if something did change.
 */
#include "handlers/list/list.hpp"

#include "handlers/handler.hpp"
#include "handlers/paragraph.hpp"
#include "handlers/style.hpp"
#include "primitives/block_tree.hpp"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace fennory::write {
namespace {

using model::NumberingRef;
using model::Paragraph;
using model::ParagraphProperties;

EngineError not_numbered(std::uint64_t block) {
    return invalid_command("block " + std::to_string(block) + " is not numbered");
}

bool is_bullet(const model::Level& level) {
    return level.kind == model::NumberFormat::bullet;
}

// The id is only looked up, not reserved: it stays free until put_numbering_instance stores an
// instance under it.
[[nodiscard]] std::expected<std::uint32_t, EngineError>
next_list_id(const model::Numbering& numbering) {
    if (auto id = model::next_numbering_instance_id(numbering)) return *id;
    return std::unexpected(invalid_command("no list ids left"));
}

// The numbering instance applyList joins: the first listed paragraph, the
// block before it, then the block after the last one, when it is a list
// item of the wanted kind.
[[nodiscard]] std::expected<std::optional<std::uint32_t>, EngineError>
adjacent_list(DocState& state, std::span<const std::uint64_t> blocks, bool bullet) {
    // Needs at least one block, as front() and back() are read unchecked; apply_list guards the
    // call. Only the two ends are located, so neighbours of blocks in between are not considered.
    const auto first = locate_block(state, blocks.front());
    if (!first) return std::unexpected(unknown_block(blocks.front()));
    const auto last = locate_block(state, blocks.back());
    if (!last) return std::unexpected(unknown_block(blocks.back()));
    // The order decides which list wins. If the first block is plain, a bullet item stands before
    // it and a numbered item after the last, asking for numbers passes over the bullet item and
    // joins the list after.
    std::vector<std::uint64_t> candidates{blocks.front()};
    // The neighbour is taken from the same container, so the first block of a table cell has none
    // before it and cannot join a list outside the cell.
    if (const auto* list = container_blocks_mut(state, first->container); list && first->index > 0)
        candidates.push_back(model::block_id((*list)[first->index - 1]));
    if (const auto* list = container_blocks_mut(state, last->container);
        list && last->index + 1 < list->size())
        candidates.push_back(model::block_id((*list)[last->index + 1]));
    for (const std::uint64_t id : candidates) {
        const Paragraph* paragraph = find_paragraph(state, id);
        // A neighbour that is no paragraph, such as a table, ends the search on that side; it is
        // not looked past.
        if (!paragraph) continue;
        const auto member = list_membership(state.document, paragraph->props);
        if (!member) continue;
        const model::Level* level =
            model::find_instance_level(state.document.numbering, member->numId, member->level);
        // The kind is judged at the level the neighbour stands on, not at the list's first level.
        // A level the instance lacks gives no match.
        if (level && is_bullet(*level) == bullet) return member->numId;
    }
    return std::nullopt;
}

// The paragraph's level within its list: its own, else its style's, else 0.
std::uint8_t current_level(const model::Document& document, const ParagraphProperties& props) {
    // Numbering of its own with numId 0 switches the list off and carries no useful level, so the
    // style is asked instead.
    if (props.numbering && props.numbering->numId != 0) return props.numbering->level;
    if (const auto styled = style_numbering(document, props); styled && styled->numId != 0)
        return styled->level;
    return 0;
}

// The body paragraphs of list `numId` from `block` on, with their levels.
std::vector<std::pair<std::uint64_t, std::uint8_t>>
list_members_from(const model::Document& document, std::uint64_t block, std::uint32_t numId) {
    std::vector<std::pair<std::uint64_t, std::uint8_t>> members;
    bool reached = false;
    for (const Paragraph& paragraph : model::body_paragraphs(document)) {
        // Once set it stays set, so the result holds the block itself and later members, never
        // earlier ones. Members need not be adjacent: plain paragraphs and other lists in between
        // are skipped. A block outside the body paragraphs gives an empty result.
        reached = reached || paragraph.id == block;
        if (!reached) continue;
        const auto ref = model::effective_numbering_ref(document, paragraph.props);
        if (ref && ref->numId == numId) members.emplace_back(paragraph.id, ref->level);
    }
    return members;
}

// Returns the reference by value, so callers may go on to change the numbering or the paragraph.
[[nodiscard]] std::expected<NumberingRef, EngineError> numbered_paragraph(DocState& state,
                                                                          std::uint64_t block) {
    auto paragraph = expect_paragraph(state, block);
    if (!paragraph) return std::unexpected(std::move(paragraph.error()));
    const auto ref = model::effective_numbering_ref(state.document, (*paragraph)->props);
    if (!ref) return std::unexpected(not_numbered(block));
    return *ref;
}

// A missing definition or one without levels counts as not bulleted, and so compares equal to a
// numbered list in continue_list.
bool first_level_is_bullet(const model::NumberingDef* def) {
    return def && !def->levels.empty() && is_bullet(def->levels.front());
}

} // namespace

// May return a reference with numId 0, so callers that want a real list must test for it. A
// paragraph without a style is judged by the default paragraph style.
std::optional<NumberingRef> style_numbering(const model::Document& document,
                                            const ParagraphProperties& props) {
    std::optional<std::string> style =
        props.style ? props.style : default_paragraph_style_id(document.styles);
    if (!style) return std::nullopt;
    return model::resolve_paragraph_style(document.styles, *style).numbering;
}

// Numbering of its own hides the style's even when its numId is 0. That is how a paragraph leaves
// the list its style would give it.
std::optional<NumberingRef> list_membership(const model::Document& document,
                                            const ParagraphProperties& props) {
    std::optional<NumberingRef> ref =
        props.numbering ? props.numbering : style_numbering(document, props);
    if (!ref || ref->numId == 0) return std::nullopt;
    return ref;
}

// Only selects paragraphs and adds the style to the sheet; the caller sets the style on them. It
// must run before numbering is assigned, because list members are left out, and after the caller's
// style snapshot, because the sheet may grow.
std::unordered_set<std::uint64_t> apply_list_paragraph_style(model::Document& document,
                                                             std::span<const std::uint64_t> ids) {
    const std::optional<std::string> normal = default_paragraph_style_id(document.styles);
    std::unordered_set<std::uint64_t> plain;
    for (const std::uint64_t id : ids) {
        const Paragraph* paragraph = model::find_paragraph(document, id);
        if (!paragraph || list_membership(document, paragraph->props)) continue;
        // Naming the default style outright counts as plain too; any other style is a choice that
        // is kept.
        if (!paragraph->props.style || paragraph->props.style == normal) plain.insert(id);
    }
    if (plain.empty()) return plain;
    ensure_builtin_style(document, "ListParagraph");
    // If the style could not be added, no paragraph may be pointed at it, so the selection is
    // emptied.
    if (!model::find_style(document.styles, "ListParagraph")) plain.clear();
    return plain;
}

// Shared last step of restart_list and continue_list. `before` must be the numbering as it was
// before the caller's first change, since comparing it with the present state decides whether the
// inverse has to restore definitions.
HandlerResult assign_list_numbering(DocState& state,
                                    std::span<const std::pair<std::uint64_t, std::uint8_t>> levels,
                                    std::uint32_t numId, model::Numbering before,
                                    ChangeSet& changes) {
    const auto level_of = build_level_map(levels);
    std::vector<std::uint64_t> ids;
    ids.reserve(levels.size());
    for (const auto& [id, level] : levels)
        ids.push_back(id);
    auto inverse = change_paragraph_props(
        state, ids, changes, [&](std::uint64_t id, ParagraphProperties& props) {
            // at() cannot fail, as the map and the ids come from the same pairs.
            props.numbering = NumberingRef{.numId = numId, .level = level_of.at(id)};
        });
    if (!inverse || state.document.numbering == before) return inverse;
    changes.numbering = true;
    // On undo the paragraphs go back to their old list first, and only then do the definitions
    // they pointed at disappear.
    return Compound{
        .commands = {std::move(*inverse), RestoreNumbering{.numbering = std::move(before)}}};
}

HandlerResult apply_list(DocState& state, const ApplyList& command, ChangeSet& changes) {
    // All blocks are checked before anything changes; the unchecked find_paragraph further down
    // relies on it.
    if (auto checked = expect_paragraphs(state, command.blocks); !checked)
        return refused(std::move(checked.error()));
    model::Document& document = state.document;
    model::Numbering numbering_before = document.numbering;
    std::optional<std::uint32_t> numId;
    if (command.kind != ListKind::none) {
        const bool bullet = command.kind == ListKind::bullet;
        // adjacent_list reads the first and last block, so it must not be called with none.
        if (!command.blocks.empty()) {
            auto adjacent = adjacent_list(state, command.blocks, bullet);
            if (!adjacent) return refused(std::move(adjacent.error()));
            numId = *adjacent;
        }
        // No neighbour fits, so a new instance is made. When a list is joined, the definitions
        // stay as they are.
        if (!numId) {
            auto fresh = next_list_id(document.numbering);
            if (!fresh) return refused(std::move(fresh.error()));
            numId = *fresh;
            model::put_numbering_instance(document.numbering,
                                          bullet ? model::bullet_list_instance(*numId)
                                                 : model::numbered_list_instance(*numId));
            changes.numbering = true;
        }
    }
    // Must precede apply_list_paragraph_style, or the added style would be part of the snapshot
    // and survive an undo.
    model::StyleSheet styles_before = model::clone_style_sheet(document.styles);
    const std::unordered_set<std::uint64_t> list_paragraph =
        numId ? apply_list_paragraph_style(document, command.blocks)
              : std::unordered_set<std::uint64_t>{};
    std::unordered_map<std::uint64_t, std::optional<NumberingRef>> wanted;
    for (const std::uint64_t id : command.blocks) {
        const ParagraphProperties& props = find_paragraph(state, id)->props;
        if (numId) {
            // The level is kept across lists: an item on level 2 of a bullet list becomes level 2
            // of the numbered one, and a plain paragraph starts at 0.
            wanted[id] = NumberingRef{.numId = *numId, .level = current_level(document, props)};
        } else {
            // Without an own reference the style's numbering would show through again, so a
            // paragraph numbered by its style gets an explicit empty one. Others simply lose
            // theirs.
            const auto styled = style_numbering(document, props);
            wanted[id] =
                styled && styled->numId != 0 ? std::optional(NumberingRef{}) : std::nullopt;
        }
    }
    auto inverse = change_paragraph_props(state, command.blocks, changes,
                                          [&](std::uint64_t id, ParagraphProperties& props) {
                                              props.numbering = wanted.at(id);
                                              if (list_paragraph.contains(id))
                                                  props.style = "ListParagraph";
                                          });
    if (!inverse) return inverse;
    WriteCommand result =
        add_styles_restore(document, std::move(*inverse), std::move(styles_before), changes);
    // Equal when an existing list was joined or the numbering was removed; the inverse then needs
    // no RestoreNumbering.
    if (document.numbering == numbering_before) return result;
    changes.numbering = true;
    return Compound{.commands = {std::move(result),
                                 RestoreNumbering{.numbering = std::move(numbering_before)}}};
}

HandlerResult indent_list(DocState& state, const IndentList& command, ChangeSet& changes) {
    if (auto checked = expect_paragraphs(state, command.blocks); !checked)
        return refused(std::move(checked.error()));
    std::vector<std::uint64_t> ids;
    std::unordered_map<std::uint64_t, NumberingRef> moved;
    for (const std::uint64_t id : command.blocks) {
        const ParagraphProperties& props = find_paragraph(state, id)->props;
        const auto ref = props.numbering ? props.numbering : style_numbering(state.document, props);
        // Paragraphs outside lists are passed over without an error, so a mixed selection indents
        // only its items.
        if (!ref || ref->numId == 0) continue;
        // Computed as int so that a negative sum is not wrapped before clamping: level 0 with
        // delta -1 stays 0, level 7 with delta 3 gives 10 and becomes 8.
        const int level = std::clamp(int{ref->level} + int{command.delta}, 0, 8);
        ids.push_back(id);
        // The reference is written to the paragraph even if it came from the style, since the
        // style's level is shared and must not move.
        moved[id] = NumberingRef{.numId = ref->numId, .level = static_cast<std::uint8_t>(level)};
    }
    return change_paragraph_props(
        state, ids, changes,
        [&](std::uint64_t id, ParagraphProperties& props) { props.numbering = moved.at(id); });
}

HandlerResult list_backspace(DocState& state, const ListBackspace& command, ChangeSet& changes) {
    auto paragraph = expect_paragraph(state, command.block);
    if (!paragraph) return refused(std::move(paragraph.error()));
    const model::Document& document = state.document;
    const ParagraphProperties& props = (*paragraph)->props;
    if (!list_membership(document, props))
        return refused(
            invalid_command("block " + std::to_string(command.block) + " is not a list item"));
    // Resolved while the paragraph is still an item; once its numbering is gone, the list's share
    // of the indent could no longer be read.
    const auto effective = model::resolve_paragraph_properties(document, props).indent;
    const std::int32_t left = effective && effective->left ? *effective->left : 0;
    const auto styled = style_numbering(document, props);
    const bool from_style = styled && styled->numId != 0;
    const std::uint64_t ids[] = {command.block};
    return change_paragraph_props(
        state, ids, changes, [&](std::uint64_t, ParagraphProperties& target) {
            target.numbering = from_style ? std::optional(NumberingRef{}) : std::nullopt;
            // The text stays where the item's text stood: the list's indent
            // becomes the paragraph's own.
            const std::optional<std::int32_t> right =
                target.indent ? target.indent->right : std::nullopt;
            // With an effective left indent of 720 the paragraph gets 720 of its own and a first
            // line at 0, so no hanging part remains. Only its own right indent is carried over.
            target.indent = model::Indent{
                .left = left, .right = right, .firstLine = 0, .hanging = std::nullopt};
        });
}

// Items from the block on move to a new instance over the same abstract definition, while earlier
// ones keep theirs. For items A, B, C and D of one list, restarting at C moves C and D, and C
// begins at the start value.
HandlerResult restart_list(DocState& state, const RestartList& command, ChangeSet& changes) {
    auto ref = numbered_paragraph(state, command.block);
    if (!ref) return refused(std::move(ref.error()));
    model::Document& document = state.document;
    const model::Level* level =
        model::find_instance_level(document.numbering, ref->numId, ref->level);
    if (!level)
        return refused(invalid_command("list " + std::to_string(ref->numId) + " has no level " +
                                       std::to_string(ref->level)));
    // Read now because `level` points into the numbering, which the steps below change. Without a
    // start in the command, the level's own is used.
    const std::uint32_t start = command.start.value_or(level->start);
    // Taken before ensure_instance_abstract, which may itself change the definitions.
    model::Numbering before = document.numbering;
    const auto members = list_members_from(document, command.block, ref->numId);
    const auto abstract = model::ensure_instance_abstract(document.numbering, ref->numId);
    auto fresh = next_list_id(document.numbering);
    if (!abstract || !fresh) {
        // The only failure that comes after a possible change, so the numbering is put back before
        // refusing.
        document.numbering = std::move(before);
        return refused(fresh ? invalid_command("no list ids left") : std::move(fresh.error()));
    }
    // The override touches the start of the block's own level alone; other levels follow the
    // abstract definition. `levels` is left empty here, so the instances are resolved again once
    // this one is stored.
    model::put_numbering_instance(document.numbering,
                                  model::NumberingDef{.id = *fresh,
                                                      .abstractId = *abstract,
                                                      .overrides = {model::LevelOverride{
                                                          .level = ref->level, .start = start}},
                                                      .levels = {}});
    model::resolve_numbering_instances(document.numbering);
    return assign_list_numbering(state, members, *fresh, std::move(before), changes);
}

HandlerResult continue_list(DocState& state, const ContinueList& command, ChangeSet& changes) {
    auto ref = numbered_paragraph(state, command.block);
    if (!ref) return refused(std::move(ref.error()));
    const model::Document& document = state.document;
    std::vector<std::uint32_t> earlier;
    for (const Paragraph& paragraph : model::body_paragraphs(document)) {
        // Stops at the block itself, so only lists that appear before it can be continued.
        if (paragraph.id == command.block) break;
        if (const auto other = model::effective_numbering_ref(document, paragraph.props))
            earlier.push_back(other->numId);
    }
    const model::NumberingDef* current =
        model::find_numbering_instance(document.numbering, ref->numId);
    std::optional<std::uint32_t> target;
    // Walks backwards, so the nearest fitting list wins. With earlier ids 2, 5, 3 and the block in
    // list 3, the 3 is skipped, then 5 is tried, then 2.
    for (auto it = earlier.rbegin(); it != earlier.rend() && !target; ++it) {
        if (*it == ref->numId) continue;
        const model::NumberingDef* candidate =
            model::find_numbering_instance(document.numbering, *it);
        // The current abstract id must be present, otherwise two instances that both lack one
        // would pass as related.
        const bool same_abstract = current && current->abstractId && candidate &&
                                   candidate->abstractId == current->abstractId;
        // Lists of different abstract definitions still match when both begin with bullets or both
        // do not.
        const bool matches =
            same_abstract || first_level_is_bullet(candidate) == first_level_is_bullet(current);
        if (matches) target = *it;
    }
    if (!target) return refused(invalid_command("no previous list to continue"));
    const auto members = list_members_from(document, command.block, ref->numId);
    // The numbering is passed unchanged, so assign_list_numbering finds it equal and returns the
    // paragraph inverse alone.
    return assign_list_numbering(state, members, *target, document.numbering, changes);
}

} // namespace fennory::write
