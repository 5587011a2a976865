// Seeded random commands of every generator family on the real documents
// of the corpus, opened as the editor opens them: their tables, lists,
// fields, notes, comments and styles meet the handlers as written by other
// programs, which random documents do not reach.

#include "fennory/write/documents.hpp"
#include "primitives/text_primitives.hpp"
#include "support/fixtures.hpp"
#include "support/harness.hpp"
#include "support/random_block_commands.hpp"
#include "support/random_marks_commands.hpp"
#include "support/random_text_commands.hpp"

#include <algorithm>
#include <cstdint>
#include <fennory/model/anchors/anchor_repair.hpp>
#include <fennory/model/testing/random_document.hpp>
#include <fennory/testing/corpus.hpp>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace fennory::write {
namespace {

struct Opened {
    std::string name;
    DocState state;
};

// Every corpus document, opened once for the suite.
const std::vector<Opened>& corpus() {
    static const std::vector<Opened> opened = [] {
        std::vector<Opened> all;
        for (const auto& path : testing::corpus_documents()) {
            std::ifstream in(path, std::ios::binary);
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                                  std::istreambuf_iterator<char>()};
            auto document = open_docx(bytes, path.filename().string());
            if (!document) {
                ADD_FAILURE() << path.filename() << " does not open: " << document.error().text();
                continue;
            }
            all.push_back({path.filename().string(), std::move(document->state)});
        }
        return all;
    }();
    return opened;
}

struct Family {
    const char* name;
    fixtures::CommandSource commands;
};

const Family families[] = {
    {"blocks", [](std::uint64_t seed) { return fixtures::RandomBlockCommands(seed); }},
    {"text", [](std::uint64_t seed) { return fixtures::RandomTextCommands(seed); }},
    {"marks", [](std::uint64_t seed) { return fixtures::RandomMarksCommands(seed); }},
};

// Bounded so that the sanitizer build still goes through all documents.
constexpr std::size_t sequence_steps = 60;
constexpr std::size_t single_steps = 12;

// Runs `check` for every document and family with a seed of their own,
// stopping at the first document that fails so one fault is not reported
// a hundred times.
template <class Check>
void for_each_document(Check check) {
    if (corpus().empty()) GTEST_SKIP() << "no corpus at " << testing::corpus_dir();
    std::uint64_t seed = 1;
    for (const Opened& document : corpus())
        for (const Family& family : families) {
            SCOPED_TRACE(document.name + ", " + family.name + " commands, seed " +
                         std::to_string(seed));
            DocState state = document.state;
            check(state, family.commands(seed++));
            if (::testing::Test::HasFailure()) return;
        }
}

TEST(RandomCorpusSequences, UndoingGivesBackTheDocumentAndRedoTheResult) {
    for_each_document([](DocState& state, const std::function<WriteCommand(DocState&)>& next) {
        fixtures::expect_sequence_undoes(state, sequence_steps, next);
    });
}

TEST(RandomCorpusSteps, EveryStepIsUndoable) {
    for_each_document([](DocState& state, const std::function<WriteCommand(DocState&)>& next) {
        fixtures::expect_steps_undoable(state, single_steps, next);
    });
}

// Typing and deleting, most often in paragraphs that hold comment or
// bookmark marks and now and then across them, mixed with the commands
// that add, move and remove marks.
class EditsNearMarks {
public:
    explicit EditsNearMarks(std::uint64_t seed) : random_(seed), marks_(seed) {}

    WriteCommand operator()(DocState& state) {
        if (pick(4) == 0) return marks_(state);
        std::vector<const model::Paragraph*> paragraphs;
        std::vector<const model::Paragraph*> marked;
        for (const model::Paragraph& paragraph : model::paragraphs_in(state.document.body)) {
            paragraphs.push_back(&paragraph);
            if (std::ranges::any_of(paragraph.inlines, is_anchor_mark))
                marked.push_back(&paragraph);
        }
        const auto& pool = marked.empty() || pick(4) == 0 ? paragraphs : marked;
        const model::Paragraph& target = *pool[pick(static_cast<std::uint32_t>(pool.size()))];
        const auto length = static_cast<std::uint32_t>(model::paragraph_length(target));
        const std::uint32_t from = pick(length + 1);
        switch (pick(3)) {
        case 0:
            return InsertText{.block = target.id, .offset = from, .text = "k"};
        case 1:
            return DeleteText{.block = target.id, .from = from, .to = std::min(from + 1, length)};
        default:
            return DeleteText{
                .block = target.id, .from = from, .to = from + pick(length - from + 1)};
        }
    }

private:
    std::uint32_t pick(std::uint32_t n) {
        return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(random_);
    }

    std::mt19937_64 random_;
    fixtures::RandomMarksCommands marks_;
};

// A step that leaves the marks alone skips the whole-document anchor
// repair; the twin is made to run it every time and must end up with the
// same document, patch and inverse, step after step and after undoing.
void expect_skipped_repairs_change_nothing(DocState state, std::uint64_t seed) {
    DocState twin = state;
    EditsNearMarks next(seed);
    for (std::size_t step = 0; step < sequence_steps; ++step) {
        const WriteCommand command = next(state);
        twin.anchors_repaired = false;
        auto applied = apply_command(state, command);
        auto whole = apply_command(twin, command);
        ASSERT_EQ(applied.has_value(), whole.has_value()) << "step " << step;
        if (!applied) continue;
        ASSERT_EQ(applied->patch, whole->patch) << "step " << step;
        ASSERT_EQ(applied->inverse, whole->inverse) << "step " << step;
        ASSERT_EQ(state.document, twin.document) << "step " << step;
        if (step % 3 != 0) continue;
        twin.anchors_repaired = false;
        auto undone = apply_command(state, applied->inverse);
        auto undone_whole = apply_command(twin, whole->inverse);
        ASSERT_TRUE(undone && undone_whole) << "undo of step " << step;
        ASSERT_EQ(undone->patch, undone_whole->patch) << "undo of step " << step;
        ASSERT_EQ(state.document, twin.document) << "undo of step " << step;
    }
}

TEST(RandomCorpusSequences, SkippingTheAnchorRepairChangesNothing) {
    std::uint64_t seed = 1;
    for (; seed <= 12; ++seed) {
        SCOPED_TRACE("random document " + std::to_string(seed));
        expect_skipped_repairs_change_nothing(
            fixtures::load(model::fixtures::random_document(seed)), seed);
        if (::testing::Test::HasFailure()) return;
    }
    for (const Opened& document : corpus()) {
        SCOPED_TRACE(document.name + ", seed " + std::to_string(seed));
        expect_skipped_repairs_change_nothing(document.state, seed++);
        if (::testing::Test::HasFailure()) return;
    }
}

// An opened document starts as repaired, so its first edit skips the whole
// repair; that holds only if repairing it again changes nothing.
TEST(RandomCorpusSequences, OpenedDocumentsNeedNoAnchorRepair) {
    const auto expect_repaired = [](const DocState& state) {
        EXPECT_TRUE(state.anchors_repaired);
        model::Document again = state.document;
        const model::AnchorRepair repair = model::repair_anchors(again);
        EXPECT_TRUE(repair.comments.paragraphs.empty());
        EXPECT_FALSE(repair.comments.previousComments.has_value());
        EXPECT_TRUE(repair.bookmarks.empty());
        EXPECT_EQ(again, state.document);
    };
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("random document " + std::to_string(seed));
        expect_repaired(fixtures::load(model::fixtures::random_document(seed)));
    }
    for (const Opened& document : corpus()) {
        SCOPED_TRACE(document.name);
        expect_repaired(document.state);
    }
}

} // namespace
} // namespace fennory::write
