#pragma once

// Comments and their threads. A comment's content is built from `text`
// unless `content` gives the blocks themselves.

#include <cstdint>
#include <fennory/write/commands/block.hpp>
#include <optional>
#include <string>
#include <vector>

namespace fennory::write {

// A position in a paragraph: where a comment or bookmark starts or ends.
struct CommentPoint {
    std::uint64_t block = 0;
    std::uint32_t offset = 0;

    bool operator==(const CommentPoint&) const = default;
};

struct AddComment {
    CommentPoint start{};
    CommentPoint end{};
    std::string text{};
    std::optional<std::vector<NewBlock>> content{};
    std::optional<std::string> author{};
    std::optional<std::string> initials{};
    std::optional<std::string> date{};

    bool operator==(const AddComment&) const = default;
};

struct ReplyComment {
    std::uint32_t parent = 0;
    std::string text{};
    std::optional<std::vector<NewBlock>> content{};
    std::optional<std::string> author{};
    std::optional<std::string> initials{};
    std::optional<std::string> date{};

    bool operator==(const ReplyComment&) const = default;
};

struct EditComment {
    std::uint32_t id = 0;
    std::string text{};
    std::optional<std::vector<NewBlock>> content{};

    bool operator==(const EditComment&) const = default;
};

// With its anchors.
struct DeleteComment {
    std::uint32_t id = 0;

    bool operator==(const DeleteComment&) const = default;
};

struct DeleteAllComments {
    bool resolvedOnly = false;

    bool operator==(const DeleteAllComments&) const = default;
};

struct ResolveComment {
    std::uint32_t id = 0;

    bool operator==(const ResolveComment&) const = default;
};

struct ReopenComment {
    std::uint32_t id = 0;

    bool operator==(const ReopenComment&) const = default;
};

} // namespace fennory::write
