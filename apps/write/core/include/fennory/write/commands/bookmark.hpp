#pragma once

// Bookmarks span two comment points; their names compare ignoring ASCII case.

#include <fennory/write/commands/comment.hpp>
#include <string>

namespace fennory::write {

struct AddBookmark {
    std::string name{};
    CommentPoint start{};
    CommentPoint end{};

    bool operator==(const AddBookmark&) const = default;
};

struct DeleteBookmark {
    std::string name{};

    bool operator==(const DeleteBookmark&) const = default;
};

} // namespace fennory::write
