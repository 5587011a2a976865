#include "fennory/write/patch.hpp"

#include <algorithm>
#include <unordered_set>

namespace fennory::write {
namespace {

template <class T>
void take_part(std::optional<T>& acc, std::optional<T>& later) {
    if (later) acc = std::move(later);
}

} // namespace

void merge_patches(Patch& acc, Patch later) {
    // A later step may have changed again a block written by an earlier one.
    acc.written = {};
    const auto inserted_as = [](std::uint64_t id) {
        return [id](const InsertedBlock& entry) { return entry.block == id; };
    };
    for (const std::uint64_t id : later.deleted) {
        std::erase(acc.replaced, id);
        const std::size_t removed = std::erase_if(acc.inserted, inserted_as(id));
        // A block inserted and deleted within the group is in neither list.
        if (removed == 0 && std::ranges::find(acc.deleted, id) == acc.deleted.end())
            acc.deleted.push_back(id);
    }
    for (const InsertedBlock& entry : later.inserted) {
        std::erase(acc.replaced, entry.block);
        acc.inserted.push_back(entry);
    }
    // A block the group inserted or replaced already is sent as it ends.
    for (const std::uint64_t id : later.replaced)
        if (std::ranges::none_of(acc.inserted, inserted_as(id)) &&
            std::ranges::find(acc.replaced, id) == acc.replaced.end())
            acc.replaced.push_back(id);
    // A paragraph relabelled by any step is named once, unless it ends up
    // sent whole or gone: the reply writes the label it shows at the end.
    if (!acc.labels.empty() || !later.labels.empty()) {
        std::unordered_set<std::uint64_t> named(acc.replaced.begin(), acc.replaced.end());
        named.insert(acc.deleted.begin(), acc.deleted.end());
        for (const InsertedBlock& entry : acc.inserted)
            named.insert(entry.block);
        std::vector<std::uint64_t> labels = std::move(acc.labels);
        labels.insert(labels.end(), later.labels.begin(), later.labels.end());
        acc.labels.clear();
        for (const std::uint64_t id : labels)
            if (named.insert(id).second) acc.labels.push_back(id);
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
