#pragma once

#include "fennory/json/error.hpp"
#include "fennory/json/text_reader.hpp"
#include "fennory/json/value.hpp"

#include <array>
#include <bit>
#include <concepts>
#include <cstdint>
#include <expected>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace fennory::json {

// Names a type in the look-ups of its JSON tables (json_record, json_tagged,
// json_names), which are found next to the type by argument-dependent lookup.
template <typename T>
struct tag {};

// How values of T are read, from JSON text and from a buffered value. Both
// functions fill `out`, which starts as a value-initialised T, and return the
// first error. Specialised here for booleans, integers, doubles, strings,
// std::optional and std::vector, in record.hpp for records and in
// tagged.hpp for enumerations; a member with a reader of its own names it in
// its record table.
template <typename T>
struct Reader;

template <typename T>
[[nodiscard]] Status read(TextReader& in, T& out) {
    return Reader<T>::read(in, out);
}

template <typename T>
[[nodiscard]] Status read(const Value& in, T& out) {
    return Reader<T>::read(in, out);
}

// Reads a whole text holding one T and nothing but white space after it.
template <typename T>
[[nodiscard]] std::expected<T, Error> read_json(std::string_view text) {
    TextReader in(text);
    T out{};
    if (auto result = read(in, out); !result)
        return std::unexpected(in.positioned(std::move(result.error())));
    if (auto rest = in.finish(); !rest) return std::unexpected(std::move(rest.error()));
    return out;
}

// Reads a T from a buffered value; errors carry no position.
template <typename T>
[[nodiscard]] std::expected<T, Error> read_value(const Value& in) {
    T out{};
    if (auto result = read(in, out); !result) return std::unexpected(std::move(result.error()));
    return out;
}

namespace detail {

// Optional members of records: absent when missing or null. A type with
// std::optional's interface (value_type, emplace, reset, operator bool and
// operator*) joins them by specialising this.
template <typename T>
struct is_optional : std::false_type {};
template <typename T>
struct is_optional<std::optional<T>> : std::true_type {};

// Whether a reader function reads JSON text (else a buffered value).
template <typename In>
constexpr bool from_text = std::is_same_v<std::remove_const_t<In>, TextReader>;

// "u8" ... "u64", "i8" ... "i64".
template <typename T>
constexpr std::string_view integer_name() {
    constexpr std::string_view names[2][4] = {{"u8", "u16", "u32", "u64"},
                                              {"i8", "i16", "i32", "i64"}};
    static_assert(sizeof(T) <= 8);
    return names[std::is_signed_v<T>][std::bit_width(sizeof(T)) - 1];
}

// The number at the cursor, or the error for whatever else stands there.
[[nodiscard]] Status read_number_or_fail(TextReader& in, Number& out, std::string_view expected);

template <typename T>
[[nodiscard]] Status integer_from(const Number& number, T& out, std::string_view expected) {
    switch (number.kind) {
    case Number::Kind::unsigned_integer:
        if (number.unsigned_integer <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
            out = static_cast<T>(number.unsigned_integer);
            return {};
        }
        return std::unexpected(
            invalid_value(Unexpected::of_unsigned(number.unsigned_integer), expected));
    case Number::Kind::signed_integer:
        if constexpr (std::is_signed_v<T>) {
            if (number.signed_integer >= static_cast<std::int64_t>(std::numeric_limits<T>::min())) {
                out = static_cast<T>(number.signed_integer);
                return {};
            }
        } else if (number.signed_integer == 0) {
            out = 0;
            return {};
        }
        return std::unexpected(
            invalid_value(Unexpected::of_signed(number.signed_integer), expected));
    case Number::Kind::floating:
        break;
    }
    return std::unexpected(invalid_type(Unexpected::of_double(number.floating), expected));
}

[[nodiscard]] std::expected<Number, Error> number_of(const Value& in, std::string_view expected);

} // namespace detail

template <std::integral T>
    requires(!std::same_as<T, bool>)
struct Reader<T> {
    static constexpr std::string_view expected = detail::integer_name<T>();
    [[nodiscard]] static Status read(TextReader& in, T& out) {
        Number number; // an unsigned integer unless read_number says otherwise
        const int c = in.peek();
        if (!(c >= '0' && c <= '9' && in.read_plain_unsigned(number.unsigned_integer))) {
            if (auto result = detail::read_number_or_fail(in, number, expected); !result)
                return result;
        }
        if (auto result = detail::integer_from(number, out, expected); !result)
            return std::unexpected(in.positioned(std::move(result.error())));
        return {};
    }
    [[nodiscard]] static Status read(const Value& in, T& out) {
        auto number = detail::number_of(in, expected);
        if (!number) return std::unexpected(std::move(number.error()));
        return detail::integer_from(*number, out, expected);
    }
};

template <>
struct Reader<double> {
    [[nodiscard]] static Status read(TextReader& in, double& out);
    [[nodiscard]] static Status read(const Value& in, double& out);
};

template <>
struct Reader<bool> {
    [[nodiscard]] static Status read(TextReader& in, bool& out) {
        const int c = in.peek();
        if (c == 't' || c == 'f') {
            out = c == 't';
            return out ? in.read_literal("true") : in.read_literal("false");
        }
        return std::unexpected(not_a_boolean(in));
    }
    [[nodiscard]] static Status read(const Value& in, bool& out);

private:
    static Error not_a_boolean(TextReader& in);
};

template <>
struct Reader<std::string> {
    [[nodiscard]] static Status read(TextReader& in, std::string& out);
    [[nodiscard]] static Status read(const Value& in, std::string& out);
};

namespace detail {

// null reads as absent; anything else is read by Inner. `Optional` is a
// std::optional or a type with its interface that is_optional names.
template <typename Inner, typename In, typename Optional>
[[nodiscard]] Status read_nullable(In& in, Optional& out) {
    if constexpr (from_text<In>) {
        if (in.peek() == 'n') {
            out.reset();
            return in.read_literal("null");
        }
    } else if (in.is_null()) {
        out.reset();
        return {};
    }
    return Inner::read(in, out.emplace());
}

} // namespace detail

template <typename T>
struct Reader<std::optional<T>> {
    [[nodiscard]] static Status read(TextReader& in, std::optional<T>& out) {
        return detail::read_nullable<Reader<T>>(in, out);
    }
    [[nodiscard]] static Status read(const Value& in, std::optional<T>& out) {
        return detail::read_nullable<Reader<T>>(in, out);
    }
};

namespace detail {

// Short lists of large elements (the runs of a paragraph, the blocks of a
// cell) are read into a scratch list, one per type and nesting level, and
// moved once into a list of their exact size: growing the list itself would
// allocate and move for each doubling. Longer lists grow as usual.
template <typename T>
inline constexpr bool gathered = sizeof(T) >= 256;
inline constexpr std::size_t gathered_count = 8;

// A reader that starts another text while it reads (an embedded document)
// finds the list of its level busy and grows its list as usual.
template <typename T>
struct ScratchList {
    std::vector<T> list;
    bool busy = false;
};

template <typename T>
ScratchList<T>& scratch_list(int level) {
    thread_local std::array<ScratchList<T>, TextReader::max_depth> lists;
    return lists[static_cast<std::size_t>(level)];
}

template <typename T>
void move_into(std::vector<T>& from, std::vector<T>& to, std::size_t capacity) {
    to.reserve(capacity);
    std::move(from.begin(), from.end(), std::back_inserter(to));
    from.clear();
}

} // namespace detail

// A JSON array read into any list that grows at its end: the vector's
// reader and those of other lists share it.
template <typename List>
struct ListReader {
    static constexpr std::string_view expected = "a sequence";
    [[nodiscard]] static Status read(TextReader& in, List& out) {
        const int c = in.peek();
        if (c != '[') return std::unexpected(in.invalid_type_here(expected));
        return read_container(in, c, [&]() -> Status { return read_elements(in, out, true); });
    }
    [[nodiscard]] static Status read(const Value& in, List& out) {
        if (in.kind() != Kind::array)
            return std::unexpected(invalid_type(in.unexpected(), expected));
        out.reserve(in.items().size());
        for (const Value& item : in.items()) {
            if (auto result = json::read(item, out.emplace_back()); !result) return result;
        }
        return {};
    }
    [[nodiscard]] static Status read_elements(TextReader& in, List& out, bool first) {
        for (;;) {
            auto more = in.next_element(first);
            if (!more) return std::unexpected(std::move(more.error()));
            if (!*more) return {};
            if (auto result = json::read(in, out.emplace_back()); !result) return result;
        }
    }
};

template <typename T>
struct Reader<std::vector<T>> : ListReader<std::vector<T>> {
    using List = ListReader<std::vector<T>>;
    using List::read;
    [[nodiscard]] static Status read(TextReader& in, std::vector<T>& out) {
        const int c = in.peek();
        if (c != '[') return std::unexpected(in.invalid_type_here(List::expected));
        return read_container(in, c, [&]() -> Status {
            if constexpr (detail::gathered<T>) {
                auto& scratch = detail::scratch_list<T>(in.depth());
                if (!scratch.busy) {
                    scratch.busy = true;
                    Status result = read_gathered(in, out, scratch.list);
                    scratch.list.clear(); // what a failed read left
                    scratch.busy = false;
                    return result;
                }
            }
            return List::read_elements(in, out, true);
        });
    }

private:
    [[nodiscard]] static Status read_gathered(TextReader& in, std::vector<T>& out,
                                              std::vector<T>& scratch) {
        bool first = true;
        for (;;) {
            auto more = in.next_element(first);
            if (!more) return std::unexpected(std::move(more.error()));
            if (!*more) {
                detail::move_into(scratch, out, scratch.size());
                return {};
            }
            if (scratch.size() == detail::gathered_count) break;
            if (auto result = json::read(in, scratch.emplace_back()); !result) return result;
        }
        detail::move_into(scratch, out, 2 * detail::gathered_count);
        if (auto result = json::read(in, out.emplace_back()); !result) return result;
        return List::read_elements(in, out, false);
    }
};

// Fixed-length arrays: std::pair and std::tuple, "a tuple of size N".
template <typename Tuple>
struct TupleReader {
    static constexpr std::size_t size = std::tuple_size_v<Tuple>;
    static std::string expected() { return "a tuple of size " + std::to_string(size); }

    [[nodiscard]] static Status read(TextReader& in, Tuple& out) {
        const int c = in.peek();
        if (c != '[') return std::unexpected(in.invalid_type_here(expected()));
        bool first = true;
        return read_container(
            in, c, [&] { return elements(in, out, first, std::make_index_sequence<size>{}); });
    }

    [[nodiscard]] static Status read(const Value& in, Tuple& out) {
        if (in.kind() != Kind::array)
            return std::unexpected(invalid_type(in.unexpected(), expected()));
        const auto items = in.items();
        Status result = elements(items, out, std::make_index_sequence<size>{});
        if (result && items.size() > size)
            return std::unexpected(invalid_length(items.size(), elements_in_sequence(size)));
        return result;
    }

private:
    template <std::size_t... I>
    [[nodiscard]] static Status elements(TextReader& in, Tuple& out, bool& first,
                                         std::index_sequence<I...>) {
        Status result;
        ((result = element<I>(in, out, first)) && ...);
        return result;
    }
    template <std::size_t I>
    [[nodiscard]] static Status element(TextReader& in, Tuple& out, bool& first) {
        auto more = in.next_element(first);
        if (!more) return std::unexpected(std::move(more.error()));
        if (!*more) return std::unexpected(invalid_length(I, expected()));
        return json::read(in, std::get<I>(out));
    }
    template <std::size_t... I>
    [[nodiscard]] static Status elements(std::span<const Value> items, Tuple& out,
                                         std::index_sequence<I...>) {
        Status result;
        ((result = I < items.size() ? json::read(items[I], std::get<I>(out))
                                    : Status(std::unexpected(invalid_length(I, expected())))) &&
         ...);
        return result;
    }
};

template <typename A, typename B>
struct Reader<std::pair<A, B>> : TupleReader<std::pair<A, B>> {};

template <typename... Ts>
struct Reader<std::tuple<Ts...>> : TupleReader<std::tuple<Ts...>> {};

// A member reader that reads a Raw value and converts it; a failed
// conversion's text becomes the error:
//   std::expected<Color, std::string> parse_hex_color(const std::string&);
//   member<&Run::color, Converted<std::string, parse_hex_color>>("color")
template <typename Raw, auto Convert>
struct Converted {
    template <typename T, typename In>
    [[nodiscard]] static Status read(In& in, T& out) {
        Raw raw{};
        if (auto result = json::read(in, raw); !result) return result;
        auto converted = Convert(raw);
        if (!converted) {
            Error error{std::string(converted.error()), std::nullopt};
            if constexpr (detail::from_text<In>) error = in.positioned(std::move(error));
            return std::unexpected(std::move(error));
        }
        out = std::move(*converted);
        return {};
    }
};

} // namespace fennory::json
