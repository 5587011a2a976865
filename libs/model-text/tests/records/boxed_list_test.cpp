/*
 * Holds a list that keeps each value in a box of its own to the behaviour of std::vector. Many
 * checks copy the list out through values_of and compare it with a plain vector, while others
 * compare addresses, since a boxed value must stay put when its neighbours come and go.
 * with_gap_at builds lists of equal values whose free slots stand at different places, so that
 * iterator steps over the gap get tested. The random test joins both ideas by mirroring each edit
 * on a vector of values and a vector of addresses.
 */
#include "fennory/model/records/blocks.hpp"
#include "fennory/model/records/boxed_list.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <ranges>
#include <string>
#include <vector>

namespace fennory::model {
namespace {

static_assert(std::random_access_iterator<BoxedList<std::string>::iterator>);
static_assert(std::random_access_iterator<BoxedList<std::string>::const_iterator>);
static_assert(std::ranges::random_access_range<const BoxedList<std::string>>);
// std::vector moves its elements on growth only when their move cannot throw, and copies copyable
// ones otherwise. A copied list would have new boxes, and pointers into the old ones would dangle.
static_assert(std::is_nothrow_move_constructible_v<BoxedList<std::string>>);

using Strings = BoxedList<std::string>;

// Reads through the const iterators, so each comparison made with it also walks the list from
// begin to end. The braces reach the vector's range constructor because an iterator does not
// convert to a string.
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
        // The back case has at = 3, which is end() for three values and cannot be erased, so the
        // place is cut to 2 and "c" goes.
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
    // The inserts have pushed "b" from index 1 to 101, and this brings it to 51, the last place.
    // Its box must be the same one throughout, however the slots were moved.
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
    // The one value matches the first of the two, so comparing only the shared length would
    // wrongly call them equal.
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

// Fills a list so that its free slots stand at `gap` (a place from 0 to
// `count`): `count` values "0", "1"..., then one inserted and erased there.
Strings with_gap_at(int count, int gap) {
    Strings list;
    for (int i = 0; i < count; ++i)
        list.push_back(std::to_string(i));
    // With count 6 and gap 2, "gone" stands between "1" and "2" until it is erased, which leaves
    // the values as they were and only the layout changed.
    list.erase(list.insert(list.begin() + gap, std::string("gone")));
    return list;
}

TEST(BoxedList, IteratorsAndIndexesStepOverTheFreeSlots) {
    constexpr int count = 6;
    for (int gap = 0; gap <= count; ++gap) {
        const Strings list = with_gap_at(count, gap);
        const std::vector<std::string> values = values_of(list);
        ASSERT_EQ(values, values_of(with_gap_at(count, count))) << "gap at " << gap;
        EXPECT_EQ(list.size(), std::size_t{count}) << "gap at " << gap;
        EXPECT_EQ(std::vector<std::string>(list.rbegin(), list.rend()),
                  std::vector<std::string>(values.rbegin(), values.rend()))
            << "gap at " << gap;
        // Both bounds are included so that end() takes part in the arithmetic, and j below i gives
        // negative steps, which cross the gap backwards.
        for (int i = 0; i <= count; ++i)
            for (int j = 0; j <= count; ++j) {
                const auto a = list.begin() + i;
                const auto b = list.begin() + j;
                EXPECT_EQ(b - a, j - i) << "gap at " << gap << ", " << i << " to " << j;
                EXPECT_EQ(a + (j - i), b) << "gap at " << gap << ", " << i << " to " << j;
                EXPECT_EQ(b - (j - i), a) << "gap at " << gap << ", " << i << " to " << j;
                EXPECT_EQ(a < b, i < j) << "gap at " << gap << ", " << i << " to " << j;
                // j equal to count is end(), which has no value to read. Otherwise the offset may
                // be negative: from i = 4 to j = 1, a[-3] is values[1].
                if (j < count) {
                    EXPECT_EQ(a[j - i], values[j]) << "gap at " << gap;
                }
            }
        auto walked = list.end();
        for (int i = count; i > 0; --i)
            EXPECT_EQ(*--walked, list[static_cast<std::size_t>(i - 1)]) << "gap at " << gap;
        EXPECT_EQ(walked, list.begin()) << "gap at " << gap;
        EXPECT_EQ(list.front(), "0") << "gap at " << gap;
        EXPECT_EQ(list.back(), std::to_string(count - 1)) << "gap at " << gap;
    }
}

TEST(BoxedList, EmptyListsWithAndWithoutStorageActAlike) {
    Strings fresh;
    Strings emptied{"a", "b", "c"};
    emptied.erase(emptied.begin() + 1, emptied.end());
    emptied.erase(emptied.begin());
    Strings cleared = with_gap_at(3, 1);
    cleared.clear();
    // Three ways to be empty: never filled, erased down to nothing, and cleared with a gap in the
    // middle. The inserts at the end show that each can be filled again.
    for (Strings* list : {&fresh, &emptied, &cleared}) {
        EXPECT_TRUE(list->empty());
        EXPECT_EQ(list->begin(), list->end());
        EXPECT_EQ(list->end() - list->begin(), 0);
        EXPECT_EQ(*list, Strings{});
        EXPECT_EQ(list->erase(list->begin(), list->end()), list->end());
        EXPECT_EQ(erase_if(*list, [](const std::string&) { return true; }), 0u);
        list->insert(list->end(), {"x", "y"});
        list->emplace(list->begin() + 1, "m");
        EXPECT_EQ(values_of(*list), (std::vector<std::string>{"x", "m", "y"}));
    }
}

// Random edits at random places, mirrored on a vector of values and one of
// addresses: after each, the list holds the same values in the same boxes,
// reads the same forwards, backwards and by index, and equals a copy laid
// out afresh.
TEST(BoxedList, FollowsAVectorThroughRandomEdits) {
    // The fixed seed makes a failing step come back on the next run with the same standard
    // library; the results of uniform_int_distribution may differ between libraries.
    std::mt19937 random(83);
    Strings list;
    std::vector<std::string> values;
    std::vector<const std::string*> boxes;
    const auto place = [&](std::size_t most) {
        return std::uniform_int_distribution<std::size_t>(0, most)(random);
    };
    int made = 0;
    for (int step = 0; step < 3000; ++step) {
        const int kind = std::uniform_int_distribution<int>(0, 9)(random);
        std::string trace = "step " + std::to_string(step) + " kind " + std::to_string(kind);
        // An empty list always gets an insert, whichever kind was drawn, because the erasing
        // branch takes values.size() - 1, which would wrap round at zero.
        if (kind <= 3 || values.empty()) {
            const std::size_t at = place(values.size());
            const auto it =
                list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::to_string(made));
            ASSERT_EQ(it - list.begin(), static_cast<std::ptrdiff_t>(at)) << trace;
            values.insert(values.begin() + static_cast<std::ptrdiff_t>(at), std::to_string(made++));
            boxes.insert(boxes.begin() + static_cast<std::ptrdiff_t>(at), &*it);
        } else if (kind == 4) {
            const std::size_t at = place(values.size());
            // The batch has 0 to 5 equal strings. Values cannot tell them apart, so only the boxes
            // would show two of them swapped.
            const std::vector<std::string> some(place(5), std::to_string(made++));
            const auto it = list.insert(list.begin() + static_cast<std::ptrdiff_t>(at),
                                        some.begin(), some.end());
            ASSERT_EQ(it - list.begin(), static_cast<std::ptrdiff_t>(at)) << trace;
            values.insert(values.begin() + static_cast<std::ptrdiff_t>(at), some.begin(),
                          some.end());
            for (std::size_t i = 0; i < some.size(); ++i)
                boxes.insert(boxes.begin() + static_cast<std::ptrdiff_t>(at + i), &it[i]);
        } else if (kind <= 7) {
            const std::size_t from = place(values.size() - 1);
            // Cut to the size, so with 10 values, from 8 and a draw of 4 the range is 8 to 10. A
            // draw of 0 gives an empty range, which must erase nothing.
            const std::size_t to = std::min(values.size(), from + place(kind == 5 ? 1 : 4));
            const auto it = list.erase(list.begin() + static_cast<std::ptrdiff_t>(from),
                                       list.begin() + static_cast<std::ptrdiff_t>(to));
            ASSERT_EQ(it - list.begin(), static_cast<std::ptrdiff_t>(from)) << trace;
            values.erase(values.begin() + static_cast<std::ptrdiff_t>(from),
                         values.begin() + static_cast<std::ptrdiff_t>(to));
            boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(from),
                        boxes.begin() + static_cast<std::ptrdiff_t>(to));
        } else if (kind == 8) {
            list.push_back(std::to_string(made));
            values.push_back(std::to_string(made++));
            boxes.push_back(&list.back());
        } else {
            const char digit = static_cast<char>('0' + place(9));
            const auto erased =
                erase_if(list, [&](const std::string& value) { return value.back() == digit; });
            // Does by hand on the mirrors what erase_if does on the list: kept never passes i, so
            // no value is overwritten before it is read, and the order holds.
            std::size_t kept = 0;
            for (std::size_t i = 0; i < values.size(); ++i)
                if (values[i].back() != digit) {
                    values[kept] = values[i];
                    boxes[kept++] = boxes[i];
                }
            ASSERT_EQ(erased, values.size() - kept) << trace;
            values.resize(kept);
            boxes.resize(kept);
        }
        ASSERT_EQ(values_of(list), values) << trace;
        ASSERT_EQ(std::vector<std::string>(list.rbegin(), list.rend()),
                  std::vector<std::string>(values.rbegin(), values.rend()))
            << trace;
        ASSERT_EQ(list.end() - list.begin(), static_cast<std::ptrdiff_t>(values.size())) << trace;
        for (std::size_t i = 0; i < values.size(); ++i) {
            ASSERT_EQ(&list[i], boxes[i]) << trace << " at " << i;
            // Reaches the same value by stepping back from the end: with 5 values and i = 2, end()
            // - 3 is index 2.
            ASSERT_EQ(&*(list.end() - static_cast<std::ptrdiff_t>(values.size() - i)), boxes[i])
                << trace << " at " << i;
        }
        // This list was built in one go, while the edited one may have its free slots anywhere;
        // equality must look at values alone.
        const Strings afresh(values.begin(), values.end());
        ASSERT_EQ(list, afresh) << trace;
        if (step % 100 == 0) {
            Strings copy = list;
            ASSERT_EQ(copy, list) << trace;
            if (!copy.empty()) {
                // The original holds only digits, so the two must now differ; if they shared a
                // box, both would change and still be equal.
                copy[copy.size() / 2] += "!";
                ASSERT_NE(copy, list) << trace;
            }
        }
    }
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
    // cell holds blocks 5 and 4 in that order, and goes into the row as a copy, so the story has a
    // list inside a table inside a list.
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
