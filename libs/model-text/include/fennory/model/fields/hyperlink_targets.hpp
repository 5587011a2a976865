#pragma once

// The text form of link targets (relationship targets and HYPERLINK field
// instructions): an address as it is, "#" and a bookmark name, or "mailto:"
// with an optional percent-encoded subject.

#include "fennory/model/records/inlines.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace fennory::model {

// An e-mail target for a "mailto:" text (prefix in any ASCII case), else a
// url holding the text.
LinkTarget parse_link_target(std::string_view text);

std::string link_target_text(const LinkTarget& target);

// The hyperlink of a HYPERLINK instruction (marked as a field); none for
// another instruction or one that names no target.
std::optional<Hyperlink> parse_hyperlink_instruction(std::string_view instruction);

// "HYPERLINK" with the quoted target (or "\l" and the quoted bookmark) and
// an optional "\o" tooltip; quoted values escape quotation marks and
// backslashes, so they read back unchanged.
std::string compose_hyperlink_instruction(const Hyperlink& link);

// The address of a mention: a run beginning with "@" linked to an e-mail.
std::optional<std::string> run_mention_link(const Run& run);

} // namespace fennory::model
