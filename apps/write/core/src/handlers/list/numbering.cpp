/*
 * Builds one new list instance and puts the command's paragraphs into it. The levels are settled
 * first, from explicit levels, a preset outline, or one format laid into existing levels. Styles
 * named by those levels are then linked to the new list, and each paragraph gets a decision on
 * whether its number comes from its style or from its own properties. The paragraphs change last,
 * after the instance is stored. Copies of the numbering and the style sheet, taken before the
 * first change, go into the inverse.
 */
#include "handlers/handler.hpp"
#include "handlers/list/list.hpp"
#include "handlers/paragraph.hpp"
#include "handlers/style.hpp"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace fennory::write {
namespace {

using model::Level;
using model::ParagraphProperties;

constexpr std::size_t max_levels = 9;

// Level indexes run from 0 to 8, so a request for level 12 lands on 8 and 3 stays 3.
std::uint8_t capped(std::uint8_t level) {
    return std::min<std::uint8_t>(level, max_levels - 1);
}

// The id 1 is a placeholder argument: only the levels are taken, and the instance itself is never
// stored in the document.
std::vector<Level> default_levels(bool bullet) {
    return (bullet ? model::bullet_list_instance(1) : model::numbered_list_instance(1)).levels;
}

// One level format laid into the levels of the first paragraph's list (or
// a default list of the format's kind) at the first item's level.
std::vector<Level> merged_levels(const model::Document& document, const ParagraphProperties& first,
                                 std::uint8_t at, Level format) {
    const bool bullet = format.kind == model::NumberFormat::bullet;
    std::vector<Level> levels;
    const model::NumberingDef* current = nullptr;
    if (const auto member = list_membership(document, first))
        current = model::find_numbering_instance(document.numbering, member->numId);
    // This is a copy, so the list the first paragraph is in now stays as it is for its other
    // paragraphs.
    levels = current ? current->levels : default_levels(bullet);
    const std::vector<Level> fill = default_levels(bullet);
    // A list with three levels keeps them and gets levels 3 to 8 from the default list. The index
    // is unchecked, so the default list must hold nine levels.
    while (levels.size() < max_levels)
        levels.push_back(fill[levels.size()]);
    Level& target = levels[capped(at)];
    // A format without an indent inherits that of the level it replaces. Restart and style come
    // from the replaced level in any case, so a style linked there is linked again to the new
    // list.
    if (!format.indent) format.indent = target.indent;
    format.restart = target.restart;
    format.style = target.style;
    target = std::move(format);
    return levels;
}

// Explicit levels win, then a preset's whole outline, then a single format, then the preset's own
// format for the first item's level. The last two read the first item and dereference its
// paragraph, so the caller must have refused an empty list and unknown ids already.
[[nodiscard]] std::expected<std::vector<Level>, EngineError>
chosen_levels(DocState& state, const ApplyNumbering& command) {
    if (!command.levels.empty()) return command.levels;
    if (command.preset)
        if (auto outline = model::preset_outline_levels(*command.preset))
            return std::move(*outline);
    std::optional<Level> format;
    if (command.format) format = **command.format;
    if (!format && command.preset)
        format = model::preset_level(*command.preset, command.items.front().second);
    if (!format) return std::unexpected(invalid_command("no levels, preset or format"));
    const auto& [first, at] = command.items.front();
    return merged_levels(state.document, find_paragraph(state, first)->props, at,
                         std::move(*format));
}

} // namespace

HandlerResult apply_numbering(DocState& state, const ApplyNumbering& command, ChangeSet& changes) {
    if (command.items.empty()) return std::unexpected(invalid_command("no paragraphs"));
    std::vector<std::uint64_t> ids;
    ids.reserve(command.items.size());
    for (const auto& [id, level] : command.items)
        ids.push_back(id);
    // Must precede chosen_levels and the decisions below, which dereference find_paragraph without
    // a test.
    if (auto checked = expect_paragraphs(state, ids); !checked)
        return std::unexpected(std::move(checked.error()));
    auto levels = chosen_levels(state, command);
    if (!levels) return std::unexpected(std::move(levels.error()));
    if (levels->empty() || levels->size() > max_levels)
        return std::unexpected(invalid_command("a list needs 1 to 9 levels"));

    model::Document& document = state.document;
    // Both copies must be taken before ensure_builtin_style and put_numbering_instance, or the
    // undo would bring back an already changed state.
    model::Numbering numbering_before = document.numbering;
    model::StyleSheet styles_before = model::clone_style_sheet(document.styles);
    const auto numId = model::next_numbering_instance_id(document.numbering);
    if (!numId) return std::unexpected(invalid_command("no list ids left"));

    // Level styles: the lowest level naming a style links it.
    std::unordered_map<std::uint8_t, std::string> level_style;
    std::unordered_set<std::string> linked;
    // If levels 0 and 2 name the same style, both enter level_style, but the style's numbering
    // points at level 0 because only the first insert into linked succeeds. A style the sheet
    // still lacks after the ensure step is skipped, leaving its level unlinked.
    for (std::size_t i = 0; i < levels->size(); ++i) {
        const auto& style = (*levels)[i].style;
        if (!style) continue;
        ensure_builtin_style(document, *style);
        model::Style* found = model::find_style(document.styles, *style);
        if (!found) continue;
        level_style.emplace(static_cast<std::uint8_t>(i), *style);
        if (linked.insert(*style).second)
            found->paragraph.numbering =
                model::NumberingRef{.numId = *numId, .level = static_cast<std::uint8_t>(i)};
    }

    // With take, the paragraph gets its level's style; with keep, it already has a linked style.
    // In both cases the number comes from the style. With none, the paragraph carries the number
    // itself.
    enum class Decision : std::uint8_t { none, keep, take };
    struct StyleDecision {
        Decision decision = Decision::none;
        std::string style{};
    };
    // Keyed by id, so when a paragraph appears twice among the items the later decision replaces
    // the earlier one.
    std::unordered_map<std::uint64_t, StyleDecision> decisions;
    for (const auto& [id, level] : command.items) {
        const ParagraphProperties& props = find_paragraph(state, id)->props;
        StyleDecision decision;
        if (props.style && linked.contains(*props.style)) decision.decision = Decision::keep;
        // Tested after keep so that it wins: a paragraph in the style of level 0 that is asked to
        // level 1 changes to the style of level 1, if that level has one.
        if (const auto style = level_style.find(capped(level)); style != level_style.end())
            decision = StyleDecision{.decision = Decision::take, .style = style->second};
        decisions[id] = std::move(decision);
    }
    std::vector<std::uint64_t> undecided;
    for (const std::uint64_t id : ids)
        if (decisions.at(id).decision == Decision::none) undecided.push_back(id);
    // Has to run before the paragraphs are numbered, since it picks only those not yet in a list.
    const auto list_paragraph = apply_list_paragraph_style(document, undecided);

    model::put_numbering_instance(document.numbering,
                                  model::NumberingDef{.id = *numId,
                                                      .abstractId = std::nullopt,
                                                      .overrides = {},
                                                      .levels = std::move(*levels)});
    const auto level_of = build_level_map(command.items);
    auto inverse = change_paragraph_props(
        state, ids, changes, [&](std::uint64_t id, ParagraphProperties& props) {
            const StyleDecision& decision = decisions.at(id);
            switch (decision.decision) {
            case Decision::take:
                props.style = decision.style;
                // The paragraph's own numbering would outrank the style's, so it is cleared to let
                // the linked style decide list and level.
                props.numbering.reset();
                break;
            case Decision::keep:
                props.numbering.reset();
                break;
            case Decision::none:
                props.numbering =
                    model::NumberingRef{.numId = *numId, .level = capped(level_of.at(id))};
                if (list_paragraph.contains(id)) props.style = "ListParagraph";
                break;
            }
        });
    if (!inverse) return inverse;
    changes.numbering = true;
    WriteCommand paragraphs =
        add_styles_restore(document, std::move(*inverse), std::move(styles_before), changes);
    // Undo restores paragraphs and styles first, then the whole numbering copy, which drops the
    // new instance.
    return Compound{.commands = {std::move(paragraphs),
                                 RestoreNumbering{.numbering = std::move(numbering_before)}}};
}

} // namespace fennory::write
