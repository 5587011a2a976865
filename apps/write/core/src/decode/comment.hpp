/*
 * Gives the JSON form and traits of the commands that add, answer, edit, delete, resolve and
 * reopen comments. A new comment is placed by two points, a reply by its parent, and the commands
 * on a single existing comment by its id. All of these kinds use `Anchors::move`, and AddComment
 * alone also sets `list_labels`. The point table serves the bookmark commands too.
 */
#pragma once

// JSON tables of the comment commands and of comment points.

#include "decode/block.hpp"
#include "decode/kind_traits.hpp"
#include "decode/values.hpp"

#include <fennory/write/commands/comment.hpp>

namespace fennory::write {

// A point is a block id with an offset in that block. Each end of a range names its own block, so
// a range can be written from block 4, offset 2 to block 7, offset 0.
constexpr auto json_record(json::tag<CommentPoint>) {
    using json::member, decode::Id;
    return json::record<CommentPoint>("CommentPoint", member<&CommentPoint::block, Id>("block"),
                                      member<&CommentPoint::offset>("offset"));
}

// `text` is required even when `content` is sent as well. The author, initials and date may be
// left out and then keep the defaults of AddComment.
constexpr auto json_record(json::tag<AddComment>) {
    using json::member;
    using enum json::Presence;
    return json::record<AddComment>(
        "addComment", member<&AddComment::start>("start"), member<&AddComment::end>("end"),
        member<&AddComment::text>("text"), member<&AddComment::content>("content", defaulted),
        member<&AddComment::author>("author", defaulted),
        member<&AddComment::initials>("initials", defaulted),
        member<&AddComment::date>("date", defaulted));
}

constexpr KindTraits kind_traits(json::tag<AddComment>) {
    return {.list_labels = true, .anchors = Anchors::move};
}

// Follows AddComment's members after the first, with `parent` in place of the two points: a reply
// states no range of its own.
constexpr auto json_record(json::tag<ReplyComment>) {
    using json::member;
    using enum json::Presence;
    return json::record<ReplyComment>("replyComment", member<&ReplyComment::parent>("parent"),
                                      member<&ReplyComment::text>("text"),
                                      member<&ReplyComment::content>("content", defaulted),
                                      member<&ReplyComment::author>("author", defaulted),
                                      member<&ReplyComment::initials>("initials", defaulted),
                                      member<&ReplyComment::date>("date", defaulted));
}

constexpr KindTraits kind_traits(json::tag<ReplyComment>) {
    return {.anchors = Anchors::move};
}

// Has no author, initials or date, so this command cannot carry a change to them.
constexpr auto json_record(json::tag<EditComment>) {
    using json::member;
    using enum json::Presence;
    return json::record<EditComment>("editComment", member<&EditComment::id>("id"),
                                     member<&EditComment::text>("text"),
                                     member<&EditComment::content>("content", defaulted));
}

constexpr KindTraits kind_traits(json::tag<EditComment>) {
    return {.anchors = Anchors::move};
}

constexpr auto json_record(json::tag<DeleteComment>) {
    using json::member;
    return json::record<DeleteComment>("deleteComment", member<&DeleteComment::id>("id"));
}

constexpr KindTraits kind_traits(json::tag<DeleteComment>) {
    return {.anchors = Anchors::move};
}

// Its one member may be left out, so an object holding nothing but the type is a complete command.
constexpr auto json_record(json::tag<DeleteAllComments>) {
    using json::member;
    using enum json::Presence;
    return json::record<DeleteAllComments>(
        "deleteAllComments", member<&DeleteAllComments::resolvedOnly>("resolvedOnly", defaulted));
}

constexpr KindTraits kind_traits(json::tag<DeleteAllComments>) {
    return {.anchors = Anchors::move};
}

// Resolving and reopening are two kinds with an id each rather than one kind with a flag, so the
// type alone gives the direction.
constexpr auto json_record(json::tag<ResolveComment>) {
    using json::member;
    return json::record<ResolveComment>("resolveComment", member<&ResolveComment::id>("id"));
}

constexpr KindTraits kind_traits(json::tag<ResolveComment>) {
    return {.anchors = Anchors::move};
}

constexpr auto json_record(json::tag<ReopenComment>) {
    using json::member;
    return json::record<ReopenComment>("reopenComment", member<&ReopenComment::id>("id"));
}

constexpr KindTraits kind_traits(json::tag<ReopenComment>) {
    return {.anchors = Anchors::move};
}

} // namespace fennory::write
