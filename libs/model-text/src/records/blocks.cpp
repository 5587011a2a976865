#include "fennory/model/records/blocks.hpp"

namespace fennory::model {

std::uint64_t block_id(const Block& block) {
    return std::visit([](const auto& payload) { return payload.id; }, block);
}

} // namespace fennory::model
