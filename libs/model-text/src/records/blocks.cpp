/*
 * Compares two blocks through their variant base and reads the id that each payload type carries.
 */
#include "fennory/model/records/blocks.hpp"

namespace fennory::model {

bool Block::operator==(const Block& other) const {
    // The casts pick the variant's own comparison; comparing the blocks directly would call this
    // operator again.
    return static_cast<const variant&>(*this) == static_cast<const variant&>(other);
}

std::uint64_t block_id(const Block& block) {
    return std::visit([](const auto& payload) { return payload.id; }, block);
}

} // namespace fennory::model
