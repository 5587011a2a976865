/*
 * Drives the engine with seeded random commands and checks that undo gives back what they changed.
 * RandomCommands looks at the current state to choose each command, so commands have to be drawn
 * one at a time as the state moves on. One test hands the generator to expect_sequence_undoes for
 * a run of 40; the other tries a command first, puts the state back and gives only accepted
 * commands to expect_undoable. The seeds are fixed and named in the trace, so a failing run can be
 * repeated.
 */
#include "fennory/write/engine.hpp"
#include "support/fixtures.hpp"
#include "support/harness.hpp"
#include "support/random_block_commands.hpp"
#include "support/random_marks_commands.hpp"
#include "support/random_text_commands.hpp"

#include <fennory/model/testing/random_document.hpp>
#include <gtest/gtest.h>
#include <random>

namespace fennory::write {
namespace {

// Commands of the engine's own kinds at random places of the state as it
// is, mixed with those the page sends for paragraphs, tables, drawings,
// fields, notes, comments, bookmarks and sections; about one in eight asks
// for a range that does not fit, so refusals are mixed in.
class RandomCommands {
public:
    // The four generators get neighbouring seeds, so they do not share one stream of draws, yet a
    // single number still settles the whole run.
    explicit RandomCommands(std::uint64_t seed)
        : random_(seed), text_(seed + 1), blocks_(seed + 2), marks_(seed + 3) {}

    WriteCommand operator()(DocState& state) {
        // One call in ten gives a compound. Both halves are drawn before either is applied, so the
        // second may no longer fit once the first has run.
        if (pick(10) == 0) {
            Compound compound;
            compound.commands.push_back(one(state));
            compound.commands.push_back(one(state));
            return compound;
        }
        return one(state);
    }

private:
    // Gives 0 to n - 1. n must be at least 1, as 0 would wrap the upper bound round to the largest
    // 32-bit value.
    std::uint32_t pick(std::uint32_t n) {
        return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(random_);
    }

    WriteCommand one(DocState& state) {
        switch (pick(4)) {
        case 0:
            return text_(state);
        case 1:
            return blocks_(state);
        case 2:
            return marks_(state);
        default:
            return engine_kind(state);
        }
    }

    WriteCommand engine_kind(DocState& state) {
        std::vector<const model::Paragraph*> paragraphs;
        for (const model::Paragraph& paragraph : model::paragraphs_in(state.document.body))
            paragraphs.push_back(&paragraph);
        // Needs at least one paragraph in the body. The reference points into the state, so the
        // commands below copy the id and properties they need.
        const model::Paragraph& target =
            *paragraphs[pick(static_cast<std::uint32_t>(paragraphs.size()))];
        const auto length = static_cast<std::uint32_t>(model::paragraph_length(target));
        // For a length of 5 and a from of 3, to falls between 3 and 5, so empty ranges occur as
        // well.
        std::uint32_t from = pick(length + 1);
        std::uint32_t to = from + pick(length - from + 1);
        // Moves the end 1 to 3 places past the paragraph, for a length of 5 to 6, 7 or 8. Only the
        // kinds that use to are affected; insertions ignore it.
        if (pick(8) == 0) to = length + 1 + pick(3);
        // The mix includes an empty text and characters that take several bytes, where a byte
        // count and a character count differ.
        static const char* const texts[] = {"a", "Wörter ", "\U0001F600", "", "x y"};
        const std::string text = texts[pick(5)];
        model::RunProperties props;
        props.bold = pick(2) == 0;
        if (pick(2) == 0) props.italic = true;
        switch (pick(9)) {
        case 0:
            return InsertText{.block = target.id, .offset = from, .text = text};
        case 1:
            return InsertText{.block = target.id, .offset = from, .text = text, .props = props};
        case 2:
            return DeleteText{.block = target.id, .from = from, .to = to};
        case 3:
            return ReplaceText{.block = target.id, .from = from, .to = to, .text = text};
        case 4:
            return SetRunProps{.block = target.id, .from = from, .to = to, .patch = props};
        case 5:
            return ClearFormatting{
                .block = target.id, .from = from, .to = to, .paragraph = pick(2) == 0};
        case 6:
            return InsertField{
                .block = target.id, .offset = from, .field = model::field::Page{}, .cached = "7"};
        case 7:
            return LockFields{.blocks = std::nullopt, .locked = pick(2) == 0};
        default: {
            // Starting from the paragraph's own properties keeps the alignment the only change.
            model::ParagraphProperties aligned = target.props;
            aligned.alignment = model::ParagraphAlignment::right;
            return RestoreParagraphProps{.items = {{target.id, aligned}}};
        }
        }
    }

    std::mt19937_64 random_;
    fixtures::RandomTextCommands text_;
    fixtures::RandomBlockCommands blocks_;
    fixtures::RandomMarksCommands marks_;
};

TEST(RandomSequences, UndoingEveryStepGivesBackTheDocument) {
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        DocState state = fixtures::load(model::fixtures::random_document(seed));
        fixtures::expect_sequence_undoes(state, 40, RandomCommands(seed));
    }
}

TEST(RandomSequences, EachStepUndoesAndRedoes) {
    for (std::uint64_t seed = 100; seed < 108; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        DocState state = fixtures::load(model::fixtures::random_document(seed));
        RandomCommands next(seed);
        for (int step = 0; step < 15; ++step) {
            const WriteCommand command = next(state);
            const DocState before = state;
            // A refused command is skipped without putting the copy back, so the next step goes on
            // from the state as the refusal left it.
            if (!apply_command(state, command)) continue;
            // expect_undoable applies the command itself, so the effect of the trial has to be
            // taken away first.
            state = before;
            fixtures::expect_undoable(state, command);
        }
    }
}

} // namespace
} // namespace fennory::write
