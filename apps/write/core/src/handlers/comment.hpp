#pragma once

// Comments and their threads, and the restore commands that put whole
// paragraphs back, which the comment, bookmark, link and style handlers
// share.
//
// Rules of this area:
// - A thread is a root comment, anchored by a start and an end mark in
//   paragraphs of one story, with its direct replies, which carry no marks
//   and follow the root's thread in the list. A reply to a reply joins the
//   root's thread.
// - Comments live in the body, the notes and the header and footer
//   stories; never inside a comment's own content or a text box.
// - Every command that changes the list is undone by a whole copy of it;
//   the marks it moved by restoreInlines of whole paragraphs. A command that
//   may add comment styles ends its inverse with restoreStyles when it did,
//   and puts the old sheet back itself when it fails, so a refused command
//   leaves no style behind.

#include "handlers/handler.hpp"

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

namespace fennory::write {

// Where a comment point lies: the story's position in story order and the
// paragraph's position among that story's paragraphs (cells included).
struct CommentAnchor {
    std::uint64_t story = 0;
    std::uint64_t paragraph = 0;

    auto operator<=>(const CommentAnchor&) const = default;
};

// Unknown block, "block {} is not a paragraph", or "comments can be added
// to the body, notes, headers and footers" for a paragraph of a comment or
// a text box.
[[nodiscard]] std::expected<CommentAnchor, EngineError> check_comment_anchor(DocState& state,
                                                                             std::uint64_t id);

// The content of a comment from the page's blocks: paragraphs only
// ("comment content holds paragraphs only"), "CommentText" for those
// without a style, runs merged; one empty paragraph for none. Adds the
// "Mention" style when a run mentions someone.
[[nodiscard]] std::expected<model::BlockList, EngineError>
build_comment_content(DocState& state, std::span<const NewBlock> blocks, ChangeSet& changes);

// Removes the marks of the comments from the inlines; other inlines stay.
void remove_comment_marks(std::vector<model::Inline>& inlines,
                          const std::unordered_set<std::uint32_t>& ids);

// restoreInlines and restoreParagraphProps that put the paragraph back as
// it is now.
[[nodiscard]] std::expected<std::array<WriteCommand, 2>, EngineError>
paragraph_restore_commands(DocState& state, std::uint64_t id);

// After a change: a compound of one restoreInlines per saved paragraph,
// over its whole current length, each paragraph marked changed.
[[nodiscard]] HandlerResult restore_inlines_commands(DocState& state, std::span<SavedInlines> saved,
                                                     ChangeSet& changes);

// A new root comment from the text (author and initials from the command,
// else the editing user, else the document's author, else "Author").
model::Comment new_comment(DocState& state, const std::string& text,
                           const std::optional<std::string>& author,
                           const std::optional<std::string>& initials,
                           const std::optional<std::string>& date);

// "unknown comment {}" when there is no such comment.
[[nodiscard]] std::expected<const model::Comment*, EngineError>
require_comment(const model::Document& document, std::uint32_t id);

// From the end: the last comment that is the root or answers it.
std::optional<std::size_t> last_in_comment_thread(std::span<const model::Comment> comments,
                                                  std::uint32_t root);

// The style, else "CommentText" when the sheet has it, else none.
std::optional<std::string> comment_style_or_default(const std::optional<std::string>& style,
                                                    const model::StyleSheet& sheet);

// Removes the threads of the root ids with their marks in every story.
[[nodiscard]] HandlerResult delete_comments(DocState& state, std::span<const std::uint32_t> roots,
                                            ChangeSet& changes);

HandlerResult add_comment(DocState& state, const AddComment& command, ChangeSet& changes);
HandlerResult reply_comment(DocState& state, const ReplyComment& command, ChangeSet& changes);
HandlerResult edit_comment(DocState& state, const EditComment& command, ChangeSet& changes);
HandlerResult delete_comment(DocState& state, const DeleteComment& command, ChangeSet& changes);
HandlerResult delete_all_comments(DocState& state, const DeleteAllComments& command,
                                  ChangeSet& changes);
// resolveComment and reopenComment: the whole thread takes the state.
HandlerResult set_comment_resolved(DocState& state, std::uint32_t id, bool resolved,
                                   ChangeSet& changes);

} // namespace fennory::write
