#pragma once

// Records: a struct is described once, as a table of its members, and the
// engine reads it from JSON text and from buffered values, as an object
// (keys in any order, unknown keys skipped, repeated and missing keys
// reported) or as an array of its members in declaration order.
//
//   struct Table {
//       std::uint64_t id = 0;
//       TableProperties props;                 // defaulted: as initialised here
//       std::vector<TableRow> rows;
//       std::optional<std::string> caption;    // optional: absent when missing or null
//   };
//
//   // Next to the struct, found by argument-dependent lookup:
//   constexpr auto json_record(json::tag<Table>) {
//       using json::member, json::Presence, json::Write;
//       return json::record<Table>("Table",
//           member<&Table::id>("id"),                                  // required
//           member<&Table::props>("props", Presence::defaulted, Write::unless_default),
//           member<&Table::rows>("rows"),
//           member<&Table::caption>("caption", Presence::optional));
//   }
//
//   auto table = json::read_json<Table>(text);         // from text, positioned errors
//   auto again = json::read_value<Table>(value);       // from a buffered value
//
// Options after the key, in any order:
//   Presence::required  (the default) the key must be given; in the array form its element.
//   Presence::optional  a std::optional member: a missing key or null is
//                       absent; the array form still needs its element.
//   Presence::defaulted a missing key or element keeps the value the struct
//                       is initialised with; null is accepted only by a
//                       std::optional member, and Null::refused refuses it there too.
//   Write::unless_default  the writer leaves the member out while it equals
//                       the member of a value-initialised record (false
//                       flags, empty lists, nested records that set nothing).
// A member read in its own way names its reader, a type with
//   static Status read(TextReader&, T&) and static Status read(const Value&, T&)
// (and static void write(std::string&, const T&) when the record is written),
// for example member<&Run::color, json::Converted<std::string, parse_hex_color>>("color").
//
//   std::string text = json::write_json(table);   // {"id":7,"rows":[]}: declaration order,
//                                                 // absent optional members left out
//
// Reading stops at the first error; nothing is kept of a value whose reading failed.

#include "fennory/json/read.hpp"
#include "fennory/json/write.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace fennory::json {

enum class Presence : std::uint8_t { required, optional, defaulted };

// What null stands for in a std::optional member.
enum class Null : std::uint8_t { absent, refused };

// How messages name a record: "struct Margins", "struct variant Color::Theme".
struct RecordNaming {
    std::string_view word;    // "struct" or "struct variant"
    std::string_view type;    // "Margins", "Color"
    std::string_view variant; // the kind name of a struct variant, else empty
    bool array_form = true;   // whether the array of members is accepted
};

namespace detail {

template <typename Pointer>
struct member_pointer;
template <typename C, typename M>
struct member_pointer<M C::*> {
    using record = C;
    using type = M;
};

template <typename Custom, typename T>
using reader_for = std::conditional_t<std::is_void_v<Custom>, Reader<T>, Custom>;

std::string expected_text(const RecordNaming& naming);
// "struct Margins with 6 elements" ("with 1 element").
std::string array_text(const RecordNaming& naming, std::size_t members);
// "::" and the kind with its first letter in upper case.
std::string variant_name(std::string_view kind);
// The index of `key` in `keys`, or keys.size() when it names none.
std::size_t match_key(std::string_view key, std::span<const std::string_view> keys);

// Whether texts of the same length are equal; keys are short, so this beats
// a call to memcmp: byte by byte below 8 bytes (the first mostly decides),
// else a word at a time, the last word overlapping the one before.
constexpr bool same_bytes(std::string_view a, std::string_view b) {
    const std::size_t size = a.size();
    if (size < 8 || std::is_constant_evaluated()) {
        for (std::size_t i = 0; i < size; ++i) {
            if (a[i] != b[i]) return false;
        }
        return true;
    }
    for (std::size_t i = 0; i + 8 < size; i += 8) {
        if (load_word(a.data() + i) != load_word(b.data() + i)) return false;
    }
    return load_word(a.data() + size - 8) == load_word(b.data() + size - 8);
}

// match_key over a table's keys known when the program is compiled: only
// the keys of the same length are compared.
template <std::size_t N, std::size_t Longest>
class KeyIndex {
    static_assert(N < 256, "a key index counts its keys in bytes");

public:
    consteval explicit KeyIndex(const std::array<std::string_view, N>& keys) {
        std::size_t n = 0;
        for (std::size_t length = 0; length <= Longest; ++length) {
            start_[length] = static_cast<std::uint8_t>(n);
            for (std::size_t i = 0; i < N; ++i) {
                if (keys[i].size() != length) continue;
                keys_[n] = keys[i];
                if (length <= 15) {
                    words_[n] = {short_word(keys[i].substr(0, 8)),
                                 short_word(keys[i].substr(std::min<std::size_t>(length, 8)))};
                }
                index_[n++] = static_cast<std::uint8_t>(i);
            }
        }
        start_[Longest + 1] = static_cast<std::uint8_t>(n);
        choose_multiplier();
    }

    std::size_t find(std::string_view key) const {
        const std::size_t length = key.size();
        if (length > Longest) return N;
        for (std::size_t j = start_[length]; j < start_[length + 1]; ++j) {
            if (same_bytes(keys_[j], key)) return index_[j];
        }
        return N;
    }

    // The same for a text as TextReader::peek_short_string gives it: one
    // slot to look at, where a chain of compares would mispredict its way
    // to the key.
    std::size_t find_short(const ShortText& text) const {
        const std::size_t j = slots_[slot(text.words, text.length, multiplier_)];
        if (j < N && keys_[j].size() == text.length && words_[j] == text.words) return index_[j];
        return N;
    }

private:
    // Keys of up to 15 bytes hash to slots of their own: a multiplicative
    // hash of their words and length, with the first multiplier (of a
    // fixed sequence) under which no two of them share a slot. Sixteen or
    // more slots a key make one found within the first few tries.
    static constexpr int slot_bits = std::bit_width(N) + 4;
    static constexpr std::uint8_t no_key = 0xFF;

    static constexpr std::size_t slot(const std::array<std::uint64_t, 2>& words, std::size_t length,
                                      std::uint64_t multiplier) {
        const std::uint64_t mixed = words[0] ^ (words[1] * 0x9E3779B97F4A7C15ULL) ^ length;
        return static_cast<std::size_t>((mixed * multiplier) >> (64 - slot_bits));
    }

    constexpr void choose_multiplier() {
        std::uint64_t state = 0;
        for (int attempt = 0; attempt < 4096; ++attempt) {
            // splitmix64, odd
            state += 0x9E3779B97F4A7C15ULL;
            std::uint64_t z = state;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
            const std::uint64_t multiplier = (z ^ (z >> 31)) | 1;
            slots_.fill(no_key);
            bool clash = false;
            for (std::size_t j = 0; j < N && !clash; ++j) {
                if (keys_[j].size() > 15) continue;
                std::uint8_t& taken = slots_[slot(words_[j], keys_[j].size(), multiplier)];
                clash = taken != no_key;
                taken = static_cast<std::uint8_t>(j);
            }
            if (!clash) {
                multiplier_ = multiplier;
                return;
            }
        }
        no_multiplier_found(); // two keys alike: no constant key index
    }
    static void no_multiplier_found() {}

    std::array<std::string_view, N> keys_{};              // shortest first, else in table order
    std::array<std::array<std::uint64_t, 2>, N> words_{}; // their bytes, up to 15 of them
    std::array<std::uint8_t, N> index_{};                 // their indices in the table
    std::array<std::uint8_t, Longest + 2> start_{};       // where each length begins in keys_
    std::array<std::uint8_t, std::size_t{1} << slot_bits> slots_{}; // positions in keys_
    std::uint64_t multiplier_ = 0;
};

template <std::size_t N>
constexpr std::size_t longest_key(const std::array<std::string_view, N>& keys) {
    std::size_t longest = 0;
    for (const std::string_view key : keys)
        longest = std::max(longest, key.size());
    return longest;
}

template <const auto& Keys>
inline constexpr KeyIndex<Keys.size(), longest_key(Keys)> key_index{Keys};

} // namespace detail

// Whether a writer leaves a member out when it equals the member of a
// value-initialised record (a false flag, an empty list, a record that sets
// nothing). Absent std::optional members are always left out.
// Write::null_when_absent writes an absent std::optional member as null
// instead of leaving it out (records whose readers expect every key).
enum class Write : std::uint8_t { always, unless_default, null_when_absent };

template <auto Pointer, typename Read = void>
struct MemberSpec {
    using record = typename detail::member_pointer<decltype(Pointer)>::record;
    using type = typename detail::member_pointer<decltype(Pointer)>::type;
    using reader = Read;
    static constexpr auto pointer = Pointer;

    std::string_view key;
    Presence presence = Presence::required;
    Null null = Null::absent;
    Write write = Write::always;

    constexpr void set(Presence p) { presence = p; }
    constexpr void set(Null n) { null = n; }
    constexpr void set(Write w) { write = w; }
};

// member<&Record::field>("key", options...): the options are a Presence, a
// Null and a Write, in any order; unnamed ones keep their defaults
// (required, null absent, always written).
template <auto Pointer, typename Read = void, typename... Options>
constexpr MemberSpec<Pointer, Read> member(std::string_view key, Options... options) {
    MemberSpec<Pointer, Read> spec{key};
    (spec.set(options), ...);
    return spec;
}

template <typename T, typename... Members>
struct RecordTable {
    std::string_view name;
    std::tuple<Members...> members;
};

template <typename T, typename... Members>
constexpr RecordTable<T, Members...> record(std::string_view name, Members... members) {
    static_assert((std::is_same_v<typename Members::record, T> && ...),
                  "every member must belong to the record");
    return {name, {members...}};
}

template <typename T>
concept HasRecordTable = requires { json_record(tag<T>{}); };

template <HasRecordTable T>
inline constexpr auto record_table = json_record(tag<T>{});

namespace detail {

// Whether member P of a value-initialised record already holds a
// value-initialised record, which a reader may then fill as it stands
// (resetting a large record costs as much as reading some of its members).
// Worked out once per member.
template <auto P>
bool starts_value_initialised() {
    using Record = typename member_pointer<decltype(P)>::record;
    using M = typename member_pointer<decltype(P)>::type;
    if constexpr (HasRecordTable<M> && std::equality_comparable<M>) {
        // The record is kept: built and destroyed here, gcc 12 takes the
        // members of some records for uninitialised.
        static const bool fresh = [] {
            static const Record record{};
            return record.*P == M{};
        }();
        return fresh;
    } else {
        return false;
    }
}

// Reads one member: std::optional members take null as absent (unless
// refused) and read the inner value with the member's reader. Readers fill
// a value-initialised value: a given member replaces whatever the record's
// initialiser put there (a list is not appended to), so `reset` is needed
// unless the member is known to be value-initialised.
template <typename Custom, bool null_refused, typename In, typename M>
[[nodiscard]] Status read_member(In& in, M& member, bool reset) {
    if constexpr (is_optional<M>::value) {
        using Inner = reader_for<Custom, typename M::value_type>;
        if constexpr (null_refused) {
            return Inner::read(in, member.emplace());
        } else {
            return read_nullable<Inner>(in, member);
        }
    } else {
        if constexpr (std::is_class_v<M>) {
            if (reset) member = M{};
        }
        return reader_for<Custom, M>::read(in, member);
    }
}

} // namespace detail

// The record's keys in declaration order.
template <HasRecordTable T>
inline constexpr auto record_keys = std::apply(
    [](const auto&... members) {
        return std::array<std::string_view, sizeof...(members)>{members.key...};
    },
    record_table<T>.members);

// The key matcher: the index of the member `key` names (whole key, byte for
// byte, case-sensitive), or the number of members when it names none.
template <HasRecordTable T>
std::size_t member_index(std::string_view key) {
    return detail::key_index<record_keys<T>>.find(key);
}

namespace detail {

template <typename T>
class RecordEngine {
    static constexpr auto& table = record_table<T>;
    static constexpr std::size_t size = std::tuple_size_v<decltype(table.members)>;

    template <std::size_t I>
    using spec = std::tuple_element_t<I, std::remove_cvref_t<decltype(table.members)>>;

    template <std::size_t... I>
    static constexpr bool check(std::index_sequence<I...>) {
        return ((is_optional<typename spec<I>::type>::value
                     ? std::get<I>(table.members).presence != Presence::required
                     : std::get<I>(table.members).presence != Presence::optional) &&
                ...);
    }
    static_assert(check(std::make_index_sequence<size>{}),
                  "std::optional members are Presence::optional or defaulted; Presence::optional "
                  "needs a std::optional");

    template <std::size_t... I>
    static constexpr auto presence_of(std::index_sequence<I...>) {
        return std::array<Presence, size>{std::get<I>(table.members).presence...};
    }
    static constexpr auto& keys = record_keys<T>;
    static constexpr auto& index_of = key_index<keys>;
    static constexpr auto presence = presence_of(std::make_index_sequence<size>{});

    template <std::size_t I, typename In>
    [[nodiscard]] static Status read_one(In& in, T& out) {
        using S = spec<I>;
        return read_member<typename S::reader, std::get<I>(table.members).null == Null::refused>(
            in, out.*S::pointer, !starts_value_initialised<S::pointer>());
    }
    template <typename In, std::size_t... I>
    static constexpr auto readers_of(std::index_sequence<I...>) {
        return std::array<Status (*)(In&, T&), size>{&read_one<I, In>...};
    }
    static constexpr auto text_readers = readers_of<TextReader>(std::make_index_sequence<size>{});
    static constexpr auto value_readers = readers_of<const Value>(std::make_index_sequence<size>{});

    // After the array ended before member `from`: the first member without
    // a default fails the read.
    [[nodiscard]] static Status rest_defaulted(std::size_t from, const RecordNaming& naming) {
        for (std::size_t i = from; i < size; ++i) {
            if (presence[i] != Presence::defaulted)
                return std::unexpected(invalid_length(i, array_text(naming, size)));
        }
        return {};
    }

    static constexpr bool any_required =
        std::find(presence.begin(), presence.end(), Presence::required) != presence.end();

    [[nodiscard]] static Status missing_members(const std::array<bool, size>& seen) {
        if constexpr (any_required) {
            for (std::size_t i = 0; i < size; ++i) {
                if (!seen[i] && presence[i] == Presence::required)
                    return std::unexpected(missing_field(keys[i]));
            }
        }
        return {};
    }

    // The members from the cursor on; `tag`, which names the kind of a
    // tagged record and has been read already when `first` is false, is no
    // member and may not come again.
    [[nodiscard]] static Status read_map(TextReader& in, T& out, bool first = true,
                                         std::string_view tag = {}) {
        std::array<bool, size> seen{};
        for (;;) {
            std::size_t index = size;
            ShortText short_key;
            if (in.peek_short_key(first, short_key) &&
                (index = index_of.find_short(short_key)) < size) {
                in.take_short_key(first, short_key);
            } else {
                std::string_view key;
                auto more = in.next_key(first, key);
                if (!more) return std::unexpected(std::move(more.error()));
                if (!*more) break;
                index = index_of.find(key);
                if (index == size && !tag.empty() && key == tag) [[unlikely]]
                    return std::unexpected(duplicate_field(tag));
            }
            if (index < size && seen[index]) return std::unexpected(duplicate_field(keys[index]));
            if (auto colon = in.read_colon(); !colon) return colon;
            if (index == size) {
                if (auto skipped = in.skip_value(); !skipped) return skipped;
                continue;
            }
            seen[index] = true;
            if (auto result = text_readers[index](in, out); !result) return result;
        }
        return missing_members(seen);
    }

    [[nodiscard]] static Status read_seq(TextReader& in, T& out, const RecordNaming& naming) {
        bool first = true;
        for (std::size_t i = 0; i < size; ++i) {
            auto more = in.next_element(first);
            if (!more) return std::unexpected(std::move(more.error()));
            if (!*more) return rest_defaulted(i, naming);
            if (auto result = text_readers[i](in, out); !result) return result;
        }
        return {};
    }

public:
    [[nodiscard]] static Status read(TextReader& in, T& out, const RecordNaming& naming) {
        const int c = in.peek();
        if (c == '{') return read_container(in, c, [&] { return read_map(in, out); });
        if (c == '[' && naming.array_form)
            return read_container(in, c, [&] { return read_seq(in, out, naming); });
        return std::unexpected(in.invalid_type_here(expected_text(naming)));
    }

    [[nodiscard]] static Status read_tagged_rest(TextReader& in, T& out, std::string_view tag) {
        return read_map(in, out, false, tag);
    }

    [[nodiscard]] static Status read(const Value& in, T& out, const RecordNaming& naming) {
        if (in.kind() == Kind::object) {
            std::array<bool, size> seen{};
            for (const Member& member : in.members()) {
                const std::size_t index = index_of.find(member.key);
                if (index == size) continue;
                if (seen[index]) return std::unexpected(duplicate_field(keys[index]));
                seen[index] = true;
                if (auto result = value_readers[index](member.value, out); !result) return result;
            }
            return missing_members(seen);
        }
        if (in.kind() == Kind::array && naming.array_form) {
            const auto items = in.items();
            for (std::size_t i = 0; i < size; ++i) {
                if (i == items.size()) return rest_defaulted(i, naming);
                if (auto result = value_readers[i](items[i], out); !result) return result;
            }
            if (items.size() > size)
                return std::unexpected(invalid_length(items.size(), elements_in_sequence(size)));
            return {};
        }
        return std::unexpected(invalid_type(in.unexpected(), expected_text(naming)));
    }
};

template <typename Custom, typename M>
void write_with(std::string& out, const M& value) {
    if constexpr (std::is_void_v<Custom>) {
        json::write(out, value);
    } else {
        static_assert(
            requires { Custom::write(out, value); }, "a member read by its own reader is written "
                                                     "only when that reader has a write function");
        Custom::write(out, value);
    }
}

template <typename T>
inline const T record_defaults{};

// How messages name a record read by its own table.
template <HasRecordTable T>
inline constexpr RecordNaming record_naming{"struct", record_table<T>.name, {}, true};

// Writes the members in declaration order, leaving out absent optional
// members and the members marked Write::unless_default that hold their default.
template <HasRecordTable T>
struct RecordWriter {
    static void write(std::string& out, const T& value) {
        ObjectWriter object(out);
        write_members(
            object, value,
            std::make_index_sequence<std::tuple_size_v<decltype(record_table<T>.members)>>{});
        object.close();
    }

private:
    template <std::size_t... I>
    static void write_members(ObjectWriter& object, const T& value, std::index_sequence<I...>) {
        (write_member<I>(object, value), ...);
    }

    template <std::size_t I>
    static void write_member(ObjectWriter& object, const T& value) {
        constexpr auto& spec = std::get<I>(record_table<T>.members);
        using Spec = std::remove_cvref_t<decltype(spec)>;
        static constexpr auto key = key_fragment<key_fragment_size(spec.key)>(spec.key);
        const auto& member = value.*Spec::pointer;
        if constexpr (spec.write == Write::unless_default) {
            if (member == detail::record_defaults<T>.*Spec::pointer) return;
        }
        if constexpr (detail::is_optional<typename Spec::type>::value) {
            if (member) {
                detail::write_with<typename Spec::reader>(object.key(key), *member);
            } else if constexpr (spec.write == Write::null_when_absent) {
                write_null(object.key(key));
            }
        } else {
            detail::write_with<typename Spec::reader>(object.key(key), member);
        }
    }
};

} // namespace detail

template <HasRecordTable T>
struct Writer<T> : detail::RecordWriter<T> {};

// Reads T by its record table under other names, for example the members
// of a "type"-tagged command: {"struct variant", "WriteCommand", "insertText", true}.
template <HasRecordTable T>
[[nodiscard]] Status read_record(TextReader& in, T& out, const RecordNaming& naming) {
    return detail::RecordEngine<T>::read(in, out, naming);
}

template <HasRecordTable T>
[[nodiscard]] Status read_record(const Value& in, T& out, const RecordNaming& naming) {
    return detail::RecordEngine<T>::read(in, out, naming);
}

// Reads the members of T from an object whose first member, the key `tag`
// with the name of T's kind, the cursor has just passed: up to the closing
// bracket, which the caller's read_container takes. A second `tag` is
// refused as a duplicate; other unknown keys are skipped as always.
template <HasRecordTable T>
[[nodiscard]] Status read_tagged_rest(TextReader& in, T& out, std::string_view tag) {
    return detail::RecordEngine<T>::read_tagged_rest(in, out, tag);
}

template <HasRecordTable T>
struct Reader<T> {
    [[nodiscard]] static Status read(TextReader& in, T& out) {
        return detail::RecordEngine<T>::read(in, out, detail::record_naming<T>);
    }
    [[nodiscard]] static Status read(const Value& in, T& out) {
        return detail::RecordEngine<T>::read(in, out, detail::record_naming<T>);
    }
};

} // namespace fennory::json
