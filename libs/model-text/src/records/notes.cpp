/*
 * Tests note separators against their default and removes whole comment threads by id.
 */
#include "fennory/model/records/notes.hpp"

namespace fennory::model {

bool note_separators_is_empty(const NoteSeparators& separators) {
    return separators == NoteSeparators{};
}

void remove_comment_threads(std::vector<Comment>& comments,
                            const std::unordered_set<std::uint32_t>& threads) {
    if (threads.empty()) return;
    std::erase_if(comments, [&](const Comment& comment) {
        // A reply counts under its parent's id and a root under its own, so they go together.
        return threads.contains(comment.parent.value_or(comment.id));
    });
}

} // namespace fennory::model
