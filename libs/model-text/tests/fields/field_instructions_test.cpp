/*
 * Checks the parser that turns an instruction text into a typed field kind and the composer that
 * writes a kind back as text. Fixed tables pin down each direction alone. The round-trip tests
 * then require that a composed text parses to the same kind, first for chosen values and then for
 * random instructions. The texts themselves need not match, because composing settles the order of
 * switches and the quoting.
 */
#include "fennory/model/fields/field_instructions.hpp"

#include <gtest/gtest.h>
#include <random>

namespace fennory::model {
namespace {

field::Ref ref(std::string bookmark) {
    field::Ref result;
    result.bookmark = std::move(bookmark);
    return result;
}

TEST(FieldInstructions, ParsesEveryKind) {
    field::Ref caps = ref("My mark");
    caps.number = true;
    caps.position = true;
    field::PageRef page_ref;
    page_ref.bookmark = "_Toc12";
    page_ref.hyperlink = true;
    field::NoteRef note_ref;
    note_ref.bookmark = "n1";
    note_ref.formatted = true;
    field::Seq roman;
    roman.identifier = "Figure";
    roman.format = NumberFormat::upperRoman;
    roman.reset = 3;
    roman.headingReset = 2;
    roman.current = true;
    field::Seq plain;
    plain.identifier = "Table";
    // These copies differ from the plain sequence in one member, so a failing case points at the
    // one switch that was misread.
    field::Seq seven = plain;
    seven.reset = 7;
    field::Seq hidden = plain;
    hidden.hidden = true;
    field::StyleRef style;
    style.style = "Heading 1";
    style.last = true;
    // An empty kind means the text as a whole is not accepted. A faulty switch alone does not
    // cause that: the field is kept and the switch is ignored.
    struct Case {
        std::string_view text;
        std::optional<FieldKind> kind;
    };
    // Sequences hold most of the edge cases. "ROMAN" selects upper roman, while "Roman" leaves the
    // same format as "ARABIC", and only the first format switch counts, so MERGEFORMAT hides a
    // later ROMAN. The reset switch must be lower case, but the hidden switch may be either. A
    // reset of 4294967296 is one past the largest 32-bit value and is dropped, as are -3 and a
    // lone plus sign, while +7 reads as 7. A heading level of 256 is one past the 8-bit range and
    // is dropped too.
    const Case cases[] = {
        {"  page  ", field::Page{}},
        {"PaGe \\* MERGEFORMAT", field::Page{}},
        {"NUMPAGES", field::NumPages{}},
        {"SECTIONPAGES", field::SectionPages{}},
        {"FILENAME \\p", field::FileName{}},
        {"AUTHOR", field::Author{}},
        {"TITLE", field::Title{}},
        {"SUBJECT", field::Subject{}},
        {"KEYWORDS", field::Keywords{}},
        {"COMMENTS", field::Comments{}},
        {"LASTSAVEDBY", field::LastSavedBy{}},
        {"DATE \\@ \"dddd, MMMM d, yyyy\"", field::Date{"dddd, MMMM d, yyyy"}},
        {"TIME \\@ HH:mm extra", field::Time{"HH:mm"}},
        {"DATE \\@ \"\"", field::Date{}},
        {"DATE \\@", field::Date{}},
        {"SAVEDATE \\@ \"d MMM", field::SaveDate{"d MMM"}},
        {"DOCPROPERTY \"Project name\" \\* MERGEFORMAT", field::DocProperty{"Project name"}},
        {"pageref _Toc12 \\h \\* MERGEFORMAT", page_ref},
        {"REF \"My mark\" \\N \\P", caps},
        {"NOTEREF n1 \\f", note_ref},
        {"SEQ Figure \\* ROMAN \\r 3 \\s 2 \\c", roman},
        {"SEQ Table \\* ARABIC", plain},
        {"SEQ Table \\* Roman", plain},
        {"SEQ Table \\* \"ROMAN\"",
         field::Seq{"Table", NumberFormat::upperRoman, {}, false, false, {}}},
        {"SEQ Table \\* MERGEFORMAT \\* ROMAN", plain},
        {"SEQ Table \\R 3", plain},
        {"SEQ Table \\H", hidden},
        {"SEQ Table \\r -3", plain},
        {"SEQ Table \\r 4294967296", plain},
        {"SEQ Table \\r +", plain},
        {"SEQ Table \\r +7", seven},
        {"SEQ Table \\s 256", plain},
        {"STYLEREF \"Heading 1\" \\l", style},
        {"REF \\h mark", std::nullopt},
        {"REF", std::nullopt},
        {"REF \"\"", std::nullopt},
        {"REF \"open", std::nullopt},
        {"REF\\h", std::nullopt},
        {"PAGES", std::nullopt},
        {"HYPERLINK \"http://x\"", std::nullopt},
        {"TOC \\o \"1-3\"", std::nullopt},
        {"   ", std::nullopt},
    };
    // A reference needs its bookmark directly after the keyword, so a switch in that place, an
    // empty quoted name or an unclosed quotation mark rejects it. An unclosed date format is still
    // taken up to the end of the text. The keyword must stand as a word of its own: neither
    // "REF\h" nor "PAGES" matches. Hyperlinks and tables of contents give no kind here.
    for (const Case& c : cases)
        EXPECT_EQ(parse_field_instruction(c.text), c.kind) << c.text;
}

// The composed text is compared exactly, so the order of the switches is part of what is tested.
TEST(FieldInstructions, ComposesInFixedOrder) {
    field::Ref all = ref("b");
    all.number = true;
    all.full = true;
    all.hyperlink = true;
    field::Seq roman;
    roman.identifier = "Figure";
    roman.format = NumberFormat::upperRoman;
    roman.reset = 3;
    roman.headingReset = 2;
    roman.current = true;
    roman.hidden = true;
    field::Seq decimal;
    decimal.identifier = "Table";
    decimal.format = NumberFormat::decimal;
    struct Case {
        FieldKind kind;
        std::string_view text;
    };
    // A name is quoted only when it needs it: "Heading 1" has a space and gets quotation marks,
    // Company stays bare. The decimal format is written out as ARABIC and not left out.
    const Case cases[] = {
        {field::Page{}, "PAGE"},
        {field::Date{"d MMM"}, "DATE \\@ \"d MMM\""},
        {all, "REF b \\n \\w \\h"},
        {roman, "SEQ Figure \\* ROMAN \\c \\r 3 \\s 2 \\h"},
        {decimal, "SEQ Table \\* ARABIC"},
        {field::StyleRef{"Heading 1", false, true}, "STYLEREF \"Heading 1\" \\n"},
        {field::DocProperty{"Company"}, "DOCPROPERTY Company"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compose_field_instruction(c.kind), c.text) << c.text;
}

TEST(FieldInstructions, EveryKindRoundTrips) {
    field::Seq seq;
    seq.identifier = "Fig \"A\"";
    seq.format = NumberFormat::lowerLetter;
    // A reset to 0 is a real value and must be written, since leaving the switch out would read
    // back as no reset.
    seq.reset = 0;
    seq.headingReset = 9;
    // The names are chosen to strain the quoting. Inner quotation marks need escaping, a backslash
    // at the end could escape the closing mark, and one at the start could be read as a switch.
    const FieldKind kinds[] = {
        field::Page{},
        field::NumPages{},
        field::SectionPages{},
        field::FileName{},
        field::Author{},
        field::Title{},
        field::Subject{},
        field::Keywords{},
        field::Comments{},
        field::LastSavedBy{},
        field::Date{},
        field::Time{"H \"o\" \\m"},
        field::SaveDate{"yyyy"},
        field::DocProperty{"Project name"},
        ref("name with space"),
        field::Ref{"C:\\dir\\", true, true, true, true, true},
        field::Ref{"\\starts", false, false, false, false, false},
        field::PageRef{"quote\"inside", true},
        field::NoteRef{"n", true, true},
        seq,
        field::StyleRef{"Style \"x\" \\ y", true, true},
    };
    for (const FieldKind& kind : kinds) {
        const std::string text = compose_field_instruction(kind);
        // The parsed optional is compared with the kind itself, so a text that is rejected fails
        // the check as well.
        EXPECT_EQ(parse_field_instruction(text), kind) << text;
    }
}

} // namespace
} // namespace fennory::model

namespace fennory::model {
namespace {

// Instructions built from keywords, switches, numbers, bare and quoted
// words (with spaces, quotation marks and backslashes) in random order.
TEST(FieldInstructions, ParsedKindsComposeBackToThemselves) {
    // The first seven pieces must remain the keywords, because the test picks the start of each
    // instruction from them by index.
    const std::string_view pieces[] = {
        "REF",      "PAGEREF", "NOTEREF", "SEQ",  "STYLEREF", "DOCPROPERTY", "DATE",
        "\\h",      "\\n",     "\\r",     "\\*",  "\\s",      "\\c",         "\\@",
        "\\l",      "3",       "ROMAN",   "name", "C:\\",     "\"a b\"",     "\"q\\\"\"",
        "\"\\\\\"", "\"\"",    "+7",      "x\"y", "\xC2\xA0", "\\"};
    // The fixed seed repeats the same texts on every run with one standard library. Another
    // library may map the numbers to pieces differently.
    std::mt19937 random(42);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    for (int round = 0; round < 3000; ++round) {
        // The remainder keeps the index within the keywords: a pick of 9 gives 2, which is
        // NOTEREF.
        std::string text(pieces[pick(random) % 7]);
        // Adds zero to five further pieces, with no regard to whether they make sense after the
        // keyword.
        for (int n = static_cast<int>(pick(random) % 6); n > 0; --n) {
            text += ' ';
            text += pieces[pick(random)];
        }
        const auto kind = parse_field_instruction(text);
        // Many random texts are rightly rejected, and only accepted ones have a kind to write
        // back.
        if (!kind) continue;
        const std::string composed = compose_field_instruction(*kind);
        EXPECT_EQ(parse_field_instruction(composed), kind) << text << " -> " << composed;
    }
}

} // namespace
} // namespace fennory::model
