#pragma once

#include <string>
#include <string_view>

namespace fennory::ooxml {

// Zip entry names without the UTF-8 flag are code page 437.
std::string decode_cp437(std::string_view bytes);

} // namespace fennory::ooxml
