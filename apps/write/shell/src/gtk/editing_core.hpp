#pragma once

// The editing core behind "dispatch" in the desktop program.

#include <fennory/shell/lib/services.hpp>
#include <memory>

namespace fennory::shell {

std::unique_ptr<EditingCore> desktop_editing_core();

} // namespace fennory::shell
