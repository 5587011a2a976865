/*
 * Reads a connector's authentication, whose "kind" tag decides which record the remaining data is
 * read as, and a connector's target from an already parsed value. Text is buffered into a value
 * tree first, because the tag may come after the fields it governs; both overloads then share one
 * path. Objects pass through SortedObject, so key order and repeated keys are settled before a
 * record is read from them.
 */
#include "fennory/app/connectors/connector_records.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace fennory::app {
namespace {

constexpr std::string_view auth_expected = "internally tagged enum ConnectorAuth";
constexpr std::array<std::string_view, 3> auth_kinds = {"basic", "bearer", "none"};

// The members of an object in ascending key order, as a value tree holds
// them; of repeated keys the last one wins, as there.
class SortedObject {
public:
    explicit SortedObject(std::span<const json::Member> members)
        : members_(members.begin(), members.end()) {
        std::ranges::stable_sort(members_, {}, &json::Member::key);
        // Running unique from the back keeps the last of each run of equal keys and gathers the
        // survivors at the end of the vector; the erase then removes what is left in front. With
        // a=1, a=2, b=3 the survivors are a=2 and b=3, base() points at index 1, and index 0 goes.
        const auto repeated =
            std::ranges::unique(members_.rbegin(), members_.rend(), {}, &json::Member::key);
        members_.erase(members_.begin(), repeated.begin().base());
    }
    std::vector<json::Member>& members() { return members_; }
    json::Value value() const { return json::Value::of_members(members_); }

private:
    std::vector<json::Member> members_;
};

// Reads into a local first, so out keeps its old value when the record is refused.
template <typename Alternative>
json::Status read_variant(const json::Value& rest, std::string_view kind, ConnectorAuth& out) {
    Alternative alternative{};
    const json::RecordNaming naming{"struct variant", "ConnectorAuth", kind, true};
    if (auto result = json::read_record(rest, alternative, naming); !result) return result;
    out = std::move(alternative);
    return {};
}

} // namespace

json::Status ConnectorAuthReader::read(json::TextReader& in, ConnectorAuth& out) {
    auto parsed = json::BufferedJson::parse(in);
    if (!parsed) return std::unexpected(std::move(parsed.error()));
    // The value overload works on the buffered tree, so its errors go through the text reader's
    // positioned before they are returned.
    if (auto result = read(parsed->root(), out); !result)
        return std::unexpected(in.positioned(std::move(result.error())));
    return {};
}

json::Status ConnectorAuthReader::read(const json::Value& in, ConnectorAuth& out) {
    json::Value tag;
    json::Value rest;
    // Lives outside the branch so that the members from which rest is built still exist when the
    // variant is read further down.
    std::optional<SortedObject> object;
    if (in.kind() == json::Kind::object) {
        object.emplace(in.members());
        auto& members = object->members();
        const auto kind = std::ranges::find(members, std::string_view("kind"), &json::Member::key);
        if (kind == members.end()) return std::unexpected(json::missing_field("kind"));
        tag = kind->value;
        members.erase(kind);
        rest = object->value();
    } else if (in.kind() == json::Kind::array) {
        const auto items = in.items();
        if (items.empty()) return std::unexpected(json::missing_field("kind"));
        // In the array form the first element is the tag and the others are the fields in order:
        // ["bearer", "x"] leaves ["x"] to be read as BearerAuth.
        tag = items.front();
        rest = json::Value::of_items(items.subspan(1));
    } else {
        return std::unexpected(json::invalid_type(in.unexpected(), auth_expected));
    }
    if (tag.kind() != json::Kind::string)
        return std::unexpected(json::invalid_type(tag.unexpected(), "variant identifier"));
    const std::string_view name = tag.as_string();
    if (name == "basic") return read_variant<BasicAuth>(rest, name, out);
    if (name == "bearer") return read_variant<BearerAuth>(rest, name, out);
    if (name == "none") {
        // Members left over in an object are ignored here, but elements left over in an array are
        // refused: ["none", 1] fails with a length of 1 where 0 is expected.
        if (rest.kind() == json::Kind::array && !rest.items().empty())
            return std::unexpected(
                json::invalid_length(rest.items().size(), json::elements_in_sequence(0)));
        out = NoAuth{};
        return {};
    }
    return std::unexpected(json::unknown_variant(name, auth_kinds));
}

std::expected<ConnectorTarget, json::Error>
read_connector_target_json_value(const json::Value& value) {
    if (value.kind() != json::Kind::object) return json::read_value<ConnectorTarget>(value);
    // Sorting first makes the last of repeated keys win before the record reader sees them. Values
    // of other kinds have no keys to settle and go to the reader as they are.
    const SortedObject sorted(value.members());
    return json::read_value<ConnectorTarget>(sorted.value());
}

} // namespace fennory::app
