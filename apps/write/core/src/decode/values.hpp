#pragma once

// Member readers that the command tables share. Commands are decoded from
// a buffered value tree; read from text, a value is buffered first.
//
// Ids: the page holds numbers as doubles, so an id of 2^53 or more (or, for
// the signed ids of new blocks, -2^53 or less) would change on its way
// there and back. Such ids are refused as out of range where they enter.
//
// Model values: the JSON forms of the model's records come with the model
// library. Until a record has one, a command that carries such a value is
// refused with one clear message rather than read wrongly; kinds without
// model values, and commands that leave those members out, decode as usual.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <fennory/json.hpp>
#include <fennory/model.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace fennory::write::decode {

// The first integer the page's numbers cannot hold exactly.
inline constexpr std::uint64_t page_exact_limit = std::uint64_t{1} << 53;

// Gives a reader of buffered values its reading from text.
template <typename Derived>
struct FromBuffered {
    template <typename T>
    static json::Status read(json::TextReader& in, T& out) {
        auto buffered = json::BufferedJson::parse(in);
        if (!buffered) return std::unexpected(std::move(buffered.error()));
        return Derived::read(buffered->root(), out);
    }
};

// A block id (unsigned) or the id proposed for a new block (signed).
struct Id {
    template <std::integral T>
    static bool exact(T id) {
        constexpr auto limit = static_cast<T>(page_exact_limit);
        if constexpr (std::is_signed_v<T>) return id < limit && id > -limit;
        return id < limit;
    }
    template <std::integral T>
    static json::Status read(json::TextReader& in, T& out) {
        if (auto result = json::read(in, out); !result) return result;
        if (exact(out)) return {};
        // As the buffered value names it: a negative number is signed.
        json::Unexpected found = json::Unexpected::of_unsigned(static_cast<std::uint64_t>(out));
        if constexpr (std::is_signed_v<T>) {
            if (out < 0) found = json::Unexpected::of_signed(out);
        }
        return std::unexpected(
            in.positioned(json::invalid_value(found, json::Reader<T>::expected)));
    }
    template <std::integral T>
    static json::Status read(const json::Value& in, T& out) {
        if (auto result = json::read(in, out); !result) return result;
        if (exact(out)) return {};
        return std::unexpected(json::invalid_value(in.unexpected(), json::Reader<T>::expected));
    }
    template <std::integral T>
    static void write(std::string& out, T value) {
        json::write_integer(out, value);
    }
};

// The reader of the member's own type.
struct Plain : FromBuffered<Plain> {
    using FromBuffered<Plain>::read;
    template <typename T>
    static json::Status read(const json::Value& in, T& out) {
        return json::read(in, out);
    }
    template <typename T>
    static void write(std::string& out, const T& value) {
        json::write(out, value);
    }
};

// A list whose elements are read by Element.
template <typename Element>
struct ListOf : FromBuffered<ListOf<Element>> {
    using FromBuffered<ListOf<Element>>::read;
    template <typename T>
    static json::Status read(const json::Value& in, std::vector<T>& out) {
        if (in.kind() != json::Kind::array)
            return std::unexpected(json::invalid_type(in.unexpected(), "a sequence"));
        out.reserve(in.items().size());
        for (const json::Value& item : in.items()) {
            if (auto result = Element::read(item, out.emplace_back()); !result) return result;
        }
        return {};
    }
    template <typename T>
    static void write(std::string& out, const std::vector<T>& values) {
        json::ArrayWriter array(out);
        for (const T& value : values)
            Element::write(array.item(), value);
        array.close();
    }
};

// A pair or triple whose elements are read by their own readers.
template <typename... Elements>
struct TupleOf : FromBuffered<TupleOf<Elements...>> {
    using FromBuffered<TupleOf<Elements...>>::read;
    static constexpr std::size_t size = sizeof...(Elements);

    template <typename Tuple>
    static json::Status read(const json::Value& in, Tuple& out) {
        const std::string expected = "a tuple of size " + std::to_string(size);
        if (in.kind() != json::Kind::array)
            return std::unexpected(json::invalid_type(in.unexpected(), expected));
        const auto items = in.items();
        json::Status result;
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            ((result = I < items.size()
                           ? Elements::read(items[I], std::get<I>(out))
                           : json::Status(std::unexpected(json::invalid_length(I, expected)))) &&
             ...);
        }(std::index_sequence_for<Elements...>{});
        if (result && items.size() > size)
            return std::unexpected(
                json::invalid_length(items.size(), json::elements_in_sequence(size)));
        return result;
    }

    template <typename Tuple>
    static void write(std::string& out, const Tuple& value) {
        json::ArrayWriter array(out);
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (Elements::write(array.item(), std::get<I>(value)), ...);
        }(std::index_sequence_for<Elements...>{});
        array.close();
    }
};

// An object mapping names to values; a name given twice keeps its last value.
struct NameMap : FromBuffered<NameMap> {
    using FromBuffered<NameMap>::read;
    template <typename T>
    static json::Status read(const json::Value& in, std::map<std::string, T>& out) {
        if (in.kind() != json::Kind::object)
            return std::unexpected(json::invalid_type(in.unexpected(), "a map"));
        for (const json::Member& member : in.members()) {
            T value{};
            if (auto result = json::read(member.value, value); !result) return result;
            out.insert_or_assign(std::string(member.key), std::move(value));
        }
        return {};
    }
    template <typename T>
    static void write(std::string& out, const std::map<std::string, T>& values) {
        json::ObjectWriter object(out);
        for (const auto& [key, value] : values)
            json::write(object.key(key), value);
        object.close();
    }
};

template <typename T>
    struct model_ready : std::bool_constant < requires(const json::Value& in, T& out) {
    json::Reader<T>::read(in, out);
} > {};
template <typename T>
struct model_ready<std::vector<T>> : model_ready<T> {};

inline constexpr std::string_view model_pending_text =
    "this value has no JSON form in this build yet";

// A model record, enumeration or list of them, read by the model's own table.
struct Model : FromBuffered<Model> {
    using FromBuffered<Model>::read;
    template <typename T>
    static json::Status read(const json::Value& in, T& out) {
        if constexpr (!model_ready<T>::value) {
            // Null is an absent optional, whatever its value's form.
            if constexpr (requires {
                              out.reset();
                              out.has_value();
                          }) {
                if (in.kind() == json::Kind::null) {
                    out.reset();
                    return {};
                }
            }
            // An empty list needs no element reader.
            if constexpr (requires { out.emplace_back(); }) {
                if (in.kind() != json::Kind::array)
                    return std::unexpected(json::invalid_type(in.unexpected(), "a sequence"));
                if (in.items().empty()) return {};
            }
            return std::unexpected(json::Error{std::string(model_pending_text), std::nullopt});
        } else {
            return json::read(in, out);
        }
    }
    template <typename T>
    static void write(std::string& out, const T& value) {
        if constexpr (!model_ready<T>::value) {
            if constexpr (requires { value.empty(); }) {
                if (value.empty()) return json::write(out, std::vector<int>{});
            }
            json::write_null(out);
        } else {
            json::write(out, value);
        }
    }
};

} // namespace fennory::write::decode
