#pragma once

// Command kinds as indexes of the command variant, so that sets of kinds
// are written by type and tested by one lookup.

#include "fennory/write/write_command.hpp"

#include <array>
#include <cstddef>
#include <type_traits>
#include <variant>

namespace fennory::write {

template <class T, std::size_t I = 0>
consteval std::size_t kind_index() {
    static_assert(I < write_command_kind_count, "not a command kind");
    if constexpr (std::is_same_v<std::variant_alternative_t<I, WriteCommandVariant>, T>)
        return I;
    else
        return kind_index<T, I + 1>();
}

using KindSet = std::array<bool, write_command_kind_count>;

template <class... T>
consteval KindSet kind_set() {
    KindSet set{};
    ((set[kind_index<T>()] = true), ...);
    return set;
}

inline bool in_kind_set(const KindSet& set, const WriteCommand& command) {
    return set[command.index()];
}

} // namespace fennory::write
