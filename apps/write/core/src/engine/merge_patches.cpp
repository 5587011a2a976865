#include "fennory/write/patch.hpp"

#include <algorithm>

namespace fennory::write {
namespace {

template <class T>
void take_part(std::optional<T>& acc, std::optional<T>& later) {
    if (later) acc = std::move(later);
}

} // namespace

void merge_patches(Patch& acc, Patch later) {
    const auto has_id = [](std::uint64_t id) {
        return [id](const model::Block& block) { return model::block_id(block) == id; };
    };
    for (const std::uint64_t id : later.deleted) {
        std::erase_if(acc.replaced, has_id(id));
        const std::size_t removed = std::erase_if(acc.inserted, [&](const InsertedBlock& entry) {
            return model::block_id(entry.block) == id;
        });
        // A block inserted and deleted within the group is in neither list.
        if (removed == 0 && std::ranges::find(acc.deleted, id) == acc.deleted.end())
            acc.deleted.push_back(id);
    }
    for (InsertedBlock& entry : later.inserted) {
        std::erase_if(acc.replaced, has_id(model::block_id(entry.block)));
        acc.inserted.push_back(std::move(entry));
    }
    for (model::Block& block : later.replaced) {
        const std::uint64_t id = model::block_id(block);
        const auto inserted = std::ranges::find_if(acc.inserted, [&](const InsertedBlock& entry) {
            return model::block_id(entry.block) == id;
        });
        if (inserted != acc.inserted.end()) {
            inserted->block = std::move(block);
            continue;
        }
        const auto replaced = std::ranges::find_if(acc.replaced, has_id(id));
        if (replaced != acc.replaced.end())
            *replaced = std::move(block);
        else
            acc.replaced.push_back(std::move(block));
    }
    acc.idMap.insert(acc.idMap.end(), later.idMap.begin(), later.idMap.end());
    take_part(acc.styles, later.styles);
    take_part(acc.numbering, later.numbering);
    take_part(acc.page, later.page);
    take_part(acc.sections, later.sections);
    take_part(acc.notes, later.notes);
    take_part(acc.comments, later.comments);
    take_part(acc.properties, later.properties);
    take_part(acc.settings, later.settings);
    take_part(acc.separators, later.separators);
    take_part(acc.info, later.info);
}

} // namespace fennory::write
