#pragma once

// Change case of a range of one paragraph. Each character is decided on
// its own from the paragraph's text as it was before the command, so the
// result never depends on how earlier characters of the range changed.
// Upper and lower case are ICU's full mappings, which may change the
// number of characters (a sharp s upper-cases to "SS").

#include "handlers/handler.hpp"

#include <string>
#include <string_view>

namespace fennory::write {

// What the character at `offset` of `text` (the paragraph's projection,
// one scalar per offset unit) becomes.
std::u32string change_case_chars(std::u32string_view text, std::size_t offset, char32_t c,
                                 TextCase text_case);

HandlerResult change_case(DocState& state, const ChangeCase& command, ChangeSet& changes);

} // namespace fennory::write
