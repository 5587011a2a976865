#pragma once

#include "fennory/json/error.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace fennory::json {

class TextReader;
struct Member;

enum class Kind : std::uint8_t {
    null,
    boolean,
    unsigned_integer,
    signed_integer,
    floating,
    string,
    array,
    object
};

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
    bool as_bool() const { return boolean_; }
    std::uint64_t as_unsigned() const { return unsigned_; }
    std::int64_t as_signed() const { return signed_; }
    double as_double() const { return floating_; }
    std::string_view as_string() const { return {chars_, size()}; }
    std::span<const Value> items() const { return {items_, size()}; }
    std::span<const Member> members() const;

    // How a message describes this value.
    Unexpected unexpected() const;

    static Value of_bool(bool b);
    static Value of_unsigned(std::uint64_t v);
    static Value of_signed(std::int64_t v);
    static Value of_double(double v);
    // The views must stay valid as long as the value is used.
    static Value of_string(std::string_view text);
    static Value of_items(std::span<const Value> items);
    static Value of_members(std::span<const Member> members);

private:
    std::size_t size() const { return static_cast<std::size_t>(bits_ >> 3); }
    void set(Kind kind, std::size_t size) {
        bits_ = (static_cast<std::uint64_t>(size) << 3) | static_cast<std::uint64_t>(kind);
    }

    std::uint64_t bits_ = 0; // size << 3 | kind
    union {
        bool boolean_;
        std::uint64_t unsigned_;
        std::int64_t signed_;
        double floating_;
        const char* chars_;
        const Value* items_;
        const Member* members_ = nullptr;
    };
};

struct Member {
    std::string_view key;
    Value value;
};

inline std::span<const Member> Value::members() const {
    return {members_, size()};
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
    static std::expected<BufferedJson, Error> parse(TextReader& in);

private:
    struct Arena;
    std::unique_ptr<Arena> arena_;
    Value root_;
};

// Parses a whole text holding one JSON value and nothing but white space after it.
std::expected<BufferedJson, Error> parse_buffered(std::string_view text);

} // namespace fennory::json
