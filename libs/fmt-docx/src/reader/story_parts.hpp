#pragma once

// The story parts beside the main document as the package reader fills
// them in: footnotes and endnotes with their separators, comments with their
// threads, and the people of comments. Headers and footers are read by the
// package reader, which follows the sections' references to them.

#include "reader/read_context.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace fennory::docx {

struct CollectedNote {
    // As written; settled by drop_orphan_note_references.
    std::int64_t id = 0;
    model::NoteKind kind = model::NoteKind::foot;
    model::BlockList blocks;
};

struct SeparatorEntry {
    model::NoteKind kind = model::NoteKind::foot;
    bool continuation = false;
    std::string text;
};

struct NotesRead {
    std::vector<CollectedNote> notes;
    std::vector<SeparatorEntry> separators;
};

// The id attribute, trimmed, as a signed 32-bit decimal.
std::optional<std::int32_t> read_id_attr(const ooxml::XmlElement& element);
std::vector<std::int32_t> collect_note_ids(std::span<const ooxml::XmlNode> children,
                                           std::string_view name);

void read_notes_part(ReadContext& context, const ooxml::XmlElement& root, model::NoteKind kind,
                     NotesRead& notes);
void apply_note_separators(model::Document& document, const NotesRead& notes);
// Gives every note a usable id, stores the notes in the document and points
// each reference at its note; references without a note are removed.
void drop_orphan_note_references(model::Document& document, std::vector<CollectedNote> notes,
                                 ImportWarnings& warnings);

// `para_ids` maps the upper-cased w14:paraId of each comment's last
// paragraph to the comment's id.
void read_comments_part(ReadContext& context, const ooxml::XmlElement& root,
                        std::unordered_map<std::string, std::uint32_t>& para_ids);
void apply_comments_extended(model::Document& document, const ooxml::XmlElement& root,
                             const std::unordered_map<std::string, std::uint32_t>& para_ids);
std::vector<std::uint32_t> resolved_thread_roots(const std::vector<model::Comment>& comments,
                                                 const model::Document& document);
// A thread is resolved as a whole when any of its comments was marked done.
void resolve_comment_threads(model::Document& document);

std::optional<model::Person> read_person(const ooxml::XmlElement& element);
std::vector<model::Person> collect_people(std::span<const ooxml::XmlNode> children);

} // namespace fennory::docx
