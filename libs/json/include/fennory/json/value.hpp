#pragma once

#include "fennory/json/error.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string_view>

namespace fennory::json {

class TextReader;
struct Member;

// One node of a buffered JSON value. A plain view into the memory of the
// BufferedJson that holds it: copy it freely, but never let it outlive that.
// Integers without fraction or exponent are unsigned without a minus sign and
// signed with one (outside those ranges they are floating); strings hold
// their escapes resolved; objects keep their members in document order,
// repeated keys included.
class Value {
public:
    Value() = default;

    Kind kind() const { return static_cast<Kind>(bits_ & 7); }
    bool is_null() const { return kind() == Kind::null; }
    bool as_bool() const { return payload_.boolean; }
    std::uint64_t as_unsigned() const { return payload_.unsigned_integer; }
    std::int64_t as_signed() const { return payload_.signed_integer; }
    double as_double() const { return payload_.floating; }
    std::string_view as_string() const { return {payload_.chars, size()}; }
    std::span<const Value> items() const { return {payload_.items, size()}; }
    std::span<const Member> members() const;

    // How a message describes this value.
    Unexpected unexpected() const;

    static Value of_bool(bool b) { return {Kind::boolean, 0, {.boolean = b}}; }
    static Value of_unsigned(std::uint64_t v) {
        return {Kind::unsigned_integer, 0, {.unsigned_integer = v}};
    }
    static Value of_signed(std::int64_t v) {
        return {Kind::signed_integer, 0, {.signed_integer = v}};
    }
    static Value of_double(double v) { return {Kind::floating, 0, {.floating = v}}; }
    // The views must stay valid as long as the value is used.
    static Value of_string(std::string_view text) {
        return {Kind::string, text.size(), {.chars = text.data()}};
    }
    static Value of_items(std::span<const Value> items) {
        return {Kind::array, items.size(), {.items = items.data()}};
    }
    static Value of_members(std::span<const Member> members) {
        return {Kind::object, members.size(), {.members = members.data()}};
    }

private:
    union Payload {
        const Member* members = nullptr;
        bool boolean;
        std::uint64_t unsigned_integer;
        std::int64_t signed_integer;
        double floating;
        const char* chars;
        const Value* items;
    };

    Value(Kind kind, std::size_t size, Payload payload)
        : bits_((static_cast<std::uint64_t>(size) << 3) | static_cast<std::uint64_t>(kind)),
          payload_(payload) {}
    std::size_t size() const { return static_cast<std::size_t>(bits_ >> 3); }

    std::uint64_t bits_ = 0; // size << 3 | kind
    Payload payload_;
};

struct Member {
    std::string_view key;
    Value value;
};

inline std::span<const Member> Value::members() const {
    return {payload_.members, size()};
}

// A JSON text parsed into memory: owns every node and string of its tree.
class BufferedJson {
public:
    BufferedJson();
    BufferedJson(BufferedJson&&) noexcept;
    BufferedJson& operator=(BufferedJson&&) noexcept;
    ~BufferedJson();

    const Value& root() const { return root_; }

    // Parses the value at the reader's position (white space before it
    // allowed), counting its nesting against the reader's depth limit.
    [[nodiscard]] static std::expected<BufferedJson, Error> parse(TextReader& in);

private:
    struct Arena;
    std::unique_ptr<Arena> arena_;
    Value root_;
};

// Parses a whole text holding one JSON value and nothing but white space after it.
[[nodiscard]] std::expected<BufferedJson, Error> parse_buffered(std::string_view text);

} // namespace fennory::json
