#pragma once

// The requests of the "dispatch" protocol and their wire form.
//
// A request is one JSON value: an object whose "type" names the kind beside
// the kind's fields, or an array of the kind followed by the fields in
// declaration order. An object whose "type" comes first, as the page writes
// every request, is read in one pass straight into the kind's fields. Any
// other form, and any text that pass finds a fault in, is read again in two
// passes, which give every error its message. The first reads the text,
// matches the kind as soon as it meets it (an unknown kind ends the read
// there) and buffers every other member; its errors carry the line and
// column. The second decodes the kind's fields from the buffered values;
// its errors carry no position. Nesting is bounded by the JSON reader's
// depth limit, so no request can make a later decoder recurse without end.
//
// The kinds' order is the wire's kind index and must not change.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <fennory/core.hpp>
#include <fennory/json.hpp>
#include <fennory/model.hpp>
#include <fennory/write/write_command.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fennory::dispatch {

struct Apply {
    write::WriteCommand command{};
};
struct Undo {};
struct Redo {};
struct Load {
    model::Document document{};
};
struct GetDocument {};
struct NewDocument {
    std::optional<model::StyleSet> styleSet{};
};
struct GetMedia {
    std::uint32_t id = 0;
};
struct OpenDocx {
    std::string bytesBase64{};
    std::string name{};
};
struct NewFromTemplate {
    std::string bytesBase64{};
    std::string name{};
};
struct SaveDocx {
    std::optional<std::string> modified{};
    std::optional<std::string> user{};
    std::optional<std::uint32_t> pages{};
    // The key "template".
    std::optional<bool> template_flag{};
};
struct StyleSets {};
struct Statistics {};
struct RecoverySnapshot {};
struct RestoreRecovery {
    std::string json{};
    std::optional<std::string> name{};
};
struct DocumentState {};
struct BlocksWithStyle {
    std::string id{};
};
struct Find {
    write::FindQuery query{};
};
struct SetUser {
    std::string name{};
    std::optional<std::string> initials{};
};

// One shape whose preset outline is wanted at a size.
struct ShapePathQuery {
    std::string preset{};
    double w = 0;
    double h = 0;
    // Adjust-value overrides by name; a repeated key keeps its last value.
    core::AdjustValues adjust{};
};
struct ShapePaths {
    std::vector<ShapePathQuery> queries{};
};
struct MarkSaved {
    std::optional<std::string> name{};
};

using Request = std::variant<Apply, Undo, Redo, Load, GetDocument, NewDocument, GetMedia, OpenDocx,
                             NewFromTemplate, SaveDocx, StyleSets, Statistics, RecoverySnapshot,
                             RestoreRecovery, DocumentState, BlocksWithStyle, Find, SetUser,
                             ShapePaths, MarkSaved>;

inline constexpr std::size_t request_kind_count = std::variant_size_v<Request>;

// The wire names in kind order.
inline constexpr std::array<std::string_view, request_kind_count> request_names = {
    "apply",
    "undo",
    "redo",
    "load",
    "getDocument",
    "newDocument",
    "getMedia",
    "openDocx",
    "newFromTemplate",
    "saveDocx",
    "styleSets",
    "statistics",
    "recoverySnapshot",
    "restoreRecovery",
    "documentState",
    "blocksWithStyle",
    "find",
    "setUser",
    "shapePaths",
    "markSaved"};

// The kind index of a wire name (exact, case-sensitive), or the
// unknown-variant error listing all names.
[[nodiscard]] std::expected<std::size_t, json::Error> parse_request_name(std::string_view name);

// Reads one request text; nothing but white space may follow the value.
[[nodiscard]] std::expected<Request, json::Error> parse_request(std::string_view text);

} // namespace fennory::dispatch
