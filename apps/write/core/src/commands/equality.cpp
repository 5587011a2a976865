// The comparison of a compound, whose list holds commands, a type still
// incomplete where the compound is declared, and of a whole command.

#include <fennory/write/write_command.hpp>

namespace fennory::write {

bool Compound::operator==(const Compound&) const = default;

bool WriteCommand::operator==(const WriteCommand&) const = default;

} // namespace fennory::write
