// Feeds arbitrary bytes to the text reader, the buffered value reader and the
// record engine: none may crash, and every failure must be one of the fixed
// messages, positioned exactly when it was found while reading text.

#include "fennory/json.hpp"
#include "test_records.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

namespace json = fennory::json;

bool is_syntax_message(std::string_view message) {
    return std::ranges::find(json::syntax::all, message) != json::syntax::all.end();
}

// Syntax messages must match whole, but reader messages go on to name a type, field or value, so
// only their start is compared: "invalid length 3" passes by its prefix.
bool is_reader_message(std::string_view message) {
    for (std::string_view prefix :
         {"invalid type: ", "invalid value: ", "invalid length ", "missing field `",
          "duplicate field `", "unknown variant `", "invalid colour `"}) {
        if (message.starts_with(prefix)) return true;
    }
    return is_syntax_message(message);
}

// Traps rather than asserts, so the check still runs in builds that define NDEBUG.
void check(bool condition) {
    if (!condition) __builtin_trap();
}

// Reads T straight from the text, then from the buffered tree if there is one; parsed is null when
// the text was not valid JSON, and then only the first read runs.
template <typename T>
void read_both_ways(std::string_view text, const json::BufferedJson* parsed) {
    if (auto read = json::read_json<T>(text); !read) {
        check(is_reader_message(read.error().message));
        check(read.error().position.has_value());
    }
    if (parsed == nullptr) return;
    if (auto read = json::read_value<T>(parsed->root()); !read) {
        // The tree has already parsed, so a syntax message here would be wrong, and with no text
        // being read there is no position to give.
        check(is_reader_message(read.error().message) && !is_syntax_message(read.error().message));
        check(!read.error().position.has_value());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = json::parse_buffered(text);
    if (!parsed) {
        check(is_syntax_message(parsed.error().message));
        check(parsed.error().position.has_value());
    }
    // Points into parsed, which must outlive the reads below.
    const json::BufferedJson* value = parsed ? &*parsed : nullptr;
    read_both_ways<json::test::Margins>(text, value);
    read_both_ways<json::test::Table>(text, value);
    read_both_ways<json::test::TextRun>(text, value);
    read_both_ways<json::test::FieldKind>(text, value);
    read_both_ways<std::vector<json::test::Color>>(text, value);
    return 0;
}
