/*
 * Applies commands to editing states and reports each broken promise as a GoogleTest failure. A
 * single step goes through apply, patch check, settled check, undo, comparison, redo and a second
 * comparison. Documents or whole states are copied before a step, so that the outcome can be
 * compared or the step taken back. The sequence and random helpers repeat steps over generated
 * commands and put the step or seed in the trace.
 */
#include "support/harness.hpp"

#include "engine/list_labels.hpp"
#include "support/fixtures.hpp"

#include <algorithm>
#include <fennory/core.hpp>
#include <fennory/json.hpp>
#include <fennory/model/anchors/anchor_repair.hpp>
#include <fennory/model/testing/random_document.hpp>
#include <fennory/model/upkeep/section_upkeep.hpp>
#include <string>
#include <unordered_map>

namespace fennory::write::fixtures {
namespace {

// Where two documents first differ, for the failure message.
std::string first_difference(const model::Document& a, const model::Document& b) {
    // Sizes are compared first so that one index is valid in both bodies below. An empty result
    // means that no difference was found; the block id counter is left out on purpose of the
    // comparison.
    if (a.body.size() != b.body.size())
        return "body has " + std::to_string(a.body.size()) + " blocks, not " +
               std::to_string(b.body.size());
    for (std::size_t i = 0; i < a.body.size(); ++i)
        if (a.body[i] != b.body[i])
            return "body block " + std::to_string(i) + " (id " +
                   std::to_string(model::block_id(a.body[i])) + ")";
    if (a.styles != b.styles) return "styles";
    if (a.numbering != b.numbering) return "numbering";
    if (a.page != b.page) return "page";
    if (a.sections != b.sections) return "sections";
    if (a.notes != b.notes) return "notes";
    if (a.comments != b.comments) return "comments";
    if (a.people != b.people) return "people";
    if (a.properties != b.properties) return "properties";
    if (a.settings != b.settings) return "settings";
    if (a.separators != b.separators) return "separators";
    // Media ids are not handed out again, so the stores' counters may
    // differ; their entries may not.
    const auto ids = core::sorted_media_ids(a.media);
    if (ids != core::sorted_media_ids(b.media)) return "media ids";
    // Both stores hold the same ids by now, so both lookups find an entry to dereference.
    for (const auto id : ids)
        if (*core::media_get(a.media, id) != *core::media_get(b.media, id))
            return "media " + std::to_string(id);
    return {};
}

// Each block a patch names is in the document, which the reply writes it
// from; a paragraph it relabels is named once, and not beside itself sent
// whole.
void expect_patch_shows(const DocState& state, const Patch& patch) {
    // Used for replaced and inserted blocks, which may be of any kind. Labels are looked up as
    // paragraphs instead, since nothing else carries one.
    const auto check = [&](std::uint64_t id) {
        if (!model::find_block(state.document, id))
            ADD_FAILURE() << "the patch sends block " << id << ", which the document lacks";
    };
    for (const std::uint64_t id : patch.replaced)
        check(id);
    for (const auto& entry : patch.inserted)
        check(entry.block);
    std::vector<std::uint64_t> named = sent_ids(patch);
    for (const std::uint64_t id : patch.labels)
        if (!model::find_paragraph(state.document, id))
            ADD_FAILURE() << "the patch relabels paragraph " << id << ", which the document lacks";
    // The list already includes the relabelled ids, so a paragraph that is both replaced and
    // relabelled occurs twice. Sorting puts equal ids side by side: 4, 9, 4 becomes 4, 4, 9 and
    // block 4 is reported. Only the first such id is named.
    std::ranges::sort(named);
    if (const auto twice = std::ranges::adjacent_find(named); twice != named.end())
        ADD_FAILURE() << "the patch names block " << *twice << " twice";
}

// The step left nothing for a repair of the marks or a relabelling of the
// lists to do: the cached labels are what a fresh count gives, and every
// comment and bookmark mark is paired.
void expect_settled(const DocState& state) {
    // Gathered in a map because the cached labels are one too, so the order of counting plays no
    // part.
    std::unordered_map<std::uint64_t, std::string> labels;
    for (auto& entry : model::compute_list_labels(state.document))
        labels.insert_or_assign(entry.blockId, std::move(entry.label));
    EXPECT_EQ(state.list_labels, labels) << "the cached list labels";
    // The lists are kept as a fresh count gives them, with the counters
    // after each member that the next step counts on from.
    DocState counted = state;
    label_lists(counted);
    EXPECT_EQ(state.list_members, counted.list_members) << "the members of the lists";
    EXPECT_EQ(state.list_of, counted.list_of) << "the list of each member";
    model::Document repaired = state.document;
    // The repair also works on a copy. Its report lists what it had to change, so an empty report
    // means that the marks were in order before.
    const auto repair = model::repair_anchors(repaired);
    EXPECT_TRUE(repair.comments.paragraphs.empty() && !repair.comments.previousComments &&
                repair.bookmarks.empty())
        << "marks left for a repair";
    // Whether the step skipped the section check or not, the sections
    // follow the section ends it left.
    EXPECT_TRUE(repaired.sections.empty() || !model::normalize_sections(repaired))
        << "sections left unsettled";
}

} // namespace

::testing::AssertionResult same_content(const model::Document& a, const model::Document& b) {
    // Returned as an assertion result so that EXPECT_TRUE prints the place of the difference, not
    // just "false".
    const std::string difference = first_difference(a, b);
    if (difference.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "documents differ in " << difference;
}

std::optional<Applied> expect_undoable(DocState& state, const WriteCommand& command) {
    // Only the document is kept for the comparisons after undo and redo. The cached labels and
    // lists are checked against a fresh count after each step instead.
    const model::Document before = state.document;
    auto applied = apply_command(state, command);
    if (!applied) {
        ADD_FAILURE() << "command refused: " << applied.error().text();
        return std::nullopt;
    }
    expect_patch_shows(state, applied->patch);
    expect_settled(state);
    const model::Document after = state.document;

    // Must run before the inverse is applied: the inverse fits the state as it is now, and the
    // check works on copies, so the state is unchanged for the real undo.
    expect_consuming_agrees(state, applied->inverse);
    auto undone = apply_command(state, applied->inverse);
    if (!undone) {
        ADD_FAILURE() << "inverse refused: " << undone.error().text();
        // The step itself did apply, so its patch and inverse still go back to the caller even
        // though the undo failed.
        return std::move(*applied);
    }
    EXPECT_TRUE(same_content(state.document, before)) << "after undo";
    expect_patch_shows(state, undone->patch);
    expect_settled(state);

    // From here the undo is treated like any other step: its own inverse is the redo, and must
    // lead to the document saved as "after".
    expect_consuming_agrees(state, undone->inverse);
    auto redone = apply_command(state, undone->inverse);
    if (!redone) {
        ADD_FAILURE() << "inverse of the inverse refused: " << redone.error().text();
        return std::move(*applied);
    }
    EXPECT_TRUE(same_content(state.document, after)) << "after redo";
    expect_settled(state);
    return std::move(*applied);
}

void expect_refused(DocState& state, const WriteCommand& command, std::string_view text) {
    const DocState before = state;
    auto applied = apply_command(state, command);
    if (applied) {
        ADD_FAILURE() << "command applied; expected: " << text;
        // There is no error text to compare once the command has applied.
        return;
    }
    EXPECT_EQ(applied.error().text(), text);
    EXPECT_TRUE(same_content(state.document, before.document)) << "after the refusal";
    // Checked separately because same_content ignores the counter: a refused command must not use
    // up block ids.
    EXPECT_EQ(state.document.nextBlockId, before.document.nextBlockId);
    EXPECT_EQ(state.list_labels, before.list_labels);
}

void expect_consuming_agrees(const DocState& state, const WriteCommand& command) {
    // Each way of applying gets its own copy, so both start from the same state. The command is
    // copied as well, because apply_consuming may take it apart.
    DocState general_state = state;
    const auto general = apply_command(general_state, command);
    DocState consumed_state = state;
    WriteCommand spent = command;
    const auto consumed = apply_consuming(consumed_state, spent);
    // Ends the function when only one of the two succeeded. Past this line, testing one result is
    // enough to know that both hold a value or both hold an error.
    ASSERT_EQ(consumed.has_value(), general.has_value());
    if (!consumed) {
        EXPECT_EQ(consumed.error().text(), general.error().text());
        EXPECT_EQ(spent, command) << "a refused command is left as it was";
        EXPECT_TRUE(same_content(consumed_state.document, state.document)) << "after the refusal";
        return;
    }
    EXPECT_EQ(consumed->patch, general->patch);
    EXPECT_EQ(consumed->inverse, general->inverse);
    EXPECT_TRUE(same_content(consumed_state.document, general_state.document));
    EXPECT_EQ(consumed_state.list_labels, general_state.list_labels);
    EXPECT_EQ(consumed_state.anchors_repaired, general_state.anchors_repaired);
}

void expect_json_round_trip(const WriteCommand& command) {
    std::string text;
    write_write_command(text, command);
    auto parsed = json::parse_buffered(text);
    // The fatal assertions here stop the check before a failed result is dereferenced; they can be
    // used because the function returns void.
    ASSERT_TRUE(parsed) << parsed.error().text() << " in " << text;
    auto decoded = decode_write_command(parsed->root());
    ASSERT_TRUE(decoded) << decoded.error().text() << " in " << text;
    EXPECT_EQ(*decoded, command) << text;
}

void expect_sequence_undoes(DocState& state, std::size_t steps,
                            const std::function<WriteCommand(DocState&)>& next) {
    const model::Document start = state.document;
    std::vector<WriteCommand> inverses;
    for (std::size_t i = 0; i < steps; ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        const WriteCommand command = next(state);
        // Copied after the command is made, since the generator gets the state by mutable
        // reference. The comparison then covers the command alone.
        const DocState before = state;
        auto applied = apply_command(state, command);
        if (applied) {
            // Refused commands leave no inverse, so the list can be shorter than the number of
            // steps.
            inverses.push_back(std::move(applied->inverse));
        } else {
            EXPECT_TRUE(same_content(state.document, before.document))
                << "after the refusal " << applied.error().text();
        }
    }
    const model::Document end = state.document;
    std::vector<WriteCommand> redos;
    // Both vectors serve as stacks, as each inverse fits only the state right after its own step.
    // After steps A and B, B is undone first, then A; the redo of A is then on top and is applied
    // first.
    while (!inverses.empty()) {
        auto undone = apply_command(state, inverses.back());
        ASSERT_TRUE(undone) << "undo of step " << inverses.size() - 1
                            << " refused: " << undone.error().text();
        redos.push_back(std::move(undone->inverse));
        inverses.pop_back();
    }
    EXPECT_TRUE(same_content(state.document, start)) << "after undoing every step";
    while (!redos.empty()) {
        auto redone = apply_command(state, redos.back());
        // Redone steps move back onto the first stack, so its size is the index of the step being
        // redone, counted over the applied ones.
        ASSERT_TRUE(redone) << "redo of step " << inverses.size()
                            << " refused: " << redone.error().text();
        inverses.push_back(std::move(redone->inverse));
        redos.pop_back();
    }
    EXPECT_TRUE(same_content(state.document, end)) << "after redoing every step";
}

void expect_steps_undoable(DocState& state, std::size_t steps,
                           const std::function<WriteCommand(DocState&)>& next) {
    for (std::size_t i = 0; i < steps; ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        const WriteCommand command = next(state);
        const DocState before = state;
        // A trial run: a refused command is skipped. One that applies is taken back by restoring
        // the copy, then applied again by expect_undoable, which leaves the state at the result
        // for the next round.
        if (!apply_command(state, command)) continue;
        state = before;
        expect_undoable(state, command);
        // HasFailure looks at the whole running test, so a failure recorded before this call also
        // ends the loop after the first applied step.
        if (::testing::Test::HasFailure()) return;
    }
}

void expect_random_sequences_undo(const CommandSource& commands) {
    // The seed picks both the document and the commands, so the seed in the trace is enough to
    // repeat a failure. Sixteen documents get 30 steps each here; the loop below gives eight
    // others, seeds 200 to 207, 15 steps each under the stricter check of single steps.
    for (std::uint64_t seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE("sequence of seed " + std::to_string(seed));
        DocState state = load(model::fixtures::random_document(seed));
        expect_sequence_undoes(state, 30, commands(seed));
    }
    for (std::uint64_t seed = 200; seed < 208; ++seed) {
        SCOPED_TRACE("steps of seed " + std::to_string(seed));
        DocState state = load(model::fixtures::random_document(seed));
        expect_steps_undoable(state, 15, commands(seed));
        if (::testing::Test::HasFailure()) return;
    }
}

// Duplicates are kept, since expect_patch_shows relies on them to find a block that is named
// twice.
std::vector<std::uint64_t> sent_ids(const Patch& patch) {
    std::vector<std::uint64_t> ids;
    ids.insert(ids.end(), patch.replaced.begin(), patch.replaced.end());
    for (const auto& entry : patch.inserted)
        ids.push_back(entry.block);
    ids.insert(ids.end(), patch.labels.begin(), patch.labels.end());
    return ids;
}

} // namespace fennory::write::fixtures
