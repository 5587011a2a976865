#pragma once

// What a command may touch, copied before it runs and put back when it
// fails, so that no partial change survives a refused command. The copy is
// as narrow as the command allows: the paragraphs of a text command, the
// top-level blocks and the order of the body for a split or join, one
// document-wide part for its restore. Kinds without a narrower scope copy
// every story and part (media only for the commands that change media).
// Each kind's scope is among its traits, beside its member table.
//
// The same copy serves the section check after a command: its sections and
// page are the "restoreSections" that undoes a change normalising makes.

#include "fennory/write/doc_state.hpp"
#include "fennory/write/write_command.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace fennory::write {

struct Snapshot {
    std::uint64_t next_block_id = 0;
    std::vector<model::Paragraph> paragraphs;
    // Top-level blocks of the body, copied whole.
    std::vector<model::Block> top_blocks;
    // The ids of the body's top-level blocks, when the command may insert
    // or remove some of them (only the copied blocks may change).
    std::optional<std::vector<std::uint64_t>> body_order;
    std::optional<std::vector<model::Block>> body;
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
    // Whether the sections must be normalised after the command: false
    // only for text commands outside header and footer stories.
    bool check_sections = true;
};

Snapshot take_snapshot(DocState& state, const WriteCommand& command);
void restore_snapshot(DocState& state, Snapshot& snapshot);

// Whether a node lies in a header or footer story (text boxes included).
bool in_header_footer_story(DocState& state, std::uint64_t id);

} // namespace fennory::write
