#pragma once

#include <string>
#include <string_view>

namespace fennory::json {

// Appends `text` as a JSON string literal: quotation mark and reverse solidus
// escaped, \b \t \n \f \r for their controls, other controls as \u00xx;
// everything else, non-ASCII included, unchanged.
void write_string(std::string& out, std::string_view text);

} // namespace fennory::json
