#include "fennory/model/records/blocks.hpp"
#include "fennory/model/records/boxed_list.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <ranges>
#include <string>
#include <vector>

namespace fennory::model {
namespace {

static_assert(std::random_access_iterator<BoxedList<std::string>::iterator>);
static_assert(std::random_access_iterator<BoxedList<std::string>::const_iterator>);
static_assert(std::ranges::random_access_range<const BoxedList<std::string>>);
static_assert(std::is_nothrow_move_constructible_v<BoxedList<std::string>>);

using Strings = BoxedList<std::string>;

std::vector<std::string> values_of(const Strings& list) {
    return {list.begin(), list.end()};
}

// A value that holds a list of its own kind, declared while incomplete as
// a table cell holds its blocks.
struct Node {
    int value = 0;
    BoxedList<Node> children{};

    bool operator==(const Node&) const = default;
};

TEST(BoxedList, InsertsAndErasesAtEitherEndAndInTheMiddle) {
    struct Case {
        const char* name;
        std::ptrdiff_t at;
        std::vector<std::string> inserted;
        std::vector<std::string> erased;
    };
    const Case cases[] = {
        {"front", 0, {"x", "a", "b", "c"}, {"b", "c"}},
        {"middle", 1, {"a", "x", "b", "c"}, {"a", "c"}},
        {"back", 3, {"a", "b", "c", "x"}, {"a", "b"}},
    };
    for (const Case& c : cases) {
        Strings list{"a", "b", "c"};
        const auto at = list.insert(list.begin() + c.at, std::string("x"));
        EXPECT_EQ(*at, "x") << c.name;
        EXPECT_EQ(values_of(list), c.inserted) << c.name;
        list.erase(at);
        EXPECT_EQ(values_of(list), (std::vector<std::string>{"a", "b", "c"})) << c.name;
        const auto after = list.erase(list.begin() + std::min<std::ptrdiff_t>(c.at, 2));
        EXPECT_EQ(values_of(list), c.erased) << c.name;
        EXPECT_EQ(after - list.begin(), std::min<std::ptrdiff_t>(c.at, 2)) << c.name;
    }
}

TEST(BoxedList, RangesEmplacesAndEndsActAsAVectorsDo) {
    Strings list;
    EXPECT_TRUE(list.empty());
    list.emplace_back(3, 'b');
    list.push_back("d");
    list.emplace(list.begin(), "a");
    const std::vector<std::string> middle{"c1", "c2"};
    const auto at = list.insert(list.begin() + 2, middle.begin(), middle.end());
    EXPECT_EQ(at - list.begin(), 2);
    EXPECT_EQ(values_of(list), (std::vector<std::string>{"a", "bbb", "c1", "c2", "d"}));
    EXPECT_EQ(list.front(), "a");
    EXPECT_EQ(list.back(), "d");
    EXPECT_EQ(list[1], "bbb");
    EXPECT_EQ(*std::ranges::find(list, "c2"), "c2");
    EXPECT_EQ(*list.rbegin(), "d");

    list.erase(list.begin() + 1, list.begin() + 4);
    EXPECT_EQ(values_of(list), (std::vector<std::string>{"a", "d"}));
    list.pop_back();
    EXPECT_EQ(list.size(), 1u);
    list.clear();
    EXPECT_TRUE(list.empty());
}

TEST(BoxedList, AValueKeepsItsAddressWhileOthersComeAndGo) {
    Strings list{"a", "b"};
    const std::string* b = &list[1];
    for (int i = 0; i < 100; ++i)
        list.insert(list.begin(), std::to_string(i));
    list.erase(list.begin(), list.begin() + 50);
    EXPECT_EQ(&list.back(), b);
}

TEST(BoxedList, CopiesAreDeepAndCompareByValue) {
    const Strings original{"a", "b"};
    Strings copy = original;
    EXPECT_EQ(copy, original);
    EXPECT_NE(&copy[0], &original[0]);
    copy[0] = "changed";
    EXPECT_EQ(original[0], "a");
    EXPECT_NE(copy, original);

    Strings assigned{"z"};
    assigned = original;
    EXPECT_EQ(assigned, original);
    EXPECT_NE(Strings{"a"}, original) << "a shorter list is not equal";
    EXPECT_EQ(Strings{}, Strings{});
}

TEST(BoxedList, MovesHandOverTheValuesAndLeaveAnEmptyList) {
    Strings from{"a", "b"};
    const std::string* a = &from[0];
    Strings to = std::move(from);
    EXPECT_EQ(&to[0], a);
    EXPECT_TRUE(from.empty()); // NOLINT(bugprone-use-after-move)

    Strings other{"x"};
    other = std::move(to);
    EXPECT_EQ(&other[0], a);
    EXPECT_TRUE(to.empty()); // NOLINT(bugprone-use-after-move)
    to.push_back("again");
    EXPECT_EQ(values_of(to), std::vector<std::string>{"again"});
}

TEST(BoxedList, NestsInsideTheValuesItHolds) {
    Node root{.value = 1, .children = {Node{.value = 2}, Node{.value = 3}}};
    root.children[1].children.push_back(Node{.value = 4});
    const Node copy = root;
    EXPECT_EQ(copy, root);
    root.children[1].children[0].value = 5;
    EXPECT_EQ(copy.children[1].children[0].value, 4) << "the copy went all the way down";
    EXPECT_NE(copy, root);
}

TEST(BlockList, ACellsBlocksCopyAndCompareWithTheTableHoldingThem) {
    TableCell cell{.id = 3};
    cell.blocks.push_back(Paragraph{.id = 4});
    cell.blocks.insert(cell.blocks.begin(), Paragraph{.id = 5});
    const BlockList story{Paragraph{.id = 1}, Table{.id = 2, .rows = {TableRow{.cells = {cell}}}}};
    BlockList copy = story;
    EXPECT_EQ(copy, story);
    auto& inner = std::get<Table>(copy[1]).rows[0].cells[0].blocks;
    EXPECT_EQ(block_id(inner[0]), 5u);
    inner.erase(inner.begin());
    EXPECT_NE(copy, story);
    EXPECT_EQ(std::get<Table>(story[1]).rows[0].cells[0].blocks.size(), 2u)
        << "the original kept both";
}

} // namespace
} // namespace fennory::model
