#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::json {

// Writers append compact JSON to an output text; none of them can fail.
//
//   std::string out;
//   ObjectWriter object(out);
//   write_integer(object.key("id"), 7);
//   write_string(object.key("text"), "a\"b");
//   object.close();                             // {"id":7,"text":"a\"b"}

// Appends `text` as a JSON string literal: quotation mark and reverse solidus
// escaped, \b \t \n \f \r for their controls, other controls as \u00xx;
// everything else, non-ASCII included, unchanged.
void write_string(std::string& out, std::string_view text);

namespace detail {

// How a string literal holds a byte: as itself (size 0) or as its escape.
struct Escape {
    std::uint8_t size = 0;
    std::array<char, 6> text{};
};

inline constexpr auto escapes = [] {
    constexpr std::string_view hex = "0123456789abcdef";
    std::array<Escape, 256> table{};
    for (std::size_t c = 0; c < 0x20; ++c)
        table[c] = {6, {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]}};
    constexpr std::string_view bytes = "\"\\\b\t\n\f\r";
    constexpr std::string_view letters = "\"\\btnfr";
    for (std::size_t i = 0; i < bytes.size(); ++i)
        table[static_cast<unsigned char>(bytes[i])] = {2, {'\\', letters[i]}};
    return table;
}();

} // namespace detail

// JSON text put together when the program is compiled (keys, kind names),
// appended in one piece. Each piece is punctuation written as it is or a
// text written as a string literal:
//
//   static constexpr FragmentPiece pieces[] = {{"kind", true}, {":"}};
//   static constexpr auto kind_key = fragment<fragment_size(pieces)>(pieces);  // "kind":
struct FragmentPiece {
    std::string_view text;
    bool quoted = false;
};

constexpr std::size_t fragment_size(std::span<const FragmentPiece> pieces) {
    std::size_t size = 0;
    for (const FragmentPiece& piece : pieces) {
        if (!piece.quoted) {
            size += piece.text.size();
            continue;
        }
        size += 2;
        for (const char c : piece.text) {
            const std::uint8_t escaped = detail::escapes[static_cast<unsigned char>(c)].size;
            size += escaped == 0 ? 1 : escaped;
        }
    }
    return size;
}

template <std::size_t N>
struct Fragment {
    std::array<char, N> text{};
};

template <std::size_t N>
constexpr Fragment<N> fragment(std::span<const FragmentPiece> pieces) {
    Fragment<N> made;
    std::size_t n = 0;
    for (const FragmentPiece& piece : pieces) {
        if (piece.quoted) made.text[n++] = '"';
        for (const char c : piece.text) {
            const detail::Escape& escape = detail::escapes[static_cast<unsigned char>(c)];
            if (!piece.quoted || escape.size == 0) {
                made.text[n++] = c;
                continue;
            }
            for (std::size_t i = 0; i < escape.size; ++i)
                made.text[n++] = escape.text[i];
        }
        if (piece.quoted) made.text[n++] = '"';
    }
    return made;
}

// `"key":` for ObjectWriter::key.
template <std::size_t N>
constexpr Fragment<N> key_fragment(std::string_view key) {
    const FragmentPiece pieces[] = {{key, true}, {":"}};
    return fragment<N>(pieces);
}
constexpr std::size_t key_fragment_size(std::string_view key) {
    const FragmentPiece pieces[] = {{key, true}, {":"}};
    return fragment_size(pieces);
}

template <std::size_t N>
void append(std::string& out, const Fragment<N>& fragment) {
    const std::size_t start = out.size();
    out.resize_and_overwrite(start + N, [&](char* buffer, std::size_t) {
        std::memcpy(buffer + start, fragment.text.data(), N);
        return start + N;
    });
}

void write_unsigned(std::string& out, std::uint64_t value);
void write_signed(std::string& out, std::int64_t value);

template <std::integral Integer>
    requires(!std::same_as<Integer, bool>)
void write_integer(std::string& out, Integer value) {
    if constexpr (std::is_signed_v<Integer>) {
        write_signed(out, value);
    } else {
        write_unsigned(out, value);
    }
}

// The shortest decimal that reads back as `value`: positional with at least
// one fraction digit when the decimal exponent lies in -5..15 ("2.0",
// "0.00001"), else "1e+16", "1.5e-7"; NaN and the infinities as null.
void write_double(std::string& out, double value);

void write_bool(std::string& out, bool value);
void write_null(std::string& out);

// Writes "{", then members separated by ",", then "}" on close().
class ObjectWriter {
public:
    explicit ObjectWriter(std::string& out) : out_(out) { out_.push_back('{'); }
    ObjectWriter(const ObjectWriter&) = delete;
    ObjectWriter& operator=(const ObjectWriter&) = delete;

    // Starts a member: the separator, the key and the colon. The caller then
    // writes the member's value into the returned text.
    std::string& key(std::string_view key);
    // The same with the key written ahead (key_fragment).
    template <std::size_t N>
    std::string& key(const Fragment<N>& key) {
        if (!first_) out_.push_back(',');
        first_ = false;
        append(out_, key);
        return out_;
    }
    void close() { out_.push_back('}'); }

private:
    std::string& out_;
    bool first_ = true;
};

// Writes "[", then elements separated by ",", then "]" on close().
class ArrayWriter {
public:
    explicit ArrayWriter(std::string& out) : out_(out) { out_.push_back('['); }
    ArrayWriter(const ArrayWriter&) = delete;
    ArrayWriter& operator=(const ArrayWriter&) = delete;

    // Starts an element; the caller writes it into the returned text.
    std::string& item() {
        if (!first_) out_.push_back(',');
        first_ = false;
        return out_;
    }
    void close() { out_.push_back(']'); }

private:
    std::string& out_;
    bool first_ = true;
};

// How values of T are written. Specialised here for booleans, integers,
// doubles, strings, std::optional (null when absent; record members that are
// absent are left out instead) and std::vector, in record.hpp for records and
// in tagged.hpp for enumerations.
template <typename T>
struct Writer;

template <typename T>
void write(std::string& out, const T& value) {
    Writer<T>::write(out, value);
}

template <typename T>
std::string write_json(const T& value) {
    std::string out;
    write(out, value);
    return out;
}

template <std::integral T>
    requires(!std::same_as<T, bool>)
struct Writer<T> {
    static void write(std::string& out, T value) { write_integer(out, value); }
};

template <>
struct Writer<bool> {
    static void write(std::string& out, bool value) { write_bool(out, value); }
};

template <>
struct Writer<double> {
    static void write(std::string& out, double value) { write_double(out, value); }
};

template <>
struct Writer<std::string> {
    static void write(std::string& out, const std::string& value) { write_string(out, value); }
};

template <typename T>
struct Writer<std::optional<T>> {
    static void write(std::string& out, const std::optional<T>& value) {
        if (value) {
            json::write(out, *value);
        } else {
            write_null(out);
        }
    }
};

// Any list of values, written as a JSON array in its order.
template <typename List>
struct ListWriter {
    static void write(std::string& out, const List& values) {
        ArrayWriter array(out);
        for (const auto& value : values)
            json::write(array.item(), value);
        array.close();
    }
};

template <typename T>
struct Writer<std::vector<T>> : ListWriter<std::vector<T>> {};

} // namespace fennory::json
