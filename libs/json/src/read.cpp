/*
 * Reads numbers, booleans, strings and names from a list, either straight from text through
 * `TextReader` or from an already buffered `Value`. Text readers peek at the first character to
 * tell a wrong type from malformed input, while `Value` readers switch on the kind. Names from
 * both sources go through `identify`, which turns a name into its index in the caller's list.
 * Failures come back as `Error` values, and the text paths have the reader attach the position.
 */
#include "fennory/json/read.hpp"

#include "fennory/json/record.hpp"
#include "fennory/json/tagged.hpp"

#include <cmath>

namespace fennory::json {

namespace detail {

Status read_number_or_fail(TextReader& in, Number& out, std::string_view expected) {
    const int c = in.peek();
    // A minus sign or digit commits to a number, so whatever is malformed after it is reported by
    // `read_number`. Any other start, the end of input included, becomes a type error naming
    // `expected`.
    if (c == '-' || (c >= '0' && c <= '9')) return in.read_number(out);
    return std::unexpected(in.invalid_type_here(expected));
}

// Counterpart of `read_number_or_fail` for buffered values. The kind is carried over unchanged: 3
// stays unsigned, -3 signed and 3.0 floating, with no conversion between them.
std::expected<Number, Error> number_of(const Value& in, std::string_view expected) {
    Number number;
    switch (in.kind()) {
    case Kind::unsigned_integer:
        number.kind = Number::Kind::unsigned_integer;
        number.unsigned_integer = in.as_unsigned();
        return number;
    case Kind::signed_integer:
        number.kind = Number::Kind::signed_integer;
        number.signed_integer = in.as_signed();
        return number;
    case Kind::floating:
        number.kind = Number::Kind::floating;
        number.floating = in.as_double();
        return number;
    default:
        return std::unexpected(invalid_type(in.unexpected(), expected));
    }
}

// Returns the index of the first match, or `keys.size()` when there is none; callers must check
// for that before indexing. Comparing sizes first means `same_bytes` only sees texts of equal
// length.
std::size_t match_key(std::string_view key, std::span<const std::string_view> keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].size() == key.size() && same_bytes(keys[i], key)) return i;
    }
    return keys.size();
}

std::string expected_text(const RecordNaming& naming) {
    std::string text(naming.word);
    text.push_back(' ');
    text.append(naming.type);
    // With word "struct", type "Shape" and variant "circle" the text is "struct Shape::Circle".
    // The check matters because `variant_name` would add a bare "::" for an empty variant.
    if (!naming.variant.empty()) text.append(variant_name(naming.variant));
    return text;
}

std::string array_text(const RecordNaming& naming, std::size_t members) {
    std::string text = expected_text(naming);
    text.append(" with ")
        .append(std::to_string(members))
        .append(members == 1 ? " element" : " elements");
    return text;
}

std::string variant_name(std::string_view kind) {
    std::string text = "::";
    text.append(kind);
    // Index 2 is the first character after "::", and the size check covers an empty `kind`. Only
    // an ASCII lower-case first letter changes: "two_words" becomes "::Two_words".
    if (text.size() > 2 && text[2] >= 'a' && text[2] <= 'z')
        text[2] = static_cast<char>(text[2] - 'a' + 'A');
    return text;
}

std::expected<std::size_t, Error>
identify(std::string_view name, std::span<const std::string_view> names, NameFinder find) {
    // A given `find` replaces the linear search and must keep the contract of `match_key`: an
    // index into `names`, or `names.size()` for an unknown name.
    const std::size_t index = find ? find(name) : match_key(name, names);
    if (index == names.size()) return std::unexpected(unknown_variant(name, names));
    return index;
}

// Standing at '"': reads the string and identifies it; an unknown name is
// positioned after the string.
[[nodiscard]] std::expected<std::size_t, Error>
read_and_identify(TextReader& in, std::span<const std::string_view> names,
                  NameFinder find = nullptr) {
    std::string_view name;
    if (auto read = in.read_string(name); !read) return std::unexpected(std::move(read.error()));
    auto index = identify(name, names, find);
    if (!index) return std::unexpected(in.positioned(std::move(index.error())));
    return index;
}

// Accepts a name as `"a"` or as `{"a":null}` and returns the same index for both. On success the
// reader stands behind the closing quotation mark or brace.
std::expected<std::size_t, Error>
read_name_text(TextReader& in, std::span<const std::string_view> names, NameFinder find) {
    int c = in.peek();
    if (c == '"') return read_and_identify(in, names, find);
    // `peek` gives -1 at the end of input, which is reported as an early end rather than as a
    // wrong character.
    if (c != '{')
        return std::unexpected(in.peek_error(c == -1 ? syntax::eof_value : syntax::expected_value));

    // The one-member object whose key is the name and whose value is null.
    if (auto entered = in.enter(); !entered) return std::unexpected(std::move(entered.error()));
    c = in.peek();
    // Three failures are told apart here: input that ends after the brace, the empty object `{}`,
    // and a key that isn't a string, as in `{1:null}`.
    if (c != '"') {
        if (c == -1) return std::unexpected(in.peek_error(syntax::eof_object));
        return std::unexpected(
            in.peek_error(c == '}' ? syntax::expected_value : syntax::key_must_be_string));
    }
    const auto index = read_and_identify(in, names, find);
    if (!index) return index;
    if (auto colon = in.read_colon(); !colon) return std::unexpected(std::move(colon.error()));
    // Checked ahead of `read_literal` so that `{"a":1}` is a type error expecting "unit", while a
    // misspelt `nul` is left to `read_literal` to report.
    if (in.peek() != 'n') return std::unexpected(in.invalid_type_here("unit"));
    if (auto null = in.read_literal("null"); !null) return std::unexpected(std::move(null.error()));
    // Balances the `enter` above. It doesn't consume the closing brace, which is checked next and
    // stepped over by `advance`.
    in.leave();
    c = in.peek();
    // A second member fails here as well: in `{"a":null,"b":null}` the comma stands where the
    // brace has to be.
    if (c != '}')
        return std::unexpected(
            in.peek_error(c == -1 ? syntax::eof_object : syntax::expected_value));
    in.advance();
    return index;
}

std::expected<std::size_t, Error>
read_name_value(const Value& in, std::span<const std::string_view> names, NameFinder find) {
    if (in.kind() == Kind::string) return identify(in.as_string(), names, find);
    if (in.kind() != Kind::object)
        return std::unexpected(invalid_type(in.unexpected(), "string or map"));
    // Makes the access to `members()[0]` below valid. Repeated keys are kept as separate members,
    // so `{"a":null,"a":null}` counts as two and is refused.
    if (in.members().size() != 1)
        return std::unexpected(invalid_value(Unexpected::map(), "map with a single key"));
    const Member& only = in.members()[0];
    auto index = identify(only.key, names, find);
    if (!index) return index;
    const Value& payload = only.value;
    // An empty object counts as "unit" here just as null does; `read_name_text` takes null only.
    if (payload.is_null() || (payload.kind() == Kind::object && payload.members().empty()))
        return index;
    return std::unexpected(invalid_type(payload.unexpected(), "unit"));
}

} // namespace detail

std::expected<std::size_t, Error> read_identifier(TextReader& in,
                                                  std::span<const std::string_view> names) {
    if (in.peek() != '"') return std::unexpected(in.invalid_type_here("variant identifier"));
    return detail::read_and_identify(in, names);
}

std::expected<std::size_t, Error>
read_identifier(const Value& in, std::span<const std::string_view> names, detail::NameFinder find) {
    if (in.kind() == Kind::string) return detail::identify(in.as_string(), names, find);
    if (in.kind() == Kind::unsigned_integer) {
        // The comparison is made on the full 64-bit value before the cast, so a huge index can't
        // be cut down to a valid one. With three names 2 is accepted and 3 refused; a negative
        // number has the signed kind and ends as a type error.
        if (in.as_unsigned() < names.size()) return static_cast<std::size_t>(in.as_unsigned());
        return std::unexpected(invalid_value(in.unexpected(), "variant index 0 <= i < " +
                                                                  std::to_string(names.size())));
    }
    return std::unexpected(invalid_type(in.unexpected(), "variant identifier"));
}

Status Reader<double>::read(TextReader& in, double& out) {
    // Parsing goes into a local, so `out` keeps its old value when reading fails.
    Number number;
    if (auto result = detail::read_number_or_fail(in, number, "f64"); !result) return result;
    switch (number.kind) {
    case Number::Kind::unsigned_integer:
        // Integers are accepted for a double, but beyond 2^53 they may be rounded:
        // 9007199254740993 becomes 9007199254740992.
        out = static_cast<double>(number.unsigned_integer);
        break;
    case Number::Kind::signed_integer:
        out = static_cast<double>(number.signed_integer);
        break;
    case Number::Kind::floating:
        out = number.floating;
        break;
    }
    return {};
}

Status Reader<double>::read(const Value& in, double& out) {
    switch (in.kind()) {
    case Kind::unsigned_integer:
        out = static_cast<double>(in.as_unsigned());
        return {};
    case Kind::signed_integer:
        out = static_cast<double>(in.as_signed());
        return {};
    case Kind::floating:
        // Text never holds them, but a value built in memory may: a
        // non-finite number would be written as null and never read back.
        if (!std::isfinite(in.as_double()))
            return std::unexpected(invalid_value(in.unexpected(), "a finite f64"));
        out = in.as_double();
        return {};
    default:
        return std::unexpected(invalid_type(in.unexpected(), "f64"));
    }
}

Error Reader<bool>::not_a_boolean(TextReader& in) {
    return in.invalid_type_here("a boolean");
}

Status Reader<bool>::read(const Value& in, bool& out) {
    // Nothing is converted to a boolean: 0, 1 and "true" are type errors.
    if (in.kind() != Kind::boolean)
        return std::unexpected(invalid_type(in.unexpected(), "a boolean"));
    out = in.as_bool();
    return {};
}

Status Reader<std::string>::read(TextReader& in, std::string& out) {
    const int c = in.peek();
    if (c == '"') return in.read_string(out);
    return std::unexpected(in.invalid_type_here("a string"));
}

Status Reader<std::string>::read(const Value& in, std::string& out) {
    if (in.kind() != Kind::string)
        return std::unexpected(invalid_type(in.unexpected(), "a string"));
    // Copies the characters, so `out` stays valid after the `BufferedJson` behind the view is
    // gone.
    out.assign(in.as_string());
    return {};
}

} // namespace fennory::json
