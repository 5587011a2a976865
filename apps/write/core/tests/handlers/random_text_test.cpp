/*
 * Hands the shared random-sequence check a factory that builds a text command generator from the
 * seed it is given.
 */
#include "support/harness.hpp"
#include "support/random_text_commands.hpp"

#include <gtest/gtest.h>

namespace fennory::write {
namespace {

TEST(RandomTextSequences, UndoingGivesBackTheDocument) {
    fixtures::expect_random_sequences_undo(
        [](std::uint64_t seed) { return fixtures::RandomTextCommands(seed); });
}

} // namespace
} // namespace fennory::write
