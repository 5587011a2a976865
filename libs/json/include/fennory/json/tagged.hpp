#pragma once

// Enumerations.
//
// Without data: a C++ enum whose values are named, in declaration order, by
// a names table next to it. Read from "name" or {"name":null} (a buffered
// value also accepts {"name":{}}), written as "name".
//
//   enum class Orientation : std::uint8_t { portrait, landscape };
//   constexpr auto json_names(json::tag<Orientation>) {
//       return json::names("portrait", "landscape");
//   }
//
// With data ("kind"/"value", adjacently tagged): a std::variant with one
// alternative per kind, in the kinds' order, described by its kinds. Read as
// {"kind":..,"value":..} with the keys in either order, or as [kind, value]
// (a buffered array may name the kind by its index); written with "kind"
// first, and without "value" for a kind that carries nothing.
//
//   struct ColorAuto {};
//   struct ColorRgb { std::uint32_t rgb = 0; };
//   struct ColorTheme { ThemeColorSlot slot{}; double tint = 0; };  // has a json_record
//   using Color = std::variant<ColorAuto, ColorRgb, ColorTheme>;
//
//   constexpr auto json_tagged(json::tag<Color>) {
//       return json::tagged<Color>("Color",
//           // no payload: "value" missing or null
//           json::unit_kind<ColorAuto>("auto"),
//           // the payload is a member of the alternative, read by its own reader
//           json::value_kind<&ColorRgb::rgb, RgbText>("rgb"),
//           // an object read by the alternative's record table (whose name is
//           // not used), objects only: "struct variant Color::Theme"
//           json::struct_kind<ColorTheme>("theme"));
//   }
//
// value_kind<P>("name") takes a payload that is the alternative itself
// (value_kind<std::string>("named")). Reading needs only that the type can be
// assigned each alternative; writing needs the std::variant.

#include "fennory/json/read.hpp"
#include "fennory/json/record.hpp"
#include "fennory/json/write.hpp"

#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

namespace fennory::json {

template <typename... Names>
constexpr auto names(Names... names) {
    return std::array<std::string_view, sizeof...(Names)>{std::string_view(names)...};
}

template <typename E>
concept HasNames = std::is_enum_v<E> && requires { json_names(tag<E>{}); };

template <HasNames E>
inline constexpr auto names_of = json_names(tag<E>{});

namespace detail {

// The index of a name among names known when the program is compiled
// (their count when it is none), found as record keys are: a name of up to
// 15 bytes in its one slot of the hashed table, a longer one among the
// names of its length.
using NameFinder = std::size_t (*)(std::string_view);
template <const auto& Names>
std::size_t find_name(std::string_view name) {
    if (name.size() > 15) return key_index<Names>.find(name);
    ShortText text;
    text.length = name.size();
    if (!name.empty()) std::memcpy(text.words.data(), name.data(), name.size());
    return key_index<Names>.find_short(text);
}

// The name given as a string, or as a one-member object whose value is null.
[[nodiscard]] std::expected<std::size_t, Error>
read_name_text(TextReader& in, std::span<const std::string_view> names, NameFinder find);
// The same from a buffered value, where the member's value may also be {}.
[[nodiscard]] std::expected<std::size_t, Error>
read_name_value(const Value& in, std::span<const std::string_view> names, NameFinder find);
// Without `find`, the names are compared in order.
[[nodiscard]] std::expected<std::size_t, Error>
identify(std::string_view name, std::span<const std::string_view> names, NameFinder find = nullptr);

} // namespace detail

namespace detail {

// The name at the cursor: a string is looked up here, other forms and
// faults are left to read_name_text.
template <const auto& Names>
[[nodiscard]] std::expected<std::size_t, Error> read_known_name(TextReader& in) {
    if (in.peek() != '"') return read_name_text(in, Names, &find_name<Names>);
    if (ShortText text; in.peek_short_string(text)) {
        if (const std::size_t index = key_index<Names>.find_short(text); index < Names.size()) {
            in.take_short_string(text);
            return index;
        }
    }
    std::string_view name;
    if (auto read = in.read_string(name); !read) return std::unexpected(std::move(read.error()));
    const std::size_t index = key_index<Names>.find(name);
    if (index == Names.size()) return std::unexpected(in.positioned(unknown_variant(name, Names)));
    return index;
}

} // namespace detail

template <HasNames E>
struct Reader<E> {
    [[nodiscard]] static Status read(TextReader& in, E& out) {
        auto index = detail::read_known_name<names_of<E>>(in);
        if (!index) return std::unexpected(std::move(index.error()));
        out = static_cast<E>(*index);
        return {};
    }
    [[nodiscard]] static Status read(const Value& in, E& out) {
        auto index = detail::read_name_value(in, names_of<E>, &detail::find_name<names_of<E>>);
        if (!index) return std::unexpected(std::move(index.error()));
        out = static_cast<E>(*index);
        return {};
    }
};

template <HasNames E>
constexpr std::string_view name_of(E value) {
    return names_of<E>[static_cast<std::size_t>(value)];
}

template <HasNames E>
void write_name(std::string& out, E value) {
    write_string(out, name_of(value));
}

template <HasNames E>
struct Writer<E> {
    static void write(std::string& out, E value) { write_name(out, value); }
};

// A kind named by the first element of an array form or by a "type" key,
// as the index of `names`. From text only a string names it; a buffered
// value may also give the index ("variant index 0 <= i < N" when too large).
// Without `find`, the names are compared in order.
[[nodiscard]] std::expected<std::size_t, Error>
read_identifier(TextReader& in, std::span<const std::string_view> names);
[[nodiscard]] std::expected<std::size_t, Error>
read_identifier(const Value& in, std::span<const std::string_view> names,
                detail::NameFinder find = nullptr);

// The same for names known when the program is compiled, looked up in
// their hashed table: a command's kind is found in one slot rather than
// after a walk over every kind's name, whose table the walk pulls in.
template <const auto& Names>
[[nodiscard]] std::expected<std::size_t, Error> read_identifier(TextReader& in) {
    if (in.peek() != '"') return std::unexpected(in.invalid_type_here("variant identifier"));
    return detail::read_known_name<Names>(in);
}
template <const auto& Names>
[[nodiscard]] std::expected<std::size_t, Error> read_identifier(const Value& in) {
    return read_identifier(in, Names, &detail::find_name<Names>);
}

template <typename Alt>
struct UnitKind {
    using alternative = Alt;
    std::string_view name;
};

// Pointer is nullptr when the payload is the alternative itself.
template <typename Alt, auto Pointer, typename Read>
struct ValueKind {
    using alternative = Alt;
    using reader = Read;
    std::string_view name;

    template <typename A>
    static constexpr auto& payload(A& alternative) {
        if constexpr (std::is_same_v<decltype(Pointer), std::nullptr_t>) {
            return alternative;
        } else {
            return alternative.*Pointer;
        }
    }
    // Whether the payload of a value-initialised alternative must be reset
    // before it is read (see detail::read_member).
    static bool payload_reset() {
        if constexpr (std::is_same_v<decltype(Pointer), std::nullptr_t>) {
            return false;
        } else {
            return !detail::starts_value_initialised<Pointer>();
        }
    }
};

template <typename Alt>
struct StructKind {
    using alternative = Alt;
    std::string_view name;
};

template <typename Alt>
constexpr UnitKind<Alt> unit_kind(std::string_view name) {
    return {name};
}

template <typename Alt, typename Read = void>
constexpr ValueKind<Alt, nullptr, Read> value_kind(std::string_view name) {
    return {name};
}

template <auto Pointer, typename Read = void>
constexpr ValueKind<typename detail::member_pointer<decltype(Pointer)>::record, Pointer, Read>
value_kind(std::string_view name) {
    return {name};
}

template <typename Alt>
constexpr StructKind<Alt> struct_kind(std::string_view name) {
    return {name};
}

template <typename T, typename... Kinds>
struct TaggedTable {
    std::string_view name;
    std::tuple<Kinds...> kinds;
};

template <typename T, typename... Kinds>
constexpr TaggedTable<T, Kinds...> tagged(std::string_view name, Kinds... kinds) {
    static_assert((std::is_assignable_v<T&, typename Kinds::alternative> && ...),
                  "the enumeration must be assignable from each kind's alternative");
    return {name, {kinds...}};
}

template <typename T>
concept HasTaggedTable = requires { json_tagged(tag<T>{}); };

template <HasTaggedTable T>
inline constexpr auto tagged_table = json_tagged(tag<T>{});

namespace detail {

template <typename>
struct is_unit_kind : std::false_type {};
template <typename Alt>
struct is_unit_kind<UnitKind<Alt>> : std::true_type {};

template <typename T>
class TaggedEngine {
    static constexpr auto& table = tagged_table<T>;
    static constexpr std::size_t size = std::tuple_size_v<decltype(table.kinds)>;

    template <std::size_t I>
    using kind = std::tuple_element_t<I, std::remove_cvref_t<decltype(table.kinds)>>;

    template <std::size_t... I>
    static constexpr auto names_of(std::index_sequence<I...>) {
        return std::array<std::string_view, size>{std::get<I>(table.kinds).name...};
    }
    template <std::size_t... I>
    static constexpr auto units_of(std::index_sequence<I...>) {
        return std::array<bool, size>{is_unit_kind<kind<I>>::value...};
    }
    static constexpr auto names = names_of(std::make_index_sequence<size>{});
    static constexpr auto units = units_of(std::make_index_sequence<size>{});

    static std::string unit_text(std::size_t index) {
        std::string text = "unit variant ";
        return text.append(table.name).append(variant_name(names[index]));
    }
    static std::string enum_text() {
        return std::string("adjacently tagged enum ").append(table.name);
    }

    template <std::size_t I, typename In>
    [[nodiscard]] static Status read_payload(In& in, T& out) {
        using K = kind<I>;
        using Alt = typename K::alternative;
        if constexpr (is_unit_kind<K>::value) {
            if constexpr (from_text<In>) {
                if (in.peek() != 'n') return std::unexpected(in.invalid_type_here(unit_text(I)));
                if (auto null = in.read_literal("null"); !null) return null;
            } else if (!in.is_null()) {
                return std::unexpected(invalid_type(in.unexpected(), unit_text(I)));
            }
            out = Alt{};
            return {};
        } else if constexpr (emplaces<I>()) {
            // Straight into the variant: no payload record is moved.
            return read_alternative<I>(in, out.template emplace<I>());
        } else {
            Alt alternative{};
            if (auto result = read_alternative<I>(in, alternative); !result) return result;
            out = std::move(alternative);
            return {};
        }
    }

    // Whether T is a variant whose alternative I can be made in place.
    template <std::size_t I>
    static constexpr bool emplaces() {
        if constexpr (requires(T& t) { t.template emplace<I>(); }) {
            return std::is_same_v<decltype(std::declval<T&>().template emplace<I>()),
                                  typename kind<I>::alternative&>;
        } else {
            return false;
        }
    }

    // Reads the payload of kind I into a value-initialised alternative.
    template <std::size_t I, typename In, typename Alt>
    [[nodiscard]] static Status read_alternative(In& in, Alt& alternative) {
        using K = kind<I>;
        if constexpr (std::is_same_v<K, StructKind<Alt>>) {
            const RecordNaming naming{"struct variant", table.name, std::get<I>(table.kinds).name,
                                      false};
            return RecordEngine<Alt>::read(in, alternative, naming);
        } else {
            return read_member<typename K::reader, false>(in, K::payload(alternative),
                                                          K::payload_reset());
        }
    }

    template <std::size_t I>
    static void set_unit(T& out) {
        if constexpr (is_unit_kind<kind<I>>::value) out = typename kind<I>::alternative{};
    }

    template <typename In, std::size_t... I>
    static constexpr auto payload_readers_of(std::index_sequence<I...>) {
        return std::array<Status (*)(In&, T&), size>{&read_payload<I, In>...};
    }
    template <std::size_t... I>
    static constexpr auto unit_setters_of(std::index_sequence<I...>) {
        return std::array<void (*)(T&), size>{&set_unit<I>...};
    }
    static constexpr auto text_payloads =
        payload_readers_of<TextReader>(std::make_index_sequence<size>{});
    static constexpr auto value_payloads =
        payload_readers_of<const Value>(std::make_index_sequence<size>{});
    static constexpr auto unit_setters = unit_setters_of(std::make_index_sequence<size>{});

    // The end of the object form: "kind" is needed, and "value" unless the kind has no payload.
    [[nodiscard]] static Status complete(const std::optional<std::size_t>& kind_index,
                                         bool value_seen, T& out) {
        if (!kind_index) return std::unexpected(missing_field("kind"));
        if (!value_seen) {
            if (!units[*kind_index]) return std::unexpected(missing_field("value"));
            unit_setters[*kind_index](out);
        }
        return {};
    }

    static bool is_key(std::string_view key, std::string_view name) {
        return key.size() == name.size() && same_bytes(key, name);
    }

    [[nodiscard]] static Status read_map(TextReader& in, T& out) {
        std::optional<std::size_t> kind_index;
        bool value_seen = false;
        std::optional<BufferedJson> held; // a "value" met before its "kind"
        bool first = true;
        static constexpr std::uint64_t kind_word = short_word("kind");
        static constexpr std::uint64_t value_word = short_word("value");
        for (;;) {
            std::string_view key;
            ShortText short_key;
            if (in.peek_short_key(first, short_key) && short_key.words[1] == 0 &&
                ((short_key.length == 4 && short_key.words[0] == kind_word) ||
                 (short_key.length == 5 && short_key.words[0] == value_word))) {
                in.take_short_key(first, short_key);
                key = short_key.length == 4 ? "kind" : "value";
            } else {
                auto more = in.next_key(first, key);
                if (!more) return std::unexpected(std::move(more.error()));
                if (!*more) break;
            }
            if (is_key(key, "kind")) {
                if (kind_index) return std::unexpected(duplicate_field("kind"));
                if (auto colon = in.read_colon(); !colon) return colon;
                auto index = read_known_name<names>(in);
                if (!index) return std::unexpected(std::move(index.error()));
                kind_index = *index;
                if (held) {
                    if (auto result = value_payloads[*kind_index](held->root(), out); !result)
                        return result;
                    held.reset();
                }
            } else if (is_key(key, "value")) {
                if (value_seen) return std::unexpected(duplicate_field("value"));
                value_seen = true;
                if (auto colon = in.read_colon(); !colon) return colon;
                if (kind_index) {
                    if (auto result = text_payloads[*kind_index](in, out); !result) return result;
                } else {
                    auto parsed = BufferedJson::parse(in);
                    if (!parsed) return std::unexpected(std::move(parsed.error()));
                    held = std::move(*parsed);
                }
            } else {
                if (auto colon = in.read_colon(); !colon) return colon;
                if (auto skipped = in.skip_value(); !skipped) return skipped;
            }
        }
        return complete(kind_index, value_seen, out);
    }

    [[nodiscard]] static Status read_seq(TextReader& in, T& out) {
        bool first = true;
        auto more = in.next_element(first);
        if (!more) return std::unexpected(std::move(more.error()));
        if (!*more) return std::unexpected(invalid_length(0, enum_text()));
        auto index = read_identifier<names>(in);
        if (!index) return std::unexpected(std::move(index.error()));
        more = in.next_element(first);
        if (!more) return std::unexpected(std::move(more.error()));
        if (!*more) return std::unexpected(invalid_length(1, enum_text()));
        return text_payloads[*index](in, out);
    }

public:
    [[nodiscard]] static Status read(TextReader& in, T& out) {
        const int c = in.peek();
        if (c == '{') return read_container(in, c, [&] { return read_map(in, out); });
        if (c == '[') return read_container(in, c, [&] { return read_seq(in, out); });
        return std::unexpected(in.invalid_type_here(enum_text()));
    }

    [[nodiscard]] static Status read(const Value& in, T& out) {
        if (in.kind() == Kind::object) {
            std::optional<std::size_t> kind_index;
            bool value_seen = false;
            const Value* held = nullptr;
            for (const Member& member : in.members()) {
                if (member.key == "kind") {
                    if (kind_index) return std::unexpected(duplicate_field("kind"));
                    auto index = read_name_value(member.value, names, &find_name<names>);
                    if (!index) return std::unexpected(std::move(index.error()));
                    kind_index = *index;
                    if (held) {
                        if (auto result = value_payloads[*kind_index](*held, out); !result)
                            return result;
                    }
                } else if (member.key == "value") {
                    if (value_seen) return std::unexpected(duplicate_field("value"));
                    value_seen = true;
                    if (kind_index) {
                        if (auto result = value_payloads[*kind_index](member.value, out); !result)
                            return result;
                    } else {
                        held = &member.value;
                    }
                }
            }
            return complete(kind_index, value_seen, out);
        }
        if (in.kind() == Kind::array) {
            const auto items = in.items();
            if (items.empty()) return std::unexpected(invalid_length(0, enum_text()));
            auto index = read_identifier<names>(items[0]);
            if (!index) return std::unexpected(std::move(index.error()));
            if (items.size() == 1) return std::unexpected(invalid_length(1, enum_text()));
            if (auto result = value_payloads[*index](items[1], out); !result) return result;
            if (items.size() > 2)
                return std::unexpected(invalid_length(items.size(), elements_in_sequence(2)));
            return {};
        }
        return std::unexpected(invalid_type(in.unexpected(), enum_text()));
    }
};

// Writes "kind" first and "value" second; a kind without payload alone. The
// enumeration is a std::variant whose alternatives follow the kinds' order.
template <HasTaggedTable T>
struct TaggedWriter {
    static void write(std::string& out, const T& value) {
        static constexpr auto writers =
            writers_of(std::make_index_sequence<std::variant_size_v<T>>{});
        writers[value.index()](out, value);
    }

private:
    static constexpr auto& table = tagged_table<T>;

    template <std::size_t... I>
    static constexpr auto writers_of(std::index_sequence<I...>) {
        static_assert(
            std::variant_size_v<T> == sizeof...(I) &&
                (std::is_same_v<std::variant_alternative_t<I, T>,
                                typename std::tuple_element_t<
                                    I, std::remove_cvref_t<decltype(table.kinds)>>::alternative> &&
                 ...),
            "the variant's alternatives must follow the kinds' order");
        return std::array<void (*)(std::string&, const T&), sizeof...(I)>{&write_kind<I>...};
    }

    template <std::size_t I>
    static void write_kind(std::string& out, const T& value) {
        using K = std::tuple_element_t<I, std::remove_cvref_t<decltype(table.kinds)>>;
        using Alt = typename K::alternative;
        static constexpr bool unit = detail::is_unit_kind<K>::value;
        // {"kind":"name","value": before the payload, {"kind":"name"} without one.
        static constexpr FragmentPiece pieces[] = {{"{"},
                                                   {"kind", true},
                                                   {":"},
                                                   {std::get<I>(table.kinds).name, true},
                                                   {unit ? "}" : ","},
                                                   {unit ? "" : "value", !unit},
                                                   {unit ? "" : ":"}};
        static constexpr auto opening = fragment<fragment_size(pieces)>(pieces);
        append(out, opening);
        if constexpr (std::is_same_v<K, StructKind<Alt>>) {
            Writer<Alt>::write(out, std::get<I>(value));
        } else if constexpr (!unit) {
            detail::write_with<typename K::reader>(out, K::payload(std::get<I>(value)));
        }
        if constexpr (!unit) out.push_back('}');
    }
};

} // namespace detail

template <HasTaggedTable T>
struct Writer<T> : detail::TaggedWriter<T> {};

template <HasTaggedTable T>
struct Reader<T> {
    [[nodiscard]] static Status read(TextReader& in, T& out) {
        return detail::TaggedEngine<T>::read(in, out);
    }
    [[nodiscard]] static Status read(const Value& in, T& out) {
        return detail::TaggedEngine<T>::read(in, out);
    }
};

// The reader and writer of a record or tagged variant compiled in one unit
// only, for a type whose codec is large and read or written in many units.
// The type specialises its codec next to its table, and declares the
// instantiations so that no unit that sees the definitions makes its own:
//   template <> struct json::Reader<Block> : json::OutOfLineReader<Block> {};
//   template <> struct json::Writer<Block> : json::OutOfLineWriter<Block> {};
//   extern template struct json::OutOfLineReader<Block>;
//   extern template struct json::OutOfLineWriter<Block>;
// and one source file includes out_of_line.hpp and instantiates both:
//   template struct json::OutOfLineReader<Block>;
//   template struct json::OutOfLineWriter<Block>;
template <typename T>
struct OutOfLineReader {
    [[nodiscard]] static Status read(TextReader& in, T& out);
    [[nodiscard]] static Status read(const Value& in, T& out);
};

template <typename T>
struct OutOfLineWriter {
    static void write(std::string& out, const T& value);
};

} // namespace fennory::json
