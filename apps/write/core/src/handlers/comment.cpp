/*
 * Adds, answers, edits, resolves and deletes comments, whose text lives in the document's comment
 * list while start and end marks among paragraph inlines show what they refer to. Commands check
 * first, then copy the comment list, and the style sheet where new content may add styles, and
 * return those copies as the undo. Threads are one level deep: a reply points at the root comment,
 * and the marks placed here belong to roots only. Content comes either from plain text or from
 * given blocks, which replace the text's paragraphs.
 */
#include "handlers/comment.hpp"

#include "handlers/style.hpp"
#include "primitives/block_tree.hpp"
#include "primitives/initials.hpp"
#include "primitives/inline_range.hpp"
#include "primitives/text_primitives.hpp"

#include <algorithm>
#include <fennory/text/white_space.hpp>
#include <iterator>
#include <string>
#include <utility>

namespace fennory::write {
namespace {

using model::Block;
using model::Comment;
using model::Inline;
using model::Paragraph;

constexpr std::string_view comment_text_style = "CommentText";

bool is_blank(std::string_view text) {
    return text::trim_white_space(text).empty();
}

// Empty when the sheet lacks the style, so that callers leave a paragraph unstyled rather than
// name a style that does not exist. The view refers to the constant and outlives changes to the
// sheet.
std::optional<std::string_view> comment_text_if_defined(const model::StyleSheet& sheet) {
    if (model::find_style(sheet, comment_text_style)) return comment_text_style;
    return std::nullopt;
}

// The character style of mentions, added once a comment mentions someone.
void ensure_mention_style(model::StyleSheet& sheet) {
    // A style of that id already in the sheet is kept with its own look.
    if (model::find_style(sheet, "Mention")) return;
    model::Style mention = model::new_style("Mention", "Mention", model::StyleKind::character);
    if (const model::Style* base = model::default_style_of_kind(sheet, model::StyleKind::character))
        mention.basedOn = base->id;
    mention.run.color = core::Rgb{.red = 0x2B, .green = 0x57, .blue = 0x9A};
    model::put_style(sheet, std::move(mention));
}

// Looks only at runs directly in paragraphs, which is enough because build_comment_content lets no
// other block through.
bool mentions_someone(const model::BlockList& content) {
    for (const Block& block : content)
        if (const auto* paragraph = std::get_if<Paragraph>(&block))
            for (const Inline& item : paragraph->inlines)
                if (const auto* run = std::get_if<model::Run>(&item);
                    run && model::run_mention_link(*run))
                    return true;
    return false;
}

// The range spans the paragraph's length at the time of the call, while the inlines are the ones
// to bring back. After an edit it must therefore be called with the changed paragraph and the
// inlines saved before.
RestoreInlines restore_whole(const Paragraph& paragraph, std::vector<Inline> old) {
    return RestoreInlines{
        .block = paragraph.id,
        .from = 0,
        .to = cap_offset(model::paragraph_length(paragraph)),
        .inlines = std::move(old),
    };
}

// The content given by the command, else the text's paragraphs already in
// the comment. A failure puts the style sheet back as it was.
std::expected<void, EngineError> take_content(DocState& state, Comment& comment,
                                              const std::optional<std::vector<NewBlock>>& content,
                                              model::StyleSheet& styles_before,
                                              ChangeSet& changes) {
    // No content keeps the paragraphs already there. An empty list is not the same: it goes on to
    // build_comment_content, which makes one empty paragraph of it.
    if (!content) return {};
    auto built = build_comment_content(state, *content, changes);
    if (!built) {
        // This empties the caller's saved sheet, so after a failure the caller must return without
        // using it again.
        state.document.styles = std::move(styles_before);
        return std::unexpected(std::move(built.error()));
    }
    comment.content = std::move(*built);
    return {};
}

} // namespace

// Gives the place as the index of the story and of the paragraph within it, so that add_comment
// can tell whether two points share a story and which comes first.
std::expected<CommentAnchor, EngineError> check_comment_anchor(DocState& state, std::uint64_t id) {
    const Block* block = find_block(state, id);
    if (!block) return std::unexpected(unknown_block(id));
    if (!std::holds_alternative<Paragraph>(*block)) return std::unexpected(not_a_paragraph(id));
    const model::Document& document = state.document;
    const auto stories = model::stories(document);
    // Comments are stories too, one for each, and this relies on them coming last. With 5 stories
    // and 2 comments, only stories 0 to 2 are searched, so a paragraph inside a comment ends at
    // the error below.
    const std::uint64_t searched =
        static_cast<std::uint64_t>(std::ranges::distance(stories.begin(), stories.end())) -
        document.comments.size();
    std::uint64_t story = 0;
    for (auto it = stories.begin(); it != stories.end() && story < searched; ++it, ++story) {
        std::uint64_t ordinal = 0;
        for (const Paragraph& paragraph : model::paragraphs_in(*it)) {
            if (paragraph.id == id) return CommentAnchor{.story = story, .paragraph = ordinal};
            ++ordinal;
        }
    }
    return std::unexpected(
        invalid_command("comments can be added to the body, notes, headers and footers"));
}

// Builds the blocks in order and stops at the first that fails. Styles may have changed by then;
// restoring them is left to the caller, as take_content does.
std::expected<model::BlockList, EngineError>
build_comment_content(DocState& state, std::span<const NewBlock> blocks, ChangeSet& changes) {
    model::Document& document = state.document;
    IdAllocator ids = new_id_allocator(state, changes, {});
    const std::optional<std::string_view> style = comment_text_if_defined(document.styles);
    model::BlockList content;
    content.reserve(blocks.size());
    for (const NewBlock& block : blocks) {
        if (!std::holds_alternative<NewParagraph>(block))
            return std::unexpected(invalid_command("comment content holds paragraphs only"));
        auto built = build_block(ids, document, changes, block);
        if (!built) return std::unexpected(std::move(built.error()));
        auto& paragraph = std::get<Paragraph>(*built);
        // Only a paragraph that names no style gets the default one; a style given by the command
        // stays.
        if (!paragraph.props.style && style) paragraph.props.style = std::string(*style);
        model::normalize_runs(paragraph.inlines);
        content.push_back(std::move(*built));
    }
    // A comment always gets at least one paragraph, even from an empty list.
    if (content.empty()) {
        auto id = take_fresh_id(document);
        if (!id) return std::unexpected(std::move(id.error()));
        content.push_back(
            Paragraph{.id = *id, .props = {}, .inlines = {}, .listLabel = std::nullopt});
    }
    // Comes after the loop, so a refused command never gets as far as adding this style.
    if (mentions_someone(content)) ensure_mention_style(document.styles);
    return content;
}

// Takes out start and end marks alike; the other inlines keep their order.
void remove_comment_marks(std::vector<Inline>& inlines,
                          const std::unordered_set<std::uint32_t>& ids) {
    std::erase_if(inlines, [&](const Inline& item) {
        if (const auto* start = std::get_if<model::CommentStart>(&item))
            return ids.contains(start->id);
        if (const auto* end = std::get_if<model::CommentEnd>(&item)) return ids.contains(end->id);
        return false;
    });
}

// Copies the inlines and properties as they are now, so it has to be called before the paragraph
// is changed.
std::expected<std::array<WriteCommand, 2>, EngineError>
paragraph_restore_commands(DocState& state, std::uint64_t id) {
    auto paragraph = expect_paragraph(state, id);
    if (!paragraph) return std::unexpected(std::move(paragraph.error()));
    const Paragraph& current = **paragraph;
    return std::array<WriteCommand, 2>{
        restore_whole(current, current.inlines),
        RestoreParagraphProps{.items = {{id, current.props}}},
    };
}

// To be called after the change, since each range is measured on the paragraph as it is now. The
// saved inlines are moved out, so the entries cannot be used a second time.
HandlerResult restore_inlines_commands(DocState& state, std::span<SavedInlines> saved,
                                       ChangeSet& changes) {
    Compound inverse;
    inverse.commands.reserve(saved.size());
    for (SavedInlines& entry : saved) {
        changes.mark_changed(entry.paragraph);
        auto paragraph = expect_paragraph(state, entry.paragraph);
        if (!paragraph) return refused(std::move(paragraph.error()));
        inverse.commands.push_back(restore_whole(**paragraph, std::move(entry.inlines)));
    }
    return inverse;
}

// Fills in a comment but does not add it to the document; the caller does that, and sets the
// parent for a reply.
Comment new_comment(DocState& state, const std::string& text,
                    const std::optional<std::string>& author,
                    const std::optional<std::string>& initials,
                    const std::optional<std::string>& date) {
    model::Document& document = state.document;
    Comment comment;
    // The first match wins: the command's author, the current user, the document's author, then
    // the word "Author". An author given as spaces only counts as not given.
    if (author && !is_blank(*author))
        comment.author = *author;
    else if (state.user)
        comment.author = state.user->name;
    else if (document.properties.author && !is_blank(*document.properties.author))
        comment.author = *document.properties.author;
    else
        comment.author = "Author";
    // The user's own initials are taken only when the comment carries the user's name. If the
    // command names someone else, the initials are derived from that name instead.
    if (initials && !is_blank(*initials))
        comment.initials = *initials;
    else if (state.user && state.user->name == comment.author && !state.user->initials.empty())
        comment.initials = state.user->initials;
    else
        comment.initials = initials_from_name(comment.author);
    comment.content =
        model::paragraphs_from_text(document, text, comment_text_if_defined(document.styles));
    // The id is worked out from the document, so the comment must be added before another one is
    // made, or both could get the same id.
    comment.id = model::next_comment_id(document);
    if (date && !date->empty()) comment.date = *date;
    return comment;
}

// The pointer leads into the document's comment list, so it must not be used after a comment has
// been inserted or erased.
std::expected<const Comment*, EngineError> require_comment(const model::Document& document,
                                                           std::uint32_t id) {
    if (const Comment* comment = model::find_comment(document, id)) return comment;
    return std::unexpected(invalid_command("unknown comment " + std::to_string(id)));
}

std::optional<std::size_t> last_in_comment_thread(std::span<const Comment> comments,
                                                  std::uint32_t root) {
    // Walks backwards; the test comes before the decrement, so an empty list ends at once without
    // wrapping below 0. With ids 1, 2 (parent 1), 3 and 4 (parent 1), root 1 gives index 3.
    for (std::size_t i = comments.size(); i-- > 0;)
        if (comments[i].id == root || comments[i].parent == root) return i;
    return std::nullopt;
}

// A given style is returned without looking it up in the sheet; only the default depends on being
// defined.
std::optional<std::string> comment_style_or_default(const std::optional<std::string>& style,
                                                    const model::StyleSheet& sheet) {
    if (style) return style;
    if (auto defined = comment_text_if_defined(sheet)) return std::string(*defined);
    return std::nullopt;
}

// Expects ids of root comments. Only their marks are looked for, as reply_comment places none.
// With no roots the paragraphs are not walked, yet the command succeeds and its undo restores an
// equal list.
HandlerResult delete_comments(DocState& state, std::span<const std::uint32_t> roots,
                              ChangeSet& changes) {
    model::Document& document = state.document;
    std::vector<Comment> old_comments = document.comments;
    const std::unordered_set<std::uint32_t> ids(roots.begin(), roots.end());
    const auto holds_mark = [&](const Inline& item) {
        if (const auto* start = std::get_if<model::CommentStart>(&item))
            return ids.contains(start->id);
        if (const auto* end = std::get_if<model::CommentEnd>(&item)) return ids.contains(end->id);
        return false;
    };
    Compound inverse;
    if (!ids.empty())
        for (auto& story : model::stories_mut(document))
            for (Paragraph& paragraph : model::paragraphs_in_mut(story)) {
                // Paragraphs without such a mark are neither copied nor reported as changed, which
                // keeps the undo down to what was touched.
                if (std::ranges::none_of(paragraph.inlines, holds_mark)) continue;
                // The copy must precede the removal, and restore_whole must follow it, so that the
                // range fits the paragraph without its marks.
                std::vector<Inline> old = paragraph.inlines;
                remove_comment_marks(paragraph.inlines, ids);
                changes.mark_changed(paragraph.id);
                inverse.commands.push_back(restore_whole(paragraph, std::move(old)));
            }
    // Done after the walk, because the stories being walked include the content of comments in
    // this very list.
    model::remove_comment_threads(document.comments, ids);
    changes.comments = true;
    inverse.commands.push_back(RestoreComments{.comments = std::move(old_comments)});
    return inverse;
}

HandlerResult add_comment(DocState& state, const AddComment& command, ChangeSet& changes) {
    // Each point is checked as an empty range at its offset. All checks on the points come before
    // the first change, so their refusals have nothing to restore.
    for (const CommentPoint& point : {command.start, command.end})
        if (auto checked = check_text_range(state, point.block, point.offset, point.offset);
            !checked)
            return refused(std::move(checked.error()));
    auto start = check_comment_anchor(state, command.start.block);
    if (!start) return refused(std::move(start.error()));
    auto end = check_comment_anchor(state, command.end.block);
    if (!end) return refused(std::move(end.error()));
    if (start->story != end->story)
        return refused(invalid_command("a comment's start and end must be in the same story"));
    // Offsets are compared only within one paragraph. Start and end both at offset 5 pass, and an
    // end at 4 is refused; an end at offset 0 of a later paragraph passes whatever the start's
    // offset is.
    if (end->paragraph < start->paragraph ||
        (end->paragraph == start->paragraph && command.end.offset < command.start.offset))
        return refused(invalid_command("the comment's start is after its end"));

    model::Document& document = state.document;
    std::vector<Comment> old_comments = document.comments;
    model::StyleSheet old_styles = model::clone_style_sheet(document.styles);
    // Must come after the clone, so that undo can drop added styles, and before new_comment, which
    // uses the text style only if the sheet defines it.
    ensure_comment_styles(document);
    // A comment within one paragraph is saved once, so undo holds a single restore for that block.
    // Paragraphs between the two ends get no mark and need no copy.
    std::vector<std::uint64_t> snapshot_ids{command.start.block};
    if (command.end.block != command.start.block) snapshot_ids.push_back(command.end.block);
    auto saved = snapshot_paragraph_inlines(state, snapshot_ids);
    if (!saved) {
        document.styles = std::move(old_styles);
        return refused(std::move(saved.error()));
    }
    Comment comment =
        new_comment(state, command.text, command.author, command.initials, command.date);
    // Settled before any mark is placed, so that refused content leaves the paragraphs as they
    // were.
    if (auto taken = take_content(state, comment, command.content, old_styles, changes); !taken)
        return refused(std::move(taken.error()));

    // The end mark goes in first: the start never lies after it, so the start's offset still fits
    // when both are in the same paragraph.
    splice_inlines(*find_paragraph(state, command.end.block), command.end.offset,
                   command.end.offset, {model::CommentEnd{.id = comment.id}});
    splice_inlines(*find_paragraph(state, command.start.block), command.start.offset,
                   command.start.offset, {model::CommentStart{.id = comment.id}});
    document.comments.push_back(std::move(comment));
    changes.comments = true;

    // Runs after both marks are in, so the undo ranges cover the paragraphs with their marks.
    auto inverse = restore_inlines_commands(state, *saved, changes);
    if (!inverse) return inverse;
    // Relies on restore_inlines_commands returning a Compound whenever it succeeds.
    std::get<Compound>(*inverse).commands.push_back(
        RestoreComments{.comments = std::move(old_comments)});
    return add_styles_restore(document, std::move(*inverse), std::move(old_styles), changes);
}

HandlerResult reply_comment(DocState& state, const ReplyComment& command, ChangeSet& changes) {
    model::Document& document = state.document;
    if (auto parent = require_comment(document, command.parent); !parent)
        return refused(std::move(parent.error()));
    // A reply to a reply is attached to the root of the thread. last_in_comment_thread and
    // set_comment_resolved depend on this, as they compare only the direct parent.
    const std::uint32_t root = model::comment_thread_root(document, command.parent);
    std::vector<Comment> old_comments = document.comments;
    model::StyleSheet old_styles = model::clone_style_sheet(document.styles);
    const Comment* root_comment = model::find_comment(document, root);
    // Read into a plain value now, because inserting the reply can move the list's elements and
    // leave the pointer dangling. A reply to a resolved thread starts out resolved.
    const bool resolved = root_comment && root_comment->resolved;

    Comment reply =
        new_comment(state, command.text, command.author, command.initials, command.date);
    if (auto taken = take_content(state, reply, command.content, old_styles, changes); !taken)
        return refused(std::move(taken.error()));
    reply.parent = root;
    reply.resolved = resolved;
    // Keeps a thread together in the list: if its last member is at index 2, the reply goes in at
    // 3, before the next thread.
    const auto last = last_in_comment_thread(document.comments, root);
    const auto at = last ? document.comments.begin() + static_cast<std::ptrdiff_t>(*last + 1)
                         : document.comments.end();
    document.comments.insert(at, std::move(reply));
    changes.comments = true;
    return add_styles_restore(document, RestoreComments{.comments = std::move(old_comments)},
                              std::move(old_styles), changes);
}

HandlerResult edit_comment(DocState& state, const EditComment& command, ChangeSet& changes) {
    model::Document& document = state.document;
    auto found = require_comment(document, command.id);
    if (!found) return refused(std::move(found.error()));
    // Plain text replaces the paragraphs, so the style of the old first one is noted to carry over
    // to all the new ones. Given content does not use it; its unstyled paragraphs get the default
    // comment style.
    std::optional<std::string> first_style;
    if (!(*found)->content.empty())
        if (const auto* paragraph = std::get_if<Paragraph>(&(*found)->content.front()))
            first_style = paragraph->props.style;
    const std::optional<std::string> style = comment_style_or_default(first_style, document.styles);
    std::vector<Comment> old_comments = document.comments;
    model::StyleSheet old_styles = model::clone_style_sheet(document.styles);

    // Only a holder for the new content: the stored comment is not touched until the content has
    // been built, so a refusal leaves it whole.
    Comment edited;
    if (command.content) {
        if (auto taken = take_content(state, edited, command.content, old_styles, changes); !taken)
            return refused(std::move(taken.error()));
    } else {
        edited.content = model::paragraphs_from_text(
            document, command.text, style ? std::optional<std::string_view>(*style) : std::nullopt);
    }
    for (Comment& comment : document.comments)
        if (comment.id == command.id) {
            // Only the content is replaced; id, author, date, parent and resolved state stay.
            comment.content = std::move(edited.content);
            break;
        }
    changes.comments = true;
    return add_styles_restore(document, RestoreComments{.comments = std::move(old_comments)},
                              std::move(old_styles), changes);
}

HandlerResult delete_comment(DocState& state, const DeleteComment& command, ChangeSet& changes) {
    model::Document& document = state.document;
    auto found = require_comment(document, command.id);
    if (!found) return refused(std::move(found.error()));
    // Without a parent it is a root, and its marks and replies have to go with it. A reply is just
    // erased from the list, leaving the rest of the thread and the marks in place.
    if (!(*found)->parent) {
        const std::uint32_t ids[] = {command.id};
        return delete_comments(state, ids, changes);
    }
    std::vector<Comment> old_comments = document.comments;
    // Always found, since require_comment has just succeeded for the same id.
    const auto at = std::ranges::find(document.comments, command.id, &Comment::id);
    document.comments.erase(at);
    changes.comments = true;
    return RestoreComments{.comments = std::move(old_comments)};
}

HandlerResult delete_all_comments(DocState& state, const DeleteAllComments& command,
                                  ChangeSet& changes) {
    // The ids are collected as values before the deletion changes the list they come from. Roots
    // are enough, as their replies go with them.
    const std::vector<std::uint32_t> roots =
        root_comment_ids(state.document.comments, command.resolvedOnly);
    return delete_comments(state, roots, changes);
}

// Any member of the thread may be named: the state is set on the root and all its replies, so a
// thread is never half resolved. Undo restores the whole list, which also brings back states that
// differed before.
HandlerResult set_comment_resolved(DocState& state, std::uint32_t id, bool resolved,
                                   ChangeSet& changes) {
    model::Document& document = state.document;
    if (auto found = require_comment(document, id); !found)
        return refused(std::move(found.error()));
    const std::uint32_t root = model::comment_thread_root(document, id);
    std::vector<Comment> old_comments = document.comments;
    for (Comment& comment : document.comments)
        if (comment.id == root || comment.parent == root) comment.resolved = resolved;
    changes.comments = true;
    return RestoreComments{.comments = std::move(old_comments)};
}

} // namespace fennory::write
