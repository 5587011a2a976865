/*
 * Builds a JSON tree in memory from what a TextReader reads. TreeBuilder goes down through the
 * text recursively, collects the children of open containers on two stacks, and copies them, along
 * with strings and keys, into an arena when they are complete. The tree refers to its nodes and
 * text by pointers into that arena, so BufferedJson holds both and they live and die together.
 * parse reads one value and leaves the reader after it; parse_buffered also demands that nothing
 * follows.
 */
#include "fennory/json/value.hpp"

#include "fennory/json/text_reader.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace fennory::json {

Unexpected Value::unexpected() const {
    switch (kind()) {
    case Kind::null:
        return Unexpected::null();
    case Kind::boolean:
        return Unexpected::of_bool(payload_.boolean);
    case Kind::unsigned_integer:
        return Unexpected::of_unsigned(payload_.unsigned_integer);
    case Kind::signed_integer:
        return Unexpected::of_signed(payload_.signed_integer);
    case Kind::floating:
        return Unexpected::of_double(payload_.floating);
    case Kind::string:
        return Unexpected::of_string(as_string());
    case Kind::array:
        return Unexpected::sequence();
    case Kind::object:
        break;
    }
    return Unexpected::map();
}

// Hands out pieces from the front of the current block and frees them only all together. Blocks
// stay where they are while the vector grows, so pointers into them hold as long as the arena
// does.
struct BufferedJson::Arena {
    static constexpr std::size_t first_block = 4096;
    static constexpr std::size_t largest_block = std::size_t{1} << 20;

    std::vector<std::unique_ptr<std::byte[]>> blocks;
    std::byte* cursor = nullptr;
    std::size_t left = 0;
    std::size_t next_block = first_block;

    void* allocate(std::size_t size) {
        // Rounds up to a multiple of 16, so each piece starts at such an offset in its block: 20
        // becomes 32. A size of 0 stays 0 and takes no block, so the result may then be null.
        size = (size + 15) & ~std::size_t{15};
        if (size > left) {
            // What is left of the old block is given up. Block sizes go 4096, 8192 and so on up to
            // 1 MiB, and a larger request gets a block of just its own size.
            const std::size_t block = std::max(next_block, size);
            blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(block));
            cursor = blocks.back().get();
            left = block;
            next_block = std::min(next_block * 2, largest_block);
        }
        void* result = cursor;
        cursor += size;
        left -= size;
        return result;
    }

    std::string_view copy(std::string_view text) {
        if (text.empty()) return {};
        auto* chars = static_cast<char*>(allocate(text.size()));
        std::memcpy(chars, text.data(), text.size());
        return {chars, text.size()};
    }
};

BufferedJson::BufferedJson() : arena_(std::make_unique<Arena>()) {}
// Moving hands over the arena without moving its blocks, so the pointers within the tree stay
// valid.
BufferedJson::BufferedJson(BufferedJson&&) noexcept = default;
BufferedJson& BufferedJson::operator=(BufferedJson&&) noexcept = default;
BufferedJson::~BufferedJson() = default;

namespace {

// Builds the tree depth-first; finished children wait on the two stacks
// until their container closes and moves them into the arena in one piece.
template <typename Arena>
class TreeBuilder {
public:
    TreeBuilder(TextReader& in, Arena& arena) : in_(in), arena_(arena) {}

    // Sets `out` only on success. Recursion runs through array and object, and the depth limit
    // tested by enter() is what bounds it.
    [[nodiscard]] Status value(Value& out) {
        const int c = in_.peek();
        switch (c) {
        case '"': {
            std::string_view text;
            if (auto read = in_.read_string(text); !read) return read;
            // The text may lie in the reader's buffer, which a later string can overwrite, so the
            // tree needs its own copy.
            out = Value::of_string(arena_.copy(text));
            return {};
        }
        case '[':
            return array(out);
        case '{':
            return object(out);
        case 't':
        case 'f':
            if (auto read = in_.read_literal(c == 't' ? "true" : "false"); !read) return read;
            out = Value::of_bool(c == 't');
            return {};
        case 'n':
            if (auto read = in_.read_literal("null"); !read) return read;
            out = Value();
            return {};
        default:
            if (c == '-' || (c >= '0' && c <= '9')) {
                Number number;
                if (auto read = in_.read_number(number); !read) return read;
                switch (number.kind) {
                case Number::Kind::unsigned_integer:
                    out = Value::of_unsigned(number.unsigned_integer);
                    break;
                case Number::Kind::signed_integer:
                    out = Value::of_signed(number.signed_integer);
                    break;
                case Number::Kind::floating:
                    out = Value::of_double(number.floating);
                    break;
                }
                return {};
            }
            return std::unexpected(
                in_.peek_error(c == -1 ? syntax::eof_value : syntax::expected_value));
        }
    }

private:
    // Out of line, so that the reading of objects and scalars, which the
    // page's commands are mostly made of, stays in few lines of code.
    [[nodiscard, gnu::noinline]] Status array(Value& out) {
        if (auto entered = in_.enter(); !entered) return entered;
        // Nested arrays share items_, and each owns the part above its `base`. For [1,[2,3],4] the
        // inner base is 1: 2 and 3 are stored and removed, and the inner array is then pushed as
        // the second item of the outer one.
        const std::size_t base = items_.size();
        bool first = true;
        for (;;) {
            auto more = in_.next_element(first);
            if (!more) return std::unexpected(std::move(more.error()));
            if (!*more) break;
            // Read into a local first, because a nested array pushes to items_ and may move its
            // storage.
            Value item;
            if (auto read = value(item); !read) return read;
            items_.push_back(item);
        }
        in_.advance(); // the ']' next_element stopped at
        in_.leave();
        out = Value::of_items(store(items_, base));
        return {};
    }

    [[nodiscard]] Status object(Value& out) {
        if (auto entered = in_.enter(); !entered) return entered;
        const std::size_t base = members_.size();
        bool first = true;
        for (;;) {
            std::string_view key;
            auto more = in_.next_key(first, key);
            if (!more) return std::unexpected(std::move(more.error()));
            if (!*more) break;
            // The key has to be copied before the value is read, since reading the value may reuse
            // the memory that `key` points to. Repeated keys are not merged; each becomes a
            // member, in the order of the text.
            const std::string_view stored_key = arena_.copy(key);
            if (auto colon = in_.read_colon(); !colon) return colon;
            Value member;
            if (auto read = value(member); !read) return read;
            members_.push_back({stored_key, member});
        }
        in_.advance(); // the '}' next_key stopped at
        in_.leave();
        out = Value::of_members(store(members_, base));
        return {};
    }

    // Moves the finished children above `base` into the arena in one piece.
    template <typename Node>
    std::span<const Node> store(std::vector<Node>& stack, std::size_t base) {
        // An empty container has count 0: nothing is copied and the span is empty.
        const std::size_t count = stack.size() - base;
        auto* stored = static_cast<Node*>(arena_.allocate(count * sizeof(Node)));
        // The copies are freed as raw bytes and get no destructor call, so a Node must not own
        // anything that needs one.
        std::uninitialized_copy(stack.begin() + static_cast<std::ptrdiff_t>(base), stack.end(),
                                stored);
        // Brings the stack back to its size before the container opened, which the enclosing
        // container counts on.
        stack.resize(base);
        return {stored, count};
    }

    TextReader& in_;
    Arena& arena_;
    std::vector<Value> items_;
    std::vector<Member> members_;
};

} // namespace

// The builder and its stacks last only for this call. On failure the partial tree is freed along
// with `result`.
std::expected<BufferedJson, Error> BufferedJson::parse(TextReader& in) {
    BufferedJson result;
    TreeBuilder<Arena> builder(in, *result.arena_);
    if (auto read = builder.value(result.root_); !read)
        return std::unexpected(std::move(read.error()));
    return result;
}

std::expected<BufferedJson, Error> parse_buffered(std::string_view text) {
    TextReader in(text);
    auto parsed = BufferedJson::parse(in);
    if (!parsed) return parsed;
    // Text such as "1 2" parses as a value but fails here, and the finished tree is dropped.
    if (auto rest = in.finish(); !rest) return std::unexpected(std::move(rest.error()));
    return parsed;
}

} // namespace fennory::json
