/*
 * Parses JSON arguments into a tree with one canonical form, looks up members in it, writes values
 * back as text and splits long JSON arrays into smaller ones. ArgTree::parse keeps the parser's
 * result and the rebuilt containers in one storage object, which the tree holds on to because its
 * root is a view into them. write_value walks such a tree recursively, while array_parts works on
 * raw text and builds no tree.
 */
#include "fennory/shell/ipc/records.hpp"

#include <algorithm>
#include <deque>

namespace fennory::shell {

// Copies of the parsed tree with sorted, de-duplicated objects. Nodes live
// in deques so views into them stay valid while the tree grows.
struct ArgTree::Storage {
    // Kept beside the copies because scalar values and member keys are taken over from it
    // unchanged.
    json::BufferedJson parsed;
    std::deque<std::vector<json::Value>> arrays;
    std::deque<std::vector<json::Member>> objects;
};

namespace {

// The parse already bounds the nesting (the reader's depth limit), so this
// recursion is bounded too.
json::Value canonical(const json::Value& in, auto& storage) {
    if (in.kind() == json::Kind::array) {
        // This reference survives the recursive calls below, which append further vectors to the
        // same deque; a vector of vectors could move its elements when it grows.
        auto& items = storage.arrays.emplace_back();
        items.reserve(in.items().size());
        for (const json::Value& item : in.items())
            items.push_back(canonical(item, storage));
        return json::Value::of_items(items);
    }
    if (in.kind() == json::Kind::object) {
        auto& members = storage.objects.emplace_back();
        for (const json::Member& member : in.members()) {
            // For a repeated key the last value wins: {"b":1,"a":2,"b":3} becomes {"a":2,"b":3}.
            // The iterator stays valid across the recursion, which adds to other vectors and not
            // to this one.
            auto same = std::find_if(members.begin(), members.end(),
                                     [&](const json::Member& m) { return m.key == member.key; });
            json::Value value = canonical(member.value, storage);
            if (same != members.end()) {
                same->value = value;
            } else {
                members.push_back({member.key, value});
            }
        }
        std::stable_sort(
            members.begin(), members.end(),
            [](const json::Member& a, const json::Member& b) { return a.key < b.key; });
        // The view is taken after the last insertion and the sort, so nothing reallocates or
        // reorders the members behind it.
        return json::Value::of_members(members);
    }
    return in;
}

} // namespace

std::expected<ArgTree, json::Error> ArgTree::parse(std::string_view text) {
    auto storage = std::make_shared<Storage>();
    ArgTree tree;
    // Empty or blank text counts as an object without members, so find then returns null instead
    // of the parse failing.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) text = "{}";
    auto parsed = json::parse_buffered(text);
    if (!parsed) return std::unexpected(std::move(parsed.error()));
    storage->parsed = std::move(*parsed);
    tree.root_ = canonical(storage->parsed.root(), *storage);
    tree.storage_ = std::move(storage);
    return tree;
}

// Returns null when the root is no object or the key is absent; a member whose value is JSON null
// still gives a pointer. The pointer leads into the tree's storage and must not outlive it.
const json::Value* ArgTree::find(std::string_view key) const {
    if (root_.kind() != json::Kind::object) return nullptr;
    for (const json::Member& member : root_.members())
        if (member.key == key) return &member.value;
    return nullptr;
}

void write_value(std::string& out, const json::Value& value) {
    // Trees come from the bounded parser, so the recursion is bounded.
    switch (value.kind()) {
    case json::Kind::null:
        json::write_null(out);
        break;
    case json::Kind::boolean:
        json::write_bool(out, value.as_bool());
        break;
    case json::Kind::unsigned_integer:
        json::write_unsigned(out, value.as_unsigned());
        break;
    case json::Kind::signed_integer:
        json::write_signed(out, value.as_signed());
        break;
    case json::Kind::floating:
        json::write_double(out, value.as_double());
        break;
    case json::Kind::string:
        json::write_string(out, value.as_string());
        break;
    case json::Kind::array: {
        json::ArrayWriter array(out);
        for (const json::Value& item : value.items())
            write_value(array.item(), item);
        array.close();
        break;
    }
    case json::Kind::object: {
        json::ObjectWriter object(out);
        for (const json::Member& member : value.members())
            write_value(object.key(member.key), member.value);
        object.close();
        break;
    }
    }
}

// Splits at top-level commas once a part holds at least size characters, so size is a threshold
// and not a maximum. With size 3, "[1,2,3,4]" gives "[1,2]" and "[3,4]". An empty result means the
// text was short enough or had no brackets at its very ends.
std::vector<std::string> array_parts(std::string_view json, std::size_t size) {
    std::vector<std::string> parts;
    if (json.size() <= size || !json.starts_with('[') || !json.ends_with(']')) return parts;
    int depth = 0;
    bool in_string = false;
    std::size_t start = 1; // the first element of the part being made
    const auto cut = [&](std::size_t end) {
        std::string part = "[";
        part.append(json.substr(start, end - start));
        parts.push_back(part + "]");
        start = end + 1;
    };
    for (std::size_t i = 1; i + 1 < json.size(); ++i) {
        const char c = json[i];
        if (in_string) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string, and brackets or commas inside strings are not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            --depth;
        } else if (c == ',' && depth == 0 && i - start >= size) {
            cut(i);
        }
    }
    // Whatever follows the last cut becomes the final part, however short; the end is the closing
    // bracket, which cut adds again itself.
    cut(json.size() - 1);
    return parts;
}

} // namespace fennory::shell
