/*
 * Feeds random block commands to the shared undo checks, with a new generator for each seed, and
 * then runs 60 steps on the rich document.
 */
#include "support/fixtures.hpp"
#include "support/harness.hpp"
#include "support/random_block_commands.hpp"

#include <gtest/gtest.h>

namespace fennory::write {
namespace {

TEST(RandomBlockSequences, UndoingGivesBackTheDocument) {
    fixtures::expect_random_sequences_undo(
        [](std::uint64_t seed) { return fixtures::RandomBlockCommands(seed); });
    DocState rich = fixtures::load(fixtures::rich_document());
    fixtures::expect_sequence_undoes(rich, 60, fixtures::RandomBlockCommands(99));
}

} // namespace
} // namespace fennory::write
