// The generators of the first half of the command kinds.

#include "decode/command_generator.hpp"

namespace fennory::write::fixtures {

bool fill_first_kinds(CommandGenerator& generator, WriteCommand& out, std::size_t index,
                      int depth) {
    return fill_kind_between<0, first_kinds_end>(generator, out, index, depth);
}

} // namespace fennory::write::fixtures
