#pragma once

// Seeded random commands of every kind, built from the kinds' own member
// tables so that a new kind or member is generated without being listed
// here. Values stay within what the wire form carries: ids below 2^53,
// numbers the page reads back exactly.
//
// A kind whose members hold a model value without a JSON form in this
// build is not generated (`kind_ready`); it joins as soon as the model's
// table exists.

#include "decode/all_kinds.hpp"

#include <cstddef>
#include <cstdint>
#include <fennory/write/write_command.hpp>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace fennory::write::fixtures {

template <typename T>
struct deep_ready;

template <typename... T>
constexpr bool all_ready = std::conjunction_v<deep_ready<T>...>;

template <typename T, typename Members>
struct record_ready;
template <typename T, typename... Members>
struct record_ready<T, std::tuple<Members...>>
    : std::bool_constant<all_ready<typename Members::type...>> {};

template <typename T>
struct deep_ready : std::bool_constant<[] {
    if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        return json::HasNames<T>;
    } else if constexpr (json::HasRecordTable<T>) {
        return record_ready<T, std::remove_cvref_t<decltype(json::record_table<T>.members)>>::value;
    } else {
        return decode::model_ready<T>::value;
    }
}()> {};

template <typename T>
struct deep_ready<std::optional<T>> : deep_ready<T> {};
template <typename T>
struct deep_ready<std::vector<T>> : deep_ready<T> {};
template <typename A, typename B>
struct deep_ready<std::pair<A, B>> : std::bool_constant<all_ready<A, B>> {};
template <typename... T>
struct deep_ready<std::tuple<T...>> : std::bool_constant<all_ready<T...>> {};
template <typename K, typename V>
struct deep_ready<std::map<K, V>> : deep_ready<V> {};
template <>
struct deep_ready<WriteCommand> : std::true_type {};
// The payloads of the tagged payload enumerations.
template <>
struct deep_ready<TextSeparator> : std::true_type {};
template <>
struct deep_ready<RefTarget> : std::true_type {};
// A new cell's blocks are new blocks again: the recursion ends here.
template <>
struct deep_ready<NewCell>
    : std::bool_constant<all_ready<model::CellProperties, model::VerticalMerge>> {};
template <>
struct deep_ready<NewBlock> : std::bool_constant<all_ready<NewParagraph, NewTable, NewToc>> {};

// Whether kind `index` is generated in this build.
bool kind_ready(std::size_t index);

class CommandGenerator {
public:
    explicit CommandGenerator(std::uint64_t seed) : random_(seed) {}

    // A command of a random ready kind; compounds nest at most `depth` deep.
    WriteCommand command(int depth = 2);
    // A command of kind `index`, which must be ready.
    WriteCommand command_of_kind(std::size_t index, int depth = 2);

    template <typename T>
    void fill(T& out, int depth);

private:
    std::uint64_t below(std::uint64_t n) { return n ? random_() % n : 0; }
    bool coin() { return random_() & 1; }

    template <typename T>
    void fill_tagged(T& out, int depth);

    std::mt19937_64 random_;
};

template <typename T>
void CommandGenerator::fill(T& out, int depth) {
    if constexpr (std::is_same_v<T, bool>) {
        out = coin();
    } else if constexpr (std::is_integral_v<T>) {
        constexpr std::int64_t limit = std::int64_t{1} << 53;
        if constexpr (sizeof(T) == 8) {
            const auto magnitude = static_cast<std::int64_t>(coin() ? below(100) : below(limit));
            out = static_cast<T>(std::is_signed_v<T> && coin() ? -magnitude : magnitude);
        } else {
            out = static_cast<T>(random_());
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        out = static_cast<double>(static_cast<std::int64_t>(below(2000000)) - 1000000) / 8.0;
    } else if constexpr (std::is_same_v<T, std::string>) {
        static const std::string texts[] = {"",
                                            "a",
                                            "Hello world",
                                            "tab\tline\nend",
                                            "quote\" back\\slash",
                                            "\u00e9\u6f22\U0001F600",
                                            std::string("\x01\x1f", 2)};
        out = texts[below(std::size(texts))];
    } else if constexpr (std::is_enum_v<T>) {
        if constexpr (json::HasNames<T>) out = static_cast<T>(below(json::names_of<T>.size()));
    } else if constexpr (json::detail::is_optional<T>::value) {
        if (coin()) {
            out.reset();
        } else {
            fill(out.emplace(), depth);
        }
    } else if constexpr (requires {
                             out.emplace_back();
                             typename T::value_type;
                         }) {
        if constexpr (std::is_same_v<typename T::value_type, WriteCommand>) {
            const std::uint64_t n = depth > 0 ? below(3) : 0;
            for (std::uint64_t i = 0; i < n; ++i)
                out.push_back(command(depth - 1));
        } else {
            const std::uint64_t n = depth > 0 ? below(3) : 0;
            for (std::uint64_t i = 0; i < n; ++i)
                fill(out.emplace_back(), depth - 1);
        }
    } else if constexpr (requires { std::tuple_size<T>::value; }) {
        std::apply([&](auto&... element) { (fill(element, depth), ...); }, out);
    } else if constexpr (requires { out.insert_or_assign(std::string{}, 0); }) {
        const std::uint64_t n = below(3);
        for (std::uint64_t i = 0; i < n; ++i)
            fill(out[std::string(1, static_cast<char>('a' + below(4)))], depth);
    } else if constexpr (json::HasTaggedTable<T>) {
        fill_tagged(out, depth);
    } else if constexpr (json::HasRecordTable<T>) {
        std::apply(
            [&](const auto&... spec) {
                (fill(out.*(std::remove_cvref_t<decltype(spec)>::pointer), depth), ...);
            },
            json::record_table<T>.members);
    }
    // Anything else (a model value without a table) keeps its default.
}

template <typename T>
void CommandGenerator::fill_tagged(T& out, int depth) {
    constexpr auto& table = json::tagged_table<T>;
    constexpr std::size_t size = std::tuple_size_v<std::remove_cvref_t<decltype(table.kinds)>>;
    const std::size_t chosen = below(size);
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (([&] {
             if (I != chosen) return;
             using Kind = std::tuple_element_t<I, std::remove_cvref_t<decltype(table.kinds)>>;
             using Alt = typename Kind::alternative;
             Alt alternative{};
             if constexpr (requires { Kind::payload(alternative); }) {
                 fill(Kind::payload(alternative), depth);
             } else if constexpr (json::HasRecordTable<Alt>) {
                 fill(alternative, depth);
             }
             out = std::move(alternative);
         }()),
         ...);
    }(std::make_index_sequence<size>{});
}

// Fills `out` with kind `index` when it lies in [From, To). The kinds are
// filled in two units of their own, as one unit holding every kind's
// generator needs more memory to compile than a build job has.
template <std::size_t From, std::size_t To>
bool fill_kind_between(CommandGenerator& generator, WriteCommand& out, std::size_t index,
                       int depth) {
    if (index < From || index >= To) return false;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((From + I == index ? generator.fill(out.emplace<From + I>(), depth) : void()), ...);
    }(std::make_index_sequence<To - From>{});
    return true;
}
inline constexpr std::size_t first_kinds_end = write_command_kind_count / 2;
bool fill_first_kinds(CommandGenerator& generator, WriteCommand& out, std::size_t index, int depth);
bool fill_last_kinds(CommandGenerator& generator, WriteCommand& out, std::size_t index, int depth);

} // namespace fennory::write::fixtures
