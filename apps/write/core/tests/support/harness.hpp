#pragma once

// The undo contract every engine and handler test checks, one helper per
// kind of check:
//
//   expect_undoable(state, command)  applies the command and requires that
//       the patch shows the document as it now is, that applying the
//       inverse gives back the document as it was, and that the inverse of
//       the inverse gives the result again. `state` is left holding the
//       result; the step's patch and inverse come back for the case's own
//       checks (none, after a test failure, when the command failed).
//   expect_refused(state, command, text)  requires the failure with that
//       error text and a state equal to the one before.
//   expect_consuming_agrees(state, command)  the session's way of applying
//       an undo or redo entry gives what apply_command gives.
//   same_content(a, b)  documents equal in every member except the id
//       counters of blocks and media, which never go back.
//   expect_json_round_trip(command)  the command written as JSON reads
//       back equal.
//
// Tests name their case with SCOPED_TRACE so that a failure says which.

#include "fennory/write/engine.hpp"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string_view>
#include <vector>

namespace fennory::write::fixtures {

::testing::AssertionResult same_content(const model::Document& a, const model::Document& b);

std::optional<Applied> expect_undoable(DocState& state, const WriteCommand& command);

void expect_refused(DocState& state, const WriteCommand& command, std::string_view text);

// apply_consuming on a copy of `state` does what apply_command does on
// another: the same error, patch, inverse and result, and a command it
// refuses is left as it was. expect_undoable checks every inverse, and the
// inverse of each inverse, this way.
void expect_consuming_agrees(const DocState& state, const WriteCommand& command);

void expect_json_round_trip(const WriteCommand& command);

// Applies `steps` commands, each made by `next` from the state as it is
// then (a refused one must leave the state equal), then undoes every
// applied one, last first, and requires the document it started from;
// then redoes them all, first first, and requires the document it reached.
void expect_sequence_undoes(DocState& state, std::size_t steps,
                            const std::function<WriteCommand(DocState&)>& next);

// Makes `steps` commands with `next`, each from the state as it is then,
// and holds every one that applies to expect_undoable; stops at the first
// failure.
void expect_steps_undoable(DocState& state, std::size_t steps,
                           const std::function<WriteCommand(DocState&)>& next);

// A generator of random commands for one seed.
using CommandSource = std::function<std::function<WriteCommand(DocState&)>(std::uint64_t seed)>;

// The two random properties every family of commands must keep, each over
// several seeded random documents: a whole sequence undone gives back the
// document (expect_sequence_undoes), and every single step is undoable
// (expect_steps_undoable), the state moving on to each result.
void expect_random_sequences_undo(const CommandSource& commands);

// The ids of the blocks a patch names, in order: replaced, inserted, then
// relabelled.
std::vector<std::uint64_t> sent_ids(const Patch& patch);

} // namespace fennory::write::fixtures
