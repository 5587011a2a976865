/*
 * Gathers the member tables and traits of every command family and builds, at compile time, one
 * array of KindTraits indexed by a command's position in WriteCommandVariant. The compound has its
 * own table and traits here, since its list can hold a command of any family. The array is filled
 * by calling `kind_traits` with each alternative's tag, so a new kind must have that overload
 * visible here before the build succeeds.
 */
#pragma once

// Every member table of the commands and their payloads, and every kind's
// traits by kind index.

#include "decode/block.hpp"
#include "decode/bookmark.hpp"
#include "decode/caption.hpp"
#include "decode/comment.hpp"
#include "decode/document.hpp"
#include "decode/drawing.hpp"
#include "decode/field.hpp"
#include "decode/find.hpp"
#include "decode/hyperlink.hpp"
#include "decode/image.hpp"
#include "decode/kind_traits.hpp"
#include "decode/list.hpp"
#include "decode/note.hpp"
#include "decode/paragraph.hpp"
#include "decode/restore.hpp"
#include "decode/section.hpp"
#include "decode/style.hpp"
#include "decode/table.hpp"
#include "decode/text.hpp"

#include <array>
#include <concepts>
#include <cstddef>
#include <fennory/write/write_command.hpp>
#include <utility>
#include <variant>

namespace fennory::write {

constexpr auto json_record(json::tag<Compound>) {
    using json::member;
    return json::record<Compound>("compound", member<&Compound::commands>("commands"));
}

// A compound's repairs are those of its members, asked of each.
constexpr KindTraits kind_traits(json::tag<Compound>) {
    return {.snapshot = {.copies = Copies::members}};
}

template <std::size_t I>
using KindAt = std::variant_alternative_t<I, WriteCommandVariant>;

template <class Kind>
concept HasKindTraits = requires {
    { kind_traits(json::tag<Kind>{}) } -> std::same_as<KindTraits>;
};

// Expands to one call per alternative in variant order, so entry i belongs to the command whose
// index() is i: InsertText has entry 0, DeleteText entry 1.
template <std::size_t... I>
consteval std::array<KindTraits, sizeof...(I)> kind_traits_by_index(std::index_sequence<I...>) {
    static_assert((HasKindTraits<KindAt<I>> && ...),
                  "every command kind declares its kind_traits beside its json_record");
    return {kind_traits(json::tag<KindAt<I>>{})...};
}

inline constexpr auto kind_traits_table =
    kind_traits_by_index(std::make_index_sequence<write_command_kind_count>{});

} // namespace fennory::write
