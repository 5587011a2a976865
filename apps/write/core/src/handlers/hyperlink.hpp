#pragma once

// Linking and unlinking a range of one paragraph, optionally replacing its
// text first. A link is not a container: every run of the range carries an
// equal copy of the hyperlink. Linked runs without a character style take
// "Hyperlink" (added to the sheet when it lacks it); unlinking drops that
// style again. Comment and bookmark marks with a partner outside a replaced
// range stay, outside the new linked text. Undone by restoreInlines of the
// whole paragraph, with restoreStyles when the style was added.

#include "handlers/handler.hpp"

#include <optional>

namespace fennory::write {

// removeHyperlink is the call without link and text.
HandlerResult set_hyperlink(DocState& state, std::uint64_t block, std::uint32_t from,
                            std::uint32_t to, const std::optional<model::Hyperlink>& link,
                            const std::optional<std::string>& text, ChangeSet& changes);

} // namespace fennory::write
