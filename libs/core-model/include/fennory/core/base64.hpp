#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace fennory::core {

// Standard alphabet with "=" padding and no line breaks.
std::string base64_encode(std::span<const std::uint8_t> bytes);

} // namespace fennory::core
