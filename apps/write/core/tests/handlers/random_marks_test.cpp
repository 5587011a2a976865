/*
 * Runs seeded random sequences of mark commands and expects undoing each one to give back the
 * document.
 */
#include "support/harness.hpp"
#include "support/random_marks_commands.hpp"

#include <gtest/gtest.h>

namespace fennory::write {
namespace {

TEST(RandomMarksSequences, UndoingGivesBackTheDocument) {
    fixtures::expect_random_sequences_undo(
        [](std::uint64_t seed) { return fixtures::RandomMarksCommands(seed); });
}

} // namespace
} // namespace fennory::write
