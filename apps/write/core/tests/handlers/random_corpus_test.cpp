// Seeded random commands of every generator family on the real documents
// of the corpus, opened as the editor opens them: their tables, lists,
// fields, notes, comments and styles meet the handlers as written by other
// programs, which random documents do not reach.

#include "fennory/write/documents.hpp"
#include "support/harness.hpp"
#include "support/random_block_commands.hpp"
#include "support/random_marks_commands.hpp"
#include "support/random_text_commands.hpp"

#include <cstdint>
#include <fennory/testing/corpus.hpp>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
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

} // namespace
} // namespace fennory::write
