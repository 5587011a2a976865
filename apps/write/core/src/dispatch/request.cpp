/*
 * Turns the text of a request into one alternative of the Request variant. parse_request first
 * tries streamed_request, which reads the members straight from the text. When that gives nothing,
 * read_outer goes over the text again to find the kind and buffer the other members, and an entry
 * of the decoders table builds the request from what was held. A kind is handled as its index
 * throughout: request_names, the alternatives of Request and both function tables must keep the
 * same order. The json_record overloads at the end tie JSON member names to struct fields.
 */
#include "fennory/write/dispatch/request.hpp"

#include "decode/find.hpp"
#include "decode/values.hpp"

#include <tuple>
#include <utility>

namespace fennory::dispatch {
namespace {

using write::decode::FromBuffered;

// A load's document arrives as its JSON form and is built on reading.
struct DocumentFromData : FromBuffered<DocumentFromData> {
    using FromBuffered<DocumentFromData>::read;
    // The document is built only once its whole data form has been read, so a failed read leaves
    // out as it was.
    static json::Status read(const json::Value& in, model::Document& out) {
        model::DocumentData data;
        if (auto result = write::decode::Model::read(in, data); !result) return result;
        out = model::document_from_data(std::move(data));
        return {};
    }
};

// An object of adjust values; a later key replaces an earlier one.
struct AdjustMap : FromBuffered<AdjustMap> {
    using FromBuffered<AdjustMap>::read;
    // Entries go straight into out, which is not cleared first: an error at the third key leaves
    // the first two in place.
    static json::Status read(const json::Value& in, core::AdjustValues& out) {
        if (in.kind() != json::Kind::object)
            return std::unexpected(json::invalid_type(in.unexpected(), "a map"));
        for (const json::Member& member : in.members()) {
            std::int64_t value = 0;
            if (auto result = json::read(member.value, value); !result) return result;
            out.insert_or_assign(std::string(member.key), value);
        }
        return {};
    }
};

// One member buffered by the first pass.
struct Held {
    // Empty for items of the array form, which are known by position alone.
    std::string key;
    json::BufferedJson value;
};

template <std::size_t I>
std::expected<Request, json::Error> decode_kind(const json::Value& fields) {
    using Kind = std::variant_alternative_t<I, Request>;
    static constexpr json::RecordNaming naming{"struct variant", "Request", request_names[I], true};
    Kind out{};
    if (auto result = json::read_record(fields, out, naming); !result)
        return std::unexpected(std::move(result.error()));
    // Building by index rather than by type keeps the index() of the result equal to I.
    return Request(std::in_place_index<I>, std::move(out));
}

// Entry n of the table is decode_kind<n>, so a kind index found at run time reaches the template
// made for it: index 2 calls decode_kind<2>. All entries share one signature, which is why
// decode_kind returns a Request and not its own struct.
template <std::size_t... I>
constexpr auto decoders_of(std::index_sequence<I...>) {
    return std::array<std::expected<Request, json::Error> (*)(const json::Value&), sizeof...(I)>{
        &decode_kind<I>...};
}
constexpr auto decoders = decoders_of(std::make_index_sequence<request_kind_count>{});

// The array form, which the page does not send, kept apart from the
// object form every keystroke takes: the kind, then the members in order.
[[gnu::cold, gnu::noinline]] json::Status
read_outer_items(json::TextReader& in, std::optional<std::size_t>& kind, std::vector<Held>& held) {
    // One flag serves both the kind and the loop below, so the reader knows that the later
    // elements are not the first.
    bool first = true;
    auto more = in.next_element(first);
    if (!more) return std::unexpected(std::move(more.error()));
    // An empty array has no kind, and is reported just as an object without "type" is.
    if (!*more) return std::unexpected(json::missing_field("type"));
    auto index = json::read_identifier<request_names>(in);
    if (!index) return std::unexpected(std::move(index.error()));
    kind = *index;
    for (;;) {
        more = in.next_element(first);
        if (!more) return std::unexpected(std::move(more.error()));
        if (!*more) return {};
        auto value = json::BufferedJson::parse(in);
        if (!value) return std::unexpected(std::move(value.error()));
        // No key is stored. The order in held is the order of the text: [kind, a, b] leaves a and
        // b, in that order.
        held.push_back({{}, std::move(*value)});
    }
}

// The first pass over an object or array: the kind and the buffered rest.
json::Status read_outer(json::TextReader& in, int open, std::optional<std::size_t>& kind,
                        std::vector<Held>& held) {
    // Success means that kind is set: the array form assigns it or fails, and the object form
    // checks it after the last key. parse_request relies on this when it dereferences kind.
    return json::read_container(in, open, [&]() -> json::Status {
        if (open == '[') [[unlikely]]
            return read_outer_items(in, kind, held);
        bool first = true;
        for (;;) {
            std::string_view key;
            auto more = in.next_key(first, key);
            if (!more) return std::unexpected(std::move(more.error()));
            if (!*more) break;
            if (key == "type") {
                // A second "type" is refused before its value is read, and the error takes the
                // position the reader has at that point.
                if (kind) return std::unexpected(in.positioned(json::duplicate_field("type")));
                if (auto colon = in.read_colon(); !colon) return colon;
                auto index = json::read_identifier<request_names>(in);
                if (!index) return std::unexpected(std::move(index.error()));
                kind = *index;
                continue;
            }
            // The key is only a view, while the held member outlives this turn of the loop, so it
            // is copied before the reader moves on to the value.
            std::string name(key);
            if (auto colon = in.read_colon(); !colon) return colon;
            auto value = json::BufferedJson::parse(in);
            if (!value) return std::unexpected(std::move(value.error()));
            // Repeated keys other than "type" are not checked here; they are all held, in the
            // order of the text.
            held.push_back({std::move(name), std::move(*value)});
        }
        // Checked only at the end, since "type" may stand after other members. An empty object
        // also ends up here.
        if (!kind) return std::unexpected(json::missing_field("type"));
        return {};
    });
}

// The one pass of an object whose "type" comes first: the kind's members
// read straight from the text.
template <std::size_t I>
json::Status stream_kind(json::TextReader& in, Request& out) {
    // emplace makes out hold a fresh struct of this kind before reading fills it. After a failure
    // out may be partly filled, and streamed_request then discards it.
    return json::read_tagged_rest(in, out.emplace<I>(), "type");
}

// Indexed in the same way as decoders, so the index from read_identifier fits either table.
template <std::size_t... I>
constexpr auto streamers_of(std::index_sequence<I...>) {
    return std::array<json::Status (*)(json::TextReader&, Request&), sizeof...(I)>{
        &stream_kind<I>...};
}
constexpr auto streamers = streamers_of(std::make_index_sequence<request_kind_count>{});

// The request in one pass, as the page writes it: an object whose "type"
// comes first, read without a fault. Anything else gives nothing, and the
// two passes read the text again, so that each fault keeps the message
// and the position they give it.
std::optional<Request> streamed_request(std::string_view text) {
    static constexpr std::uint64_t type_word = json::detail::short_word("type");
    json::TextReader in(text);
    json::ShortText key;
    // Only the first key is looked at. An object starting with "type" goes on; one that has "id"
    // first and "type" second is left to the two passes, though it is just as valid.
    if (in.peek() != '{' || !in.peek_first_short_key(key) || key.length != 4 ||
        key.words[0] != type_word)
        return std::nullopt;
    // Holds the first alternative until the streamer for the kind replaces it.
    Request request;
    auto read = json::read_container(in, '{', [&]() -> json::Status {
        bool first = true;
        // The key was only peeked at above; here it is consumed, so that the reader stands before
        // the colon.
        in.take_short_key(first, key);
        if (auto colon = in.read_colon(); !colon) return colon;
        auto index = json::read_identifier<request_names>(in);
        if (!index) return std::unexpected(std::move(index.error()));
        return streamers[*index](in, request);
    });
    // The error itself is dropped, as the second reading produces its own. Text left over after
    // the closing brace also sends the request to the two passes.
    if (!read || !in.finish()) return std::nullopt;
    return request;
}

// The second pass for the array form. The values go to the decoder without keys, so they meet the
// members in the order json_record lists them. Reordering the members of a record therefore
// changes what its array form means.
[[gnu::cold, gnu::noinline]] std::expected<Request, json::Error>
decode_items(std::size_t kind, const std::vector<Held>& held) {
    std::vector<json::Value> items;
    items.reserve(held.size());
    for (const Held& one : held)
        items.push_back(one.value.root());
    return decoders[kind](json::Value::of_items(items));
}

} // namespace
} // namespace fennory::dispatch

namespace fennory::dispatch {

constexpr auto json_record(json::tag<Apply>) {
    using json::member;
    return json::record<Apply>("Apply", member<&Apply::command>("command"));
}
constexpr auto json_record(json::tag<Undo>) {
    return json::record<Undo>("Undo");
}
constexpr auto json_record(json::tag<Redo>) {
    return json::record<Redo>("Redo");
}
// The document goes through DocumentFromData, because its JSON form is not the model's own type.
constexpr auto json_record(json::tag<Load>) {
    using json::member;
    return json::record<Load>("Load", member<&Load::document, DocumentFromData>("document"));
}
constexpr auto json_record(json::tag<GetDocument>) {
    return json::record<GetDocument>("GetDocument");
}
constexpr auto json_record(json::tag<NewDocument>) {
    using json::member;
    return json::record<NewDocument>(
        "NewDocument", member<&NewDocument::styleSet>("styleSet", json::Presence::defaulted));
}
constexpr auto json_record(json::tag<GetMedia>) {
    using json::member;
    return json::record<GetMedia>("GetMedia", member<&GetMedia::id>("id"));
}
constexpr auto json_record(json::tag<OpenDocx>) {
    using json::member;
    return json::record<OpenDocx>("OpenDocx", member<&OpenDocx::bytesBase64>("bytesBase64"),
                                  member<&OpenDocx::name>("name"));
}
constexpr auto json_record(json::tag<NewFromTemplate>) {
    using json::member;
    return json::record<NewFromTemplate>("NewFromTemplate",
                                         member<&NewFromTemplate::bytesBase64>("bytesBase64"),
                                         member<&NewFromTemplate::name>("name"));
}
constexpr auto json_record(json::tag<SaveDocx>) {
    using json::member;
    // Every member here may be left out, so a request with nothing but its "type" is complete.
    constexpr auto d = json::Presence::defaulted;
    // The JSON key "template" is a C++ keyword, which is why the field has another name.
    return json::record<SaveDocx>(
        "SaveDocx", member<&SaveDocx::modified>("modified", d), member<&SaveDocx::user>("user", d),
        member<&SaveDocx::pages>("pages", d), member<&SaveDocx::template_flag>("template", d));
}
constexpr auto json_record(json::tag<StyleSets>) {
    return json::record<StyleSets>("StyleSets");
}
constexpr auto json_record(json::tag<Statistics>) {
    return json::record<Statistics>("Statistics");
}
constexpr auto json_record(json::tag<RecoverySnapshot>) {
    return json::record<RecoverySnapshot>("RecoverySnapshot");
}
constexpr auto json_record(json::tag<RestoreRecovery>) {
    using json::member;
    // Only the name may be left out; json has to be there.
    return json::record<RestoreRecovery>(
        "RestoreRecovery", member<&RestoreRecovery::json>("json"),
        member<&RestoreRecovery::name>("name", json::Presence::defaulted));
}
constexpr auto json_record(json::tag<DocumentState>) {
    return json::record<DocumentState>("DocumentState");
}
constexpr auto json_record(json::tag<BlocksWithStyle>) {
    using json::member;
    return json::record<BlocksWithStyle>("BlocksWithStyle", member<&BlocksWithStyle::id>("id"));
}
constexpr auto json_record(json::tag<Find>) {
    using json::member;
    return json::record<Find>("Find", member<&Find::query>("query"));
}
constexpr auto json_record(json::tag<SetUser>) {
    using json::member;
    return json::record<SetUser>("SetUser", member<&SetUser::name>("name"),
                                 member<&SetUser::initials>("initials", json::Presence::defaulted));
}
// The adjust values are read by AdjustMap and may be left out; the preset and both sizes may not.
constexpr auto json_record(json::tag<ShapePathQuery>) {
    using json::member;
    return json::record<ShapePathQuery>(
        "ShapePathQuery", member<&ShapePathQuery::preset>("preset"),
        member<&ShapePathQuery::w>("w"), member<&ShapePathQuery::h>("h"),
        member<&ShapePathQuery::adjust, AdjustMap>("adjust", json::Presence::defaulted));
}
constexpr auto json_record(json::tag<ShapePaths>) {
    using json::member;
    return json::record<ShapePaths>("ShapePaths", member<&ShapePaths::queries>("queries"));
}
constexpr auto json_record(json::tag<MarkSaved>) {
    using json::member;
    return json::record<MarkSaved>("MarkSaved",
                                   member<&MarkSaved::name>("name", json::Presence::defaulted));
}

// Finds the index of a bare kind name, the same number that selects an alternative of Request and
// an entry in the tables above.
std::expected<std::size_t, json::Error> parse_request_name(std::string_view name) {
    return json::detail::identify(name, request_names, &json::detail::find_name<request_names>);
}

// The fast path never reports an error, so each one returned from here comes from the slower
// reading below.
std::expected<Request, json::Error> parse_request(std::string_view text) {
    if (auto streamed = streamed_request(text)) return std::move(*streamed);
    json::TextReader in(text);
    const int open = in.peek();
    if (open != '{' && open != '[')
        return std::unexpected(in.invalid_type_here("internally tagged enum Request"));
    std::optional<std::size_t> kind;
    std::vector<Held> held;
    if (auto outer = read_outer(in, open, kind, held); !outer)
        return std::unexpected(in.positioned(std::move(outer.error())));
    // The text must end after the closing bracket. This is checked before any member is decoded,
    // so trailing text is reported ahead of a bad member.
    if (auto rest = in.finish(); !rest) return std::unexpected(std::move(rest.error()));

    if (open == '[') [[unlikely]]
        return decode_items(*kind, held);
    // The members keep the order of the text and lack only "type", which has already been used to
    // choose the decoder.
    std::vector<json::Member> members;
    members.reserve(held.size());
    for (const Held& one : held)
        members.push_back({one.key, one.value.root()});
    // An error from this pass is returned as it is, without in.positioned: the reader already
    // stands at the end of the text.
    return decoders[*kind](json::Value::of_members(members));
}

} // namespace fennory::dispatch
