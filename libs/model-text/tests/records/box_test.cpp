/*
 * Checks OptionalBox, an optional value that takes only the space of a pointer and is used for
 * paragraph members. It has to behave like std::optional in assignment, comparison and access, and
 * copies must not share their content. The last test sends a paragraph with such members through
 * the JSON writer and reader to show that their storage does not affect the text.
 */
#include "fennory/model/json/document.hpp"
#include "fennory/model/records/box.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>

namespace fennory::model {
namespace {

using Text = OptionalBox<std::string>;

// One pointer leaves no room for a separate flag, so records with many absent members stay small.
static_assert(sizeof(Text) == sizeof(void*));
// Containers such as std::vector move elements when they grow only if the move cannot throw, and
// otherwise copy them where copying is possible.
static_assert(std::is_nothrow_move_constructible_v<Text>);

TEST(OptionalBox, AssignsAndComparesAsAStdOptional) {
    Text text;
    EXPECT_FALSE(text);
    EXPECT_EQ(text, std::nullopt);
    EXPECT_EQ(text, std::optional<std::string>{});
    EXPECT_EQ(text.value_or("none"), "none");

    text = "Heading";
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, "Heading");
    EXPECT_EQ(text, std::string("Heading"));
    EXPECT_EQ(text, std::optional<std::string>("Heading"));
    EXPECT_NE(text, std::nullopt);
    EXPECT_EQ(text->size(), 7u);

    text = std::optional<std::string>{};
    EXPECT_FALSE(text);
    text = std::optional<std::string>("Quote");
    EXPECT_EQ(text.value(), "Quote");
    const std::optional<std::string> back = text;
    EXPECT_EQ(back, std::optional<std::string>("Quote"));

    // The arguments go to the string's constructor, here a count and a character.
    text.emplace(3, 'x');
    EXPECT_EQ(*text, "xxx");
    text.reset();
    EXPECT_EQ(text, Text{});
    EXPECT_THROW(static_cast<void>(text.value()), std::bad_optional_access);
}

TEST(OptionalBox, CopiesAreDeepAndAMovedFromOneIsAbsent) {
    Text original = std::string("List Bullet");
    Text copy = original;
    *copy += " 2";
    EXPECT_EQ(*original, "List Bullet");
    EXPECT_NE(copy, original);

    // Assigning over a box that already holds a value must also give equal text in separate
    // storage, hence the comparison of data pointers.
    copy = original;
    EXPECT_EQ(copy, original);
    EXPECT_NE(copy->data(), original->data());
    copy = Text{};
    EXPECT_FALSE(copy);
    EXPECT_TRUE(original);

    Text moved = std::move(original);
    EXPECT_EQ(*moved, "List Bullet");
    // This differs from std::optional, which still holds a moved-from value after a move.
    EXPECT_FALSE(original); // NOLINT(bugprone-use-after-move): documented as absent
}

// The members held out of line read, write, copy and compare as the
// std::optional members they replaced: absent ones are left out of the
// JSON and null reads as absent.
TEST(OptionalBox, MembersHeldOutOfLineKeepTheirJson) {
    Paragraph paragraph{.id = 4};
    paragraph.props.runDefaults.emplace().bold = true;
    paragraph.props.shading = Rgb{0xFF, 0, 0};
    paragraph.props.borders.emplace().bottom = BorderSide{.width = 4};
    paragraph.listLabel = "1.";
    const std::string text = json::write_json(paragraph);
    // Only the border's width was set, so its style and color appear here with their defaults.
    EXPECT_EQ(text, R"({"id":4,"props":{"borders":{"bottom":{"style":"single","width":4,)"
                    R"("color":{"kind":"auto"}}},"shading":{"kind":"rgb","value":"FF0000"},)"
                    R"("runDefaults":{"bold":true}},"inlines":[],"listLabel":"1."})");
    const auto read = json::read_json<Paragraph>(text);
    ASSERT_TRUE(read) << read.error().text();
    EXPECT_EQ(*read, paragraph);

    // Changing the copy's run defaults must not reach the original through a shared pointer.
    Paragraph changed = paragraph;
    changed.props.runDefaults->bold = false;
    EXPECT_NE(changed, paragraph);
    EXPECT_EQ(paragraph.props.runDefaults->bold, true);

    const auto bare = json::read_json<Paragraph>(
        R"({"id":4,"props":{"shading":null,"runDefaults":null},"listLabel":null})");
    ASSERT_TRUE(bare) << bare.error().text();
    EXPECT_EQ(*bare, Paragraph{.id = 4});
    // Once both members are absent the whole props object disappears, while the empty inlines
    // array is still written.
    EXPECT_EQ(json::write_json(*bare), R"({"id":4,"inlines":[]})");
}

} // namespace
} // namespace fennory::model
