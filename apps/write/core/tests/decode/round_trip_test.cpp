// Every command reads back from the JSON it writes, in both forms of the tag.

#include "decode/command_generator.hpp"
#include "decode/support.hpp"

#include <array>
#include <gtest/gtest.h>

namespace fennory::write {
namespace fixtures {

namespace {
// Builds a compile-time table of which command kinds are ready, finishes the command generator on
// top of it, and uses both to test that commands survive a trip through JSON. The generator picks
// a kind and fills it through the first-half or last-half filler. The tests then write the
// command, decode the text and compare. Kinds that are not ready are skipped, so a final test pins
// the ones that must be.
template <std::size_t... I>
constexpr auto readiness(std::index_sequence<I...>) {
    return std::array<bool, sizeof...(I)>{
        deep_ready<std::variant_alternative_t<I, WriteCommandVariant>>::value...};
}
// The index in this table is the variant index, which is also the position in write_command_names.
constexpr auto ready_kinds = readiness(std::make_index_sequence<write_command_kind_count>{});
} // namespace

// There is no bounds check, so the index must be below write_command_kind_count.
bool kind_ready(std::size_t index) {
    return ready_kinds[index];
}

WriteCommand CommandGenerator::command(int depth) {
    for (;;) {
        // Draws again until a ready kind comes up, so the loop ends only if at least one kind is
        // ready.
        const std::size_t kind = below(write_command_kind_count);
        if (kind_ready(kind)) return command_of_kind(kind, depth);
    }
}

WriteCommand CommandGenerator::command_of_kind(std::size_t index, int depth) {
    WriteCommand out;
    // The two fillers cover adjoining ranges that meet at first_kinds_end. The last half is tried
    // only when the first reports false, and its own result is dropped because no range is left to
    // try.
    if (!fill_first_kinds(*this, out, index, depth))
        (void)fill_last_kinds(*this, out, index, depth);
    return out;
}

} // namespace fixtures

namespace {

TEST(CommandRoundTrip, EveryReadyKindReadsBackFromItsJson) {
    fixtures::CommandGenerator generator(20);
    for (std::size_t kind = 0; kind < write_command_kind_count; ++kind) {
        if (!fixtures::kind_ready(kind)) continue;
        for (int round = 0; round < 40; ++round) {
            const WriteCommand command = generator.command_of_kind(kind, 3);
            const std::string text = fixtures::to_json(command);
            SCOPED_TRACE(text);
            auto again = fixtures::decode_text(text);
            ASSERT_TRUE(again) << again.error();
            ASSERT_EQ(*again, command);
            // Also shows that the generator produced the kind it was asked for.
            ASSERT_EQ(again->index(), kind);
        }
    }
}

// The tag may also be the kind's index, and the members an array.
TEST(CommandRoundTrip, TagIndexAndArrayFormReadTheSame) {
    fixtures::CommandGenerator generator(7);
    for (int round = 0; round < 500; ++round) {
        const WriteCommand command = generator.command(2);
        std::string text = fixtures::to_json(command);
        const auto name = std::string(write_command_names[command.index()]);
        const std::string tagged = "\"type\":\"" + name + "\"";
        // The replacement below works by position, just after the opening brace, so the tag must
        // be the first member and spelled exactly like this. The quoted name then becomes a bare
        // number and the rest of the text is untouched.
        ASSERT_TRUE(text.starts_with("{" + tagged));
        text.replace(1, tagged.size(), "\"type\":" + std::to_string(command.index()));
        SCOPED_TRACE(text);
        auto again = fixtures::decode_text(text);
        ASSERT_TRUE(again) << again.error();
        ASSERT_EQ(*again, command);
    }
}

// The numbers are positions in WriteCommandVariant, so adding or moving a kind before one of them
// shifts what it refers to. Without this test, a kind that stopped being ready would just be
// skipped by the round trips.
TEST(CommandRoundTrip, KindsWithoutModelValuesAreAllGenerated) {
    // Kinds that carry no model value at all must never be left out.
    for (std::size_t kind : {1u,  2u,  4u,  5u,  7u,  11u, 18u, 21u, 24u, 25u, 36u, 37u, 38u,
                             39u, 40u, 41u, 42u, 46u, 50u, 52u, 53u, 54u, 55u, 57u, 60u, 62u,
                             63u, 64u, 66u, 73u, 74u, 78u, 79u, 85u, 87u, 93u, 98u})
        EXPECT_TRUE(fixtures::kind_ready(kind)) << write_command_names[kind];
}

} // namespace
} // namespace fennory::write
