/*
 * Turns an OOXML relationships part into a list and back, and finds or adds entries in that list.
 * Reading takes the entries from the tokenizer's start tags without building a tree, and yields
 * either the whole list or an error. Writing emits the entries in list order, with their values
 * passed through the attribute helper. Adding goes through an id search over the current list, so
 * the new id differs from those already there.
 */
#include "fennory/ooxml/relationships.hpp"

#include "xml_escape.hpp"
#include "xml_tokenizer.hpp"

#include <charconv>
#include <optional>

namespace fennory::ooxml {
namespace {

std::unexpected<PackageError> malformed(std::string_view part, std::string message) {
    return std::unexpected(
        PackageError{PackageError::Malformed{std::string(part), std::move(message)}});
}

// The number of an id "rId<digits>" (an optional "+" before the digits), or
// none for any other form.
std::optional<std::uint64_t> rid_number(std::string_view id) {
    if (!id.starts_with("rId")) return std::nullopt;
    std::string_view digits = id.substr(3);
    if (digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
    std::uint64_t value = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Both tests are needed: `ec` reports a number beyond 64 bits, and `ptr` shows trailing
    // characters, as in "rId12a", where the read stops after 12. Leading zeros are accepted, so
    // "rId007" counts as 7.
    if (ec != std::errc() || ptr != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// Takes one more than the largest number in use, so gaps are not refilled: "rId1", "rId7" and
// "logo" give "rId8", and an empty list gives "rId1". Ids of another form can be skipped, as they
// cannot equal an "rId<digits>" result.
std::string next_id(const Relationships& relationships) {
    std::uint64_t largest = 0;
    for (const Relationship& relationship : relationships) {
        if (const auto number = rid_number(relationship.id); number && *number > largest)
            largest = *number;
    }
    // Adding one to UINT64_MAX would wrap to 0 and give "rId0", which may already be taken.
    if (largest != UINT64_MAX) return "rId" + std::to_string(largest + 1);
    // The largest number has no successor: take the first free number, so
    // the new id is still unique.
    for (std::uint64_t n = 1;; ++n) {
        std::string id = "rId" + std::to_string(n);
        // The loop ends because the list is finite: with n entries, at least one of the first n +
        // 1 candidates is free.
        if (find_relationship(relationships, id) == nullptr) return id;
    }
}

} // namespace

std::expected<Relationships, PackageError> read_relationships(std::span<const std::uint8_t> bytes,
                                                              std::string_view part_name) {
    Relationships relationships;
    const auto read = detail::for_each_start_tag(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), part_name,
        [&](const detail::StartTag& token) -> std::expected<void, PackageError> {
            // Compared without the prefix, so any prefix will do. The enclosing "Relationships"
            // element has a different name and is passed over; an empty result means success.
            if (detail::local_name(token.name) != "Relationship") return {};
            auto id = detail::start_tag_attribute(token, "Id");
            auto type = detail::start_tag_attribute(token, "Type");
            auto target = detail::start_tag_attribute(token, "Target");
            if (!id || !type || !target)
                return malformed(part_name, "Relationship without Id/Type/Target");
            // A missing TargetMode means internal. The comparison is exact, so "external" in lower
            // case is an error and not a guess.
            bool external = false;
            if (const auto mode = detail::start_tag_attribute(token, "TargetMode")) {
                if (*mode == "External")
                    external = true;
                else if (*mode != "Internal")
                    return malformed(part_name, "unknown TargetMode " + *mode);
            }
            relationships.push_back(
                {std::move(*id), std::move(*type), std::move(*target), external});
            return {};
        });
    // Entries gathered before the failure go away with the local list, so a caller does not see a
    // partial result.
    if (!read) return std::unexpected(read.error());
    return relationships;
}

std::vector<std::uint8_t> write_relationships(const Relationships& relationships) {
    std::string text;
    // An estimate that saves regrowth: ten entries reserve 1856 bytes. Longer text still fits, as
    // the string grows when needed.
    text.reserve(256 + 160 * relationships.size());
    text += detail::xml_declaration;
    text +=
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (const Relationship& relationship : relationships) {
        text += "<Relationship";
        detail::append_attribute(text, "Id", relationship.id);
        detail::append_attribute(text, "Type", relationship.type);
        detail::append_attribute(text, "Target", relationship.target);
        // Internal is left unwritten because the reader takes a missing mode as internal, so the
        // flag survives a round trip.
        if (relationship.external) text += " TargetMode=\"External\"";
        text += "/>";
    }
    text += "</Relationships>";
    return {text.begin(), text.end()};
}

// Gives the first match when ids repeat. The pointer leads into the caller's list, so it holds
// only as long as that element stays in place.
const Relationship* find_relationship(const Relationships& relationships, std::string_view id) {
    for (const Relationship& relationship : relationships)
        if (relationship.id == id) return &relationship;
    return nullptr;
}

// Does not look for an equal entry: adding the same type and target twice gives two entries with
// different ids.
const Relationship& add_relationship(Relationships& relationships, std::string_view type,
                                     std::string_view target, bool external) {
    return add_relationship_owned(relationships, type, std::string(target), external);
}

const Relationship& add_relationship_owned(Relationships& relationships, std::string_view type,
                                           std::string target, bool external) {
    std::string id = next_id(relationships);
    // The new entry, with its own copy of `type`, is complete before the list grows, so `type` may
    // be a view into an entry of this same list.
    return relationships.emplace_back(
        Relationship{std::move(id), std::string(type), std::move(target), external});
}

} // namespace fennory::ooxml
