/*
 * Checks list labels at three depths: one number turned into text, one paragraph's label from
 * shared counters, and the labels of a whole document. format_list_label advances the state in
 * ListCounters on each successful call, so the order of paragraphs decides the numbers. labels_for
 * replays such an order from fresh counters, and compute_list_labels does the same over a
 * document's body, including tables. Helpers build small numbering definitions and paragraphs, so
 * each test sets only the members it is about.
 */
#include "builders.hpp"
#include "fennory/model/numbering/list_labels.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

using testing::cell;
using testing::row;
using testing::table;
using testing::text_paragraph;

Level level(NumberFormat kind, std::string text, std::uint32_t start = 1) {
    Level result;
    result.kind = kind;
    result.text = std::move(text);
    result.start = start;
    return result;
}

// Levels 0-2: "%1.", "%1.%2.", "%1.%2.%3." in decimal.
std::vector<Level> outline_levels() {
    return {level(NumberFormat::decimal, "%1."), level(NumberFormat::decimal, "%1.%2."),
            level(NumberFormat::decimal, "%1.%2.%3.")};
}

// Instances given the same abstract_id share counters. Without one, an instance counts alone.
NumberingDef instance(std::uint32_t id, std::vector<Level> levels,
                      std::optional<std::uint32_t> abstract_id = std::nullopt) {
    NumberingDef def;
    def.id = id;
    def.abstractId = abstract_id;
    def.levels = std::move(levels);
    return def;
}

Numbering numbering_of(std::vector<NumberingDef> defs) {
    Numbering numbering;
    numbering.defs = std::move(defs);
    return numbering;
}

// Labels a sequence of (numId, level) paragraphs with one counter state.
std::vector<std::optional<std::string>>
labels_for(const Numbering& numbering,
           std::initializer_list<std::pair<std::uint32_t, std::uint8_t>> paragraphs) {
    // Fresh counters on each call, so two sequences in one test do not influence each other.
    ListCounters counters;
    std::vector<std::optional<std::string>> labels;
    for (const auto& [num_id, lvl] : paragraphs)
        labels.push_back(format_list_label(counters, numbering, num_id, lvl));
    return labels;
}

using Labels = std::vector<std::optional<std::string>>;

TEST(FormatListNumber, EveryFormat) {
    struct Case {
        NumberFormat format;
        std::uint32_t number;
        std::string expected;
    };
    // Letters repeat rather than count in base 26: 27 is "aa", 28 is "bb", and 53 is one past two
    // full alphabets, so "AAA". Letters and Roman numerals have no zero and give an empty text,
    // while decimal and ordinal show it. The ordinals 11 to 13 take "th" whatever their last
    // digit, and so do 111 and 112.
    const Case cases[] = {
        {NumberFormat::bullet, 3, ""},
        {NumberFormat::none, 3, ""},
        {NumberFormat::decimal, 0, "0"},
        {NumberFormat::decimal, 4294967295u, "4294967295"},
        {NumberFormat::decimalZero, 0, "00"},
        {NumberFormat::decimalZero, 7, "07"},
        {NumberFormat::decimalZero, 10, "10"},
        {NumberFormat::decimalZero, 123, "123"},
        {NumberFormat::lowerLetter, 0, ""},
        {NumberFormat::lowerLetter, 1, "a"},
        {NumberFormat::lowerLetter, 26, "z"},
        {NumberFormat::lowerLetter, 27, "aa"},
        {NumberFormat::lowerLetter, 28, "bb"},
        {NumberFormat::upperLetter, 53, "AAA"},
        {NumberFormat::upperLetter, 0, ""},
        {NumberFormat::upperRoman, 0, ""},
        {NumberFormat::upperRoman, 1994, "MCMXCIV"},
        {NumberFormat::upperRoman, 4000, "MMMM"},
        {NumberFormat::lowerRoman, 0, ""},
        {NumberFormat::lowerRoman, 49, "xlix"},
        {NumberFormat::ordinal, 0, "0th"},
        {NumberFormat::ordinal, 1, "1st"},
        {NumberFormat::ordinal, 2, "2nd"},
        {NumberFormat::ordinal, 3, "3rd"},
        {NumberFormat::ordinal, 4, "4th"},
        {NumberFormat::ordinal, 11, "11th"},
        {NumberFormat::ordinal, 12, "12th"},
        {NumberFormat::ordinal, 13, "13th"},
        {NumberFormat::ordinal, 21, "21st"},
        {NumberFormat::ordinal, 101, "101st"},
        {NumberFormat::ordinal, 111, "111th"},
        {NumberFormat::ordinal, 112, "112th"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format_list_number(c.format, c.number), c.expected)
            << static_cast<int>(c.format) << " " << c.number;
}

TEST(FormatListNumber, LongTextsStopAtSixtyFourCharacters) {
    // 1638 is 63 times 26, the last letter of the 63rd round. The next number opens round 64 and
    // reaches the cap, so larger values get no longer.
    EXPECT_EQ(format_list_number(NumberFormat::lowerLetter, 1638), std::string(63, 'z'));
    EXPECT_EQ(format_list_number(NumberFormat::lowerLetter, 1639), std::string(64, 'a'));
    EXPECT_EQ(format_list_number(NumberFormat::upperLetter, 4294967295u).size(), 64u);
    // 64000 needs exactly 64 M. The largest number stops at the same text instead of growing to
    // millions of characters.
    EXPECT_EQ(format_list_number(NumberFormat::upperRoman, 64000), std::string(64, 'M'));
    EXPECT_EQ(format_list_number(NumberFormat::upperRoman, 4294967295u), std::string(64, 'M'));
    // 63 M, then a two-letter numeral still fits in: 65 characters.
    EXPECT_EQ(format_list_number(NumberFormat::upperRoman, 63900), std::string(63, 'M') + "CM");
    EXPECT_EQ(format_list_number(NumberFormat::lowerRoman, 63900), std::string(63, 'm') + "cm");
}

TEST(FormatListLabel, OuterLevelsRestartDeeperOnes) {
    const Numbering numbering = numbering_of({instance(1, outline_levels())});
    // The last paragraph shows that a deeper item does not disturb the outer count: level 0 goes
    // on from 2 to 3 after "2.1.".
    EXPECT_EQ(labels_for(numbering, {{1, 0}, {1, 0}, {1, 1}, {1, 0}}),
              (Labels{"1.", "2.", "2.1.", "3."}));
    // The second level 0 item sends level 1 back to its start, so "2.1." follows "1.2." and not
    // "2.3.".
    EXPECT_EQ(labels_for(numbering, {{1, 0}, {1, 1}, {1, 1}, {1, 0}, {1, 1}, {1, 2}}),
              (Labels{"1.", "1.1.", "1.2.", "2.", "2.1.", "2.1.1."}));
}

TEST(FormatListLabel, RestartValueLimitsWhichLevelsRestart) {
    std::vector<Level> never = outline_levels();
    // A restart of 0 means that no outer level resets this one. Level 1 has reached 2 under "1.",
    // so its next label under "2." is "2.3.".
    never[1].restart = 0;
    EXPECT_EQ(
        labels_for(numbering_of({instance(1, never)}), {{1, 0}, {1, 1}, {1, 1}, {1, 0}, {1, 1}}),
        (Labels{"1.", "1.1.", "1.2.", "2.", "2.3."}));

    // restart 1 on level 2: only level 0 restarts it, level 1 does not.
    std::vector<Level> after_top = outline_levels();
    after_top[2].restart = 1;
    // Level 2 goes on to 2 under "1.2.", giving "1.2.2.", and falls back to 1 only after the label
    // "2.".
    EXPECT_EQ(labels_for(numbering_of({instance(1, after_top)}),
                         {{1, 0}, {1, 1}, {1, 2}, {1, 1}, {1, 2}, {1, 0}, {1, 1}, {1, 2}}),
              (Labels{"1.", "1.1.", "1.1.1.", "1.2.", "1.2.2.", "2.", "2.1.", "2.1.1."}));
}

TEST(FormatListLabel, SiblingInstancesShareTheAbstractsCountersButStartOverridesActOnce) {
    LevelOverride override_start;
    override_start.level = 0;
    override_start.start = 10;
    // The second instance names the same abstract id 7 as the first, which is what ties their
    // counters together. The third names none.
    NumberingDef second = instance(2, outline_levels(), 7);
    second.overrides = {override_start};
    const Numbering numbering =
        numbering_of({instance(1, outline_levels(), 7), second, instance(3, outline_levels())});
    // The first use of instance 2 jumps from 4 to its override start of 10. Instance 1 then
    // carries on at 12, and the return to instance 2 gives 13, because the override has been used
    // up and does not reset the shared counter again.
    EXPECT_EQ(
        labels_for(numbering, {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 0}, {1, 0}, {2, 0}}),
        (Labels{"1.", "2.", "3.", "4.", "10.", "11.", "12.", "13."}));
    // A self-contained instance counts alone.
    EXPECT_EQ(labels_for(numbering, {{1, 0}, {3, 0}, {1, 0}, {3, 0}}),
              (Labels{"1.", "1.", "2.", "2."}));
}

TEST(FormatListLabel, LegalNumberingAndPlaceholderRules) {
    std::vector<Level> levels = {level(NumberFormat::upperRoman, "%1."),
                                 level(NumberFormat::lowerLetter, "%1.%2")};
    // Legal numbering applies to the label of the level that sets it: level 1 prints both numbers
    // in decimal, turning "I" and "a" into "1.1", while level 0 still labels itself "I.".
    levels[1].legal = true;
    EXPECT_EQ(labels_for(numbering_of({instance(1, levels)}), {{1, 0}, {1, 1}}),
              (Labels{"I.", "1.1"}));

    // Zero-padded decimal keeps its padding under legal numbering, so the outer number is "01" and
    // not "1". Level 0 has not been labelled in this run, so its start value of 1 is shown.
    levels[0].kind = NumberFormat::decimalZero;
    EXPECT_EQ(labels_for(numbering_of({instance(1, levels)}), {{1, 1}}), (Labels{"01.1"}));

    // %0, %%, a trailing %, a level beyond the list and a level not yet
    // labelled (its start shows).
    std::vector<Level> odd = {level(NumberFormat::decimal, "x", 5),
                              level(NumberFormat::upperLetter, "%0 %%2 %9 %1 %")};
    // Piece by piece: %0 names no level and stays as text. In %%2 the first sign is literal and %2
    // gives "A". %9 lies beyond the two levels and gives 1, %1 shows the start 5, and the lone
    // sign at the end is kept.
    EXPECT_EQ(labels_for(numbering_of({instance(1, odd)}), {{1, 1}}), (Labels{"%0 %A 1 5 %"}));
}

TEST(FormatListLabel, BulletsLevelClampingAndMissingLists) {
    std::vector<Level> levels = outline_levels();
    levels[0] = level(NumberFormat::bullet, "%1\xE2\x80\xA2");
    // Instance 0 is really defined here, so the absent label for numId 0 comes from the id itself
    // and not from a failed lookup.
    Numbering numbering = numbering_of({instance(1, levels), instance(0, outline_levels())});
    // A bullet's text is used as it stands, with "%1" left unreplaced. Level 3 is missing from the
    // three-level list and yields no label rather than falling back to the last level.
    EXPECT_EQ(labels_for(numbering, {{1, 0}, {1, 3}, {0, 0}, {9, 0}}),
              (Labels{"%1\xE2\x80\xA2", std::nullopt, std::nullopt, std::nullopt}));

    std::vector<Level> nine;
    for (std::uint8_t i = 0; i < 9; ++i)
        nine.push_back(level(NumberFormat::decimal, "%9)"));
    // Level 12 is clamped to 8, the deepest of nine. Both paragraphs therefore advance the same
    // counter and get 1 and 2.
    EXPECT_EQ(labels_for(numbering_of({instance(1, nine)}), {{1, 12}, {1, 8}}),
              (Labels{"1)", "2)"}));
}

TEST(FormatListLabel, MissingListsLeaveTheCountersUntouched) {
    const Numbering numbering = numbering_of({instance(1, outline_levels())});
    ListCounters counters;
    // One successful label first, so that the comparison below is made on counters that hold
    // something.
    ASSERT_TRUE(format_list_label(counters, numbering, 1, 1));
    const ListCounters before = counters;
    // Neither a level missing from a known list nor an unknown list may leave a trace in the
    // state, or later labels would skip numbers.
    EXPECT_FALSE(format_list_label(counters, numbering, 1, 5));
    EXPECT_FALSE(format_list_label(counters, numbering, 4, 0));
    EXPECT_EQ(counters.counters, before.counters);
    EXPECT_EQ(counters.seen, before.seen);
}

TEST(FormatListLabel, CounterStaysAtTheTopOfTheRange) {
    const Numbering numbering =
        numbering_of({instance(1, {level(NumberFormat::decimal, "%1", 4294967294u)})});
    // The counter reaches the largest 32-bit value and stays there. Wrapping round would restart
    // the list at 0.
    EXPECT_EQ(labels_for(numbering, {{1, 0}, {1, 0}, {1, 0}}),
              (Labels{"4294967294", "4294967295", "4294967295"}));
}

// --- the document pass ---

Paragraph numbered(std::uint64_t id, std::uint32_t num_id, std::uint8_t lvl = 0) {
    // The list reference is set on the paragraph itself, so no style is needed for a label.
    Paragraph p = text_paragraph(id, "item");
    NumberingRef ref;
    ref.numId = num_id;
    ref.level = lvl;
    p.props.numbering = ref;
    return p;
}

Paragraph styled(std::uint64_t id, std::string style) {
    // Nothing but the style name is set, so a label can only come through the style sheet.
    Paragraph p = text_paragraph(id, "text");
    p.props.style = std::move(style);
    return p;
}

Document list_document() {
    Document document;
    Style normal = new_style("Normal", "Normal", StyleKind::paragraph);
    normal.isDefault = true;
    Style listed = new_style("Listed", "Listed", StyleKind::paragraph);
    listed.paragraph.numbering = NumberingRef{};
    listed.paragraph.numbering->numId = 1;
    // Tests pick these styles by position: 0 is the default style without a list, 1 is the one
    // that carries list 1.
    document.styles.styles = {normal, listed};
    document.numbering = numbering_of({instance(1, outline_levels())});
    return document;
}

TEST(ComputeListLabels, CountsAcrossParagraphsAndTablesInDocumentOrder) {
    Document document = list_document();
    EXPECT_TRUE(compute_list_labels(document).empty());
    document.body = {
        numbered(1, 1),
        text_paragraph(2, "plain"),
        table(3, {row(4, {cell(5, {numbered(6, 1, 1),
                                   Block(table(7, {row(8, {cell(9, {numbered(10, 1)})})}))})})}),
        numbered(11, 1),
        styled(12, "Listed"),
        numbered(13, 0),
        numbered(14, 42),
        numbered(15, 1),
    };
    // Paragraphs without a label are left out rather than listed with an empty one. The nested
    // table's paragraph 10 counts between 6 and 11, and numId 0 and the undefined list 42 do not
    // use up a number, so 15 follows 12 with "5.".
    const std::vector<ListLabel> expected = {{1, "1."},  {6, "1.1."}, {10, "2."},
                                             {11, "3."}, {12, "4."},  {15, "5."}};
    EXPECT_EQ(compute_list_labels(document), expected);
}

TEST(ComputeListLabels, StyleListsNumIdZeroAndMissingStyles) {
    Document document = list_document();
    Paragraph opted_out = styled(2, "Listed");
    // A default reference on the paragraph overrides the list of its style and takes the paragraph
    // out of numbering.
    opted_out.props.numbering = NumberingRef{};
    document.body = {styled(1, "Listed"), opted_out, styled(3, "Missing"), styled(4, "Listed")};
    // The opted-out paragraph and the one with a missing style are not counted, so paragraph 4
    // gets "2.".
    EXPECT_EQ(compute_list_labels(document), (std::vector<ListLabel>{{1, "1."}, {4, "2."}}));

    // A missing style takes the default paragraph style's list.
    document.styles.styles[0].paragraph.numbering = document.styles.styles[1].paragraph.numbering;
    // Paragraph 3 now counts as well, which moves paragraph 4 from "2." to "3.".
    EXPECT_EQ(compute_list_labels(document),
              (std::vector<ListLabel>{{1, "1."}, {3, "2."}, {4, "3."}}));
}

TEST(ComputeListLabels, OtherStoriesAreNotLabelledAndDoNotCount) {
    Document document = list_document();
    Note note;
    note.id = 2;
    note.blocks = {numbered(20, 1)};
    document.notes.push_back(note);
    // The text box hangs inside the first numbered paragraph and uses the same list. If its
    // content counted, paragraph 2 would no longer be "2.".
    Drawing box = new_text_box_drawing(30, 914400, 914400, {numbered(31, 1)});
    Paragraph holder = numbered(1, 1);
    holder.inlines.push_back(testing::drawing_inline(box));
    document.body = {holder, numbered(2, 1)};
    EXPECT_EQ(compute_list_labels(document), (std::vector<ListLabel>{{1, "1."}, {2, "2."}}));
}

} // namespace
} // namespace fennory::model
