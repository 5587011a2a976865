// The kind index, the decoder of a whole command and its writer. Every kind
// is read by its own member table; the table's name is the kind's "type" tag.
// The kinds' readers and writers are instantiated in parts (kind_codecs.hpp).

#include "decode/all_kinds.hpp"
#include "decode/kind_codecs.hpp"

#include <array>
#include <fennory/write/write_command.hpp>
#include <utility>

namespace fennory::write {

namespace {

template <std::size_t I>
using Kind = std::variant_alternative_t<I, WriteCommandVariant>;

template <std::size_t... I>
constexpr auto names_of(std::index_sequence<I...>) {
    return std::array<std::string_view, sizeof...(I)>{json::record_table<Kind<I>>.name...};
}

constexpr auto kinds = std::make_index_sequence<write_command_kind_count>{};
constexpr auto kind_names = names_of(kinds);

// Every kind's codec by kind index, from the parts.
const std::array<KindCodec, write_command_kind_count>& codecs() {
    static const auto all = [] {
        std::array<KindCodec, write_command_kind_count> out{};
        std::size_t at = 0;
        const auto take = [&](std::span<const KindCodec> part) {
            for (const KindCodec& codec : part)
                out[at++] = codec;
        };
        [&]<std::size_t... P>(std::index_sequence<P...>) {
            (take(kind_codecs<P>()), ...);
        }(std::make_index_sequence<kind_parts>{});
        return out;
    }();
    return all;
}

json::Status read_command(const json::Value& in, WriteCommand& out) {
    const json::Value* tag = nullptr;
    json::Value fields;
    if (in.kind() == json::Kind::object) {
        for (const json::Member& member : in.members()) {
            if (member.key != "type") continue;
            if (tag) return std::unexpected(json::duplicate_field("type"));
            tag = &member.value;
        }
        // The kinds have no member "type", so their tables skip the tag.
        fields = in;
    } else if (in.kind() == json::Kind::array) {
        const auto items = in.items();
        if (!items.empty()) {
            tag = &items.front();
            fields = json::Value::of_items(items.subspan(1));
        }
    } else {
        return std::unexpected(
            json::invalid_type(in.unexpected(), "internally tagged enum WriteCommand"));
    }
    if (!tag) return std::unexpected(json::missing_field("type"));
    auto index = json::read_identifier<kind_names>(*tag);
    if (!index) return std::unexpected(std::move(index.error()));
    return codecs()[*index].read(fields, out);
}

} // namespace

const std::array<std::string_view, write_command_kind_count> write_command_names = kind_names;

std::expected<WriteCommand, json::Error> decode_write_command(const json::Value& in) {
    WriteCommand command;
    if (auto result = read_command(in, command); !result)
        return std::unexpected(std::move(result.error()));
    return command;
}

void write_write_command(std::string& out, const WriteCommand& command) {
    codecs()[command.index()].write(out, command);
}

} // namespace fennory::write

namespace fennory::json {

Status Reader<write::WriteCommand>::read(TextReader& in, write::WriteCommand& out) {
    static constexpr std::uint64_t type_word = detail::short_word("type");
    // An object whose "type" comes first is read as it streams; any other
    // form is buffered, "type" found and the members read from the buffer.
    if (ShortText key; in.peek() == '{' && in.peek_first_short_key(key) && key.length == 4 &&
                       key.words[0] == type_word) {
        return read_container(in, '{', [&]() -> Status {
            bool first = true;
            in.take_short_key(first, key);
            if (auto colon = in.read_colon(); !colon) return colon;
            auto index = read_identifier<write::kind_names>(in);
            if (!index) return std::unexpected(std::move(index.error()));
            return write::codecs()[*index].read_rest(in, out);
        });
    }
    auto buffered = BufferedJson::parse(in);
    if (!buffered) return std::unexpected(std::move(buffered.error()));
    return write::read_command(buffered->root(), out);
}

Status Reader<write::WriteCommand>::read(const Value& in, write::WriteCommand& out) {
    return write::read_command(in, out);
}

} // namespace fennory::json
