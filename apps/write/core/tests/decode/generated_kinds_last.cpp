// The generators of the last half of the command kinds.

#include "decode/command_generator.hpp"

namespace fennory::write::fixtures {

bool fill_last_kinds(CommandGenerator& generator, WriteCommand& out, std::size_t index, int depth) {
    return fill_kind_between<first_kinds_end, write_command_kind_count>(generator, out, index,
                                                                        depth);
}

} // namespace fennory::write::fixtures
