#pragma once

// The JSON form of what a read kept of its source package, carried in a
// recovery snapshot beside the document: a recovered document then saves
// what the open document would have saved (its own theme, its settings, the
// parts the model does not hold). Bytes travel as base64; the parsed theme
// is not written, as it is read again from the theme's bytes.

#include "fennory/docx/remainder.hpp"

#include <expected>
#include <fennory/json.hpp>
#include <string>

namespace fennory::docx {

void write_remainder_json(const DocxRemainder& remainder, std::string& out);

// The remainder of a snapshot's member; its theme parsed from its bytes.
[[nodiscard]] std::expected<DocxRemainder, std::string>
read_remainder_json(const json::Value& value);

} // namespace fennory::docx
