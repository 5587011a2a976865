/*
 * Draws a target paragraph, a text range, a style id and a list of one or two blocks from the
 * current state, then lets one of sixteen equally likely cases build a command from them. The
 * state is only read, and applying the command is left to the caller. All randomness comes from
 * one generator, so the same seed and the same sequence of states give the same commands.
 */
#pragma once

// Random commands of the paragraph, style, case, list and find-and-replace
// kinds at places of the state as it is then: paragraphs of the body (cells
// included), numbered ones half the time, the styles of its sheet. Offsets
// run a little past the ends now and then, so refusals are mixed in.

#include "fennory/write/engine.hpp"

#include <fennory/model.hpp>
#include <random>
#include <vector>

namespace fennory::write::fixtures {

class RandomTextCommands {
public:
    explicit RandomTextCommands(std::uint64_t seed) : random_(seed) {}

    WriteCommand operator()(DocState& state) {
        std::vector<const model::Paragraph*> paragraphs;
        std::vector<const model::Paragraph*> listed;
        for (const model::Paragraph& paragraph : model::paragraphs_in(state.document.body)) {
            paragraphs.push_back(&paragraph);
            if (state.list_labels.contains(paragraph.id)) listed.push_back(&paragraph);
        }
        // A read document's lists get as many commands as all its other paragraphs.
        const auto& pool = listed.empty() || pick(2) == 0 ? paragraphs : listed;
        // Falling back to paragraphs when nothing is listed keeps the pool filled, provided the
        // body has a paragraph; pick cannot take 0.
        const model::Paragraph& target = *pool[pick(pool.size())];
        const auto length = static_cast<std::uint32_t>(model::paragraph_length(target));
        const std::uint32_t from = pick(length + 1);
        std::uint32_t to = from + pick(length - from + 1);
        // One draw in eight puts the end just past the text: with length 5 and from 3, to is
        // otherwise 3 to 5 and here 6.
        if (pick(8) == 0) to = length + 1;
        const auto& styles = state.document.styles.styles;
        const std::string style = styles.empty() ? "Normal" : styles[pick(styles.size())].id;
        std::vector<std::uint64_t> some{target.id};
        // The second block comes from all paragraphs, so it may lie before the target or repeat
        // it.
        if (pick(2) == 0) some.push_back(paragraphs[pick(paragraphs.size())]->id);
        switch (pick(16)) {
        case 0:
            // A split has its own one-in-eight draw for an offset past the end, apart from the one
            // that sets to.
            return SplitParagraph{
                .block = target.id, .offset = pick(8) == 0 ? length + 1 : from, .newId = -1};
        case 1:
            return JoinWithPrevious{.block = target.id};
        case 2:
            return SetStyle{.blocks = some, .style = style};
        case 3: {
            model::ParagraphProperties patch;
            patch.alignment = model::ParagraphAlignment::center;
            if (pick(2) == 0) patch.indent = model::Indent{.left = 360};
            return SetParagraphProps{.blocks = some, .patch = patch};
        }
        case 4:
            return ChangeCase{.block = target.id,
                              .from = from,
                              .to = to,
                              .case_ = static_cast<TextCase>(pick(5))};
        case 5:
            return ApplyList{.blocks = some, .kind = static_cast<ListKind>(pick(3))};
        case 6:
            // pick is unsigned, so the cast to int comes before the subtraction: 0 to 4 becomes -2
            // to 2, and a delta of 0 is possible.
            return IndentList{.blocks = some,
                              .delta = static_cast<std::int8_t>(static_cast<int>(pick(5)) - 2)};
        case 7:
            return ListBackspace{.block = target.id};
        case 8:
            return RestartList{.block = target.id,
                               .start =
                                   pick(2) == 0 ? std::optional<std::uint32_t>(3) : std::nullopt};
        case 9:
            return ContinueList{.block = target.id};
        case 10:
            return ApplyNumbering{.preset = model::ListPreset::outlineDecimal,
                                  .items = {{target.id, static_cast<std::uint8_t>(pick(3))}}};
        case 11:
            return UpdateStyleFromSelection{.id = style, .block = target.id, .offset = from};
        case 12:
            return DeleteStyle{.id = style, .replacement = std::nullopt};
        case 13: {
            model::StylePatch patch;
            patch.run = model::RunProperties{.italic = pick(2) == 0};
            return UpdateStyle{.id = style, .patch = patch};
        }
        case 14:
            // Neither search uses the target or the range drawn above.
            return FindReplace{
                .find = "e", .replace = pick(2) == 0 ? "E" : "", .all = pick(2) == 0};
        default:
            return FindReplace{.find = "<?@>", .replace = "w", .wildcards = true};
        }
    }

private:
    // The distribution includes its upper bound, hence n - 1: pick(8) gives 0 to 7. With n of 0
    // the subtraction would wrap to the largest 32-bit value.
    std::uint32_t pick(std::size_t n) {
        return std::uniform_int_distribution<std::uint32_t>(0, static_cast<std::uint32_t>(n) -
                                                                   1)(random_);
    }

    std::mt19937_64 random_;
};

} // namespace fennory::write::fixtures
