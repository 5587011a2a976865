#pragma once

// What a command may touch, copied before it runs and put back when it
// fails, so that no partial change survives a refused command. The copy is
// as narrow as the command allows: the paragraphs of a text command, the
// top-level blocks a split, join or block command touches, one
// document-wide part for its restore. Kinds without a narrower scope copy
// every story and part (media only for the commands that change media).
// Each kind's scope is among its traits, beside its member table.
//
// A command that puts blocks into the body or takes them out reports each
// move in its change set; a failed one is put back from those reports and
// the places of the copied blocks, so the body's order is never copied.
//
// The same copy serves the section check after a command: its sections and
// page are the "restoreSections" that undoes a change normalising makes.

#include "decode/kind_traits.hpp"
#include "engine/change_set.hpp"
#include "fennory/write/doc_state.hpp"
#include "fennory/write/write_command.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace fennory::write {

struct Snapshot {
    struct TopBlock {
        // Where it stood in the body.
        std::size_t place = 0;
        model::Block block;
    };

    std::uint64_t next_block_id = 0;
    std::vector<model::Paragraph> paragraphs;
    // Top-level blocks of the body, copied whole.
    std::vector<TopBlock> top_blocks;
    // Whether the command may insert top-level blocks into the body or
    // remove some (only copied ones).
    bool body_list = false;
    std::optional<model::BlockList> body;
    std::optional<model::StyleSheet> styles;
    std::optional<model::Numbering> numbering;
    // The sections and the page summary, together.
    std::optional<std::vector<model::Section>> sections;
    std::optional<model::PageSetup> page;
    std::optional<std::vector<model::Note>> notes;
    std::optional<std::vector<model::Comment>> comments;
    std::optional<std::vector<model::Person>> people;
    std::optional<model::CoreProperties> properties;
    std::optional<model::DocumentSettings> settings;
    std::optional<model::NoteSeparators> separators;
    std::optional<model::MediaStore> media;
    // The document-wide parts the command may change whole: all of them
    // for a command copying everything.
    Part parts = Part::none;
    // Whether the sections must be normalised after the command: false for
    // text commands outside header and footer stories and for block
    // commands that move no section end.
    bool check_sections = true;
};

Snapshot take_snapshot(DocState& state, const WriteCommand& command);
// Puts back what the failed command may have changed; `changes` is what it
// recorded before it failed.
void restore_snapshot(DocState& state, Snapshot& snapshot, const ChangeSet& changes);

// Whether a node lies in a header or footer story (text boxes included).
bool in_header_footer_story(DocState& state, std::uint64_t id);

} // namespace fennory::write
