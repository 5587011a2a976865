#pragma once

// Field instruction texts ("REF name \h", "SEQ Figure \* ARABIC") read into
// field kinds and written back. Keywords and flag switches ignore ASCII
// case; switches the model does not represent are dropped. An argument
// holding white space or a quotation mark, or beginning with a backslash,
// is written quoted, with quotation marks and backslashes escaped by a
// backslash, so every kind reads back as it was written.

#include "fennory/model/records/inlines.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace fennory::model {

// None for a blank instruction, an unsupported keyword, or a kind whose
// target is missing.
std::optional<FieldKind> parse_field_instruction(std::string_view instruction);

std::string compose_field_instruction(const FieldKind& kind);

// The first format (\*) or number picture (\#) switch of a read instruction
// that its kind does not keep, as "\* roman", so that a reader can name it.
std::optional<std::string> dropped_format_switch(std::string_view instruction,
                                                 const FieldKind& kind);

} // namespace fennory::model
