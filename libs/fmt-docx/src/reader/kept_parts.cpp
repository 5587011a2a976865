/*
 * Selects the parts of a source package that are carried over byte for byte, and the relationships
 * that lead to them. The caller first scans the main part's raw text for the relationship ids it
 * names, then passes those ids and the names of the parts already read to the selection. Selection
 * starts from the theme, the main part and the package itself, and follows the relationships of
 * whatever it keeps. A set of kept names and a queue, shared by all three starting points, hold
 * each part to one copy and end cycles.
 */
#include "reader/kept_parts.hpp"

#include <algorithm>
#include <deque>
#include <string_view>

namespace fennory::docx {

namespace {

// Cuts a relationship type down to its last segment, so a long type ending in "/styles" gives
// "styles". A type without a slash comes back whole. The result is a view into the argument and
// must not outlive it.
std::string_view type_key(std::string_view type) {
    const auto slash = type.rfind('/');
    return slash == std::string_view::npos ? type : type.substr(slash + 1);
}

// Relationships of the main part to parts the writer makes itself, or whose
// copy would be wrong after an edit: a second style sheet the styles part
// would contradict, macros a .docx may not hold.
constexpr std::string_view written_main_keys[] = {"styles",
                                                  "settings",
                                                  "theme",
                                                  "numbering",
                                                  "footnotes",
                                                  "endnotes",
                                                  "comments",
                                                  "commentsExtended",
                                                  "commentsIds",
                                                  "commentsExtensible",
                                                  "people",
                                                  "header",
                                                  "footer",
                                                  "image",
                                                  "hyperlink",
                                                  "stylesWithEffects",
                                                  "vbaProject",
                                                  "wordVbaData",
                                                  "keyMapCustomizations"};

// The package's own relationships the writer makes, and a signature an
// edited document would break.
constexpr std::string_view written_package_keys[] = {"officeDocument", "core-properties",
                                                     "extended-properties", "origin"};

// Parts the reader takes in and the writer does not write again.
constexpr std::string_view read_not_written_keys[] = {"fontTable", "webSettings", "customXml"};

bool listed(std::span<const std::string_view> keys, std::string_view key) {
    return std::ranges::find(keys, key) != keys.end();
}

// Relationships that lead back to the main part are pointed at this name, whatever the source
// package called that part.
constexpr std::string_view written_main_name = "/word/document.xml";

// Every name in the queue is also in the kept set; the queue holds those whose own relationships
// are still to be followed. Package and main are references, so both must outlive the keeper.
struct Keeper {
    const ooxml::Package& package;
    const ooxml::PartName& main;
    std::set<ooxml::PartName> kept;
    std::deque<ooxml::PartName> queue;

    // The relationship as kept, with its target as a part name; none when
    // the target is not a part of the package.
    std::optional<KeptRelationship> keep(const ooxml::PartName& source,
                                         const ooxml::Relationship& relationship) {
        // An external target is no part name, so it is stored as written and nothing is queued for
        // it.
        if (relationship.external)
            return KeptRelationship{.id = relationship.id,
                                    .type = relationship.type,
                                    .target = relationship.target,
                                    .external = true};
        return keep_target(relationship, ooxml::resolve_part_target(source, relationship.target));
    }

    // Takes a resolved target because the package's own relationships resolve from the root, while
    // those of a part resolve from that part.
    std::optional<KeptRelationship>
    keep_target(const ooxml::Relationship& relationship,
                const std::expected<ooxml::PartName, ooxml::PackageError>& target) {
        // The lookup also protects the loop that empties the queue: a name gets in there only if
        // its part exists, so that loop uses the part without a null check.
        if (!target || ooxml::find_part(package, *target) == nullptr) return std::nullopt;
        // The main part is left out of the kept set: it must not be copied as a kept part, and its
        // bytes may already have been moved out for parsing.
        if (*target == main)
            return KeptRelationship{.id = relationship.id,
                                    .type = relationship.type,
                                    .target = std::string(written_main_name)};
        // The insert succeeds the first time a name is seen. Two relationships to one part are
        // therefore both returned but queue it once, and parts that point at each other do not
        // loop.
        if (kept.insert(*target).second) queue.push_back(*target);
        return KeptRelationship{
            .id = relationship.id, .type = relationship.type, .target = target->str()};
    }

    // Besides building the list, this queues the targets it finds. Ids are left unchanged because
    // the bytes of the source part, copied as they are, may name them.
    std::vector<KeptRelationship> keep_all(const ooxml::PartName& source) {
        std::vector<KeptRelationship> list;
        if (const auto* relationships = ooxml::part_relationships(package, source))
            for (const auto& relationship : *relationships)
                if (auto held = keep(source, relationship)) list.push_back(std::move(*held));
        return list;
    }
};

} // namespace

std::unordered_set<std::string> relationship_ids_in_use(const ooxml::Package& package,
                                                        const ooxml::Part& main) {
    std::unordered_set<std::string> used;
    const auto* relationships = ooxml::part_relationships(package, main.name);
    if (relationships == nullptr) return used;
    // Views of the ids, so that the many quoted values of the part are
    // looked up without a copy each.
    std::unordered_set<std::string_view> ids;
    for (const auto& relationship : *relationships)
        ids.insert(relationship.id);
    // Reads the part's bytes in place, so it has to run while the main part still holds them.
    const std::string_view text(reinterpret_cast<const char*>(main.data.data()), main.data.size());
    for (std::size_t open = text.find('"'); open != std::string_view::npos;) {
        // Quotes are taken in pairs: in r:id="rId7" w:val="4" the values are rId7 and 4, and the
        // text between the pairs is skipped because the search resumes after the closing quote.
        const std::size_t close = text.find('"', open + 1);
        if (close == std::string_view::npos) break;
        const std::string_view value = text.substr(open + 1, close - open - 1);
        // The whole value must match, so "rId10" does not mark "rId1" as used. The result owns its
        // strings and stays valid once the part's bytes are gone.
        if (ids.contains(value)) used.emplace(value);
        open = text.find('"', close + 1);
    }
    return used;
}

std::set<ooxml::PartName> keep_unreferenced_parts(const ooxml::Package& package,
                                                  const ooxml::PartName& main,
                                                  const std::optional<ooxml::PartName>& theme,
                                                  const std::unordered_set<std::string>& ids_in_use,
                                                  const std::set<ooxml::PartName>& consumed,
                                                  DocxRemainder& remainder) {
    Keeper keeper{.package = package, .main = main, .kept = {}, .queue = {}};
    // The theme's own name is not added to the kept set here, just the parts it leads to, such as
    // pictures.
    if (theme) remainder.theme_relationships = keeper.keep_all(*theme);
    if (const auto* relationships = ooxml::part_relationships(package, main))
        for (const auto& relationship : *relationships) {
            const std::string_view key = type_key(relationship.type);
            if (relationship.external || ids_in_use.contains(relationship.id) ||
                listed(written_main_keys, key))
                continue;
            const auto target = ooxml::resolve_part_target(main, relationship.target);
            // A consumed part is normally finished with, but a font table, for example, is
            // consumed without its content being stored, so its key lets it through to be copied.
            if (!target || *target == main ||
                (consumed.contains(*target) && !listed(read_not_written_keys, key)))
                continue;
            if (auto held = keeper.keep(main, relationship))
                remainder.kept_main_relationships.push_back(std::move(*held));
        }
    if (package.package_relationships)
        for (const auto& relationship : *package.package_relationships) {
            if (relationship.external || listed(written_package_keys, type_key(relationship.type)))
                continue;
            // Package relationships have no source part, so their targets resolve from the root.
            const auto target = ooxml::resolve_target("/", relationship.target);
            if (!target || consumed.contains(*target)) continue;
            if (auto held = keeper.keep_target(relationship, target))
                remainder.kept_package_relationships.push_back(std::move(*held));
        }
    // Each part once, whatever leads to it; the parts a kept part leads to
    // are kept with it.
    while (!keeper.queue.empty()) {
        // The name is moved out before the pop because it is still needed afterwards as the source
        // of the part's relationships.
        const ooxml::PartName name = std::move(keeper.queue.front());
        keeper.queue.pop_front();
        const ooxml::Part* part = ooxml::find_part(package, name);
        // Collecting the relationships can add to the queue, so the loop runs until a pass over
        // the last part finds nothing new.
        remainder.kept_parts.push_back({.name = name.str(),
                                        .content_type = part->content_type,
                                        .bytes = part->data,
                                        .relationships = keeper.keep_all(name)});
    }
    return std::move(keeper.kept);
}

} // namespace fennory::docx
