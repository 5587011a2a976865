// Seeded random records of every family with a JSON form: the writer's output
// reads back to an equal record on both reading paths, and Node's JSON.parse
// accepts it and gives back the same numbers.

#include "fennory/model.hpp"
#include "fennory/model/testing/random_records.hpp"

#include "json/node_round_trip.hpp"
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace fennory::model {
namespace {

using fixtures::RandomRecords;

// This count also feeds the seed in ReadBackEqualOnBothPaths, 0xF0F0 + 300 = 61980, so changing it
// replaces the records drawn there instead of only adding more or dropping some.
constexpr int rounds = 300;

// Writes the record, reads it back from text and from a buffered value, and
// gives the written text.
template <class T>
std::string check_round_trip(const T& record) {
    const std::string text = json::write_json(record);
    auto from_text = json::read_json<T>(text);
    // Failures here are the non-fatal kind, so a bad text read still lets the buffered path run
    // and the text be returned. The ASSERT macros would not compile in a function that returns a
    // string, which is why the dereferences are guarded by plain ifs.
    if (from_text) {
        EXPECT_TRUE(*from_text == record) << text;
    } else {
        ADD_FAILURE() << from_text.error().text() << "\n" << text;
    }
    auto buffered = json::parse_buffered(text);
    EXPECT_TRUE(buffered) << text;
    if (buffered) {
        auto from_value = json::read_value<T>(buffered->root());
        if (from_value) {
            EXPECT_TRUE(*from_value == record) << text;
        } else {
            ADD_FAILURE() << from_value.error().text() << "\n" << text;
        }
    }
    return text;
}

// One family: its name, and a maker of a written random record that is
// checked on the way.
struct Family {
    // Points at the string literal handed to family(); nothing here owns it.
    const char* name;
    std::function<std::string(RandomRecords&)> make;
};

// Make is a pointer to a RandomRecords member given as a template argument, so the lambda captures
// nothing and each table entry gets its own instantiation. T is spelled out by the caller and
// picks the type that check_round_trip reads back.
template <class T, auto Make>
Family family(const char* name) {
    return {name, [](RandomRecords& random) { return check_round_trip<T>((random.*Make)()); }};
}

const std::vector<Family>& families() {
    // Built once, on the first call, and then shared by both tests. The order matters to the Node
    // test, where all families draw from one generator: moving or inserting an entry changes the
    // records that test makes.
    static const std::vector<Family> all = {
        family<Color, &RandomRecords::color>("Color"),
        family<FontFace, &RandomRecords::font_face>("FontFace"),
        family<RunProperties, &RandomRecords::run_properties>("RunProperties"),
        family<Indent, &RandomRecords::indent>("Indent"),
        family<Spacing, &RandomRecords::spacing>("Spacing"),
        family<TabStop, &RandomRecords::tab_stop>("TabStop"),
        family<BorderSide, &RandomRecords::border_side>("BorderSide"),
        family<ParagraphBorders, &RandomRecords::paragraph_borders>("ParagraphBorders"),
        family<ParagraphProperties, &RandomRecords::paragraph_properties>("ParagraphProperties"),
        family<TableWidth, &RandomRecords::table_width>("TableWidth"),
        family<TablePosition, &RandomRecords::table_position>("TablePosition"),
        family<TableBorders, &RandomRecords::table_borders>("TableBorders"),
        family<CellMargins, &RandomRecords::cell_margins>("CellMargins"),
        family<TableProperties, &RandomRecords::table_properties>("TableProperties"),
        family<RowProperties, &RandomRecords::row_properties>("RowProperties"),
        family<CellProperties, &RandomRecords::cell_properties>("CellProperties"),
        family<Level, &RandomRecords::level>("Level"),
        family<NumberingDef, &RandomRecords::numbering_def>("NumberingDef"),
        family<Numbering, &RandomRecords::numbering>("Numbering"),
        family<FieldKind, &RandomRecords::field_kind>("FieldKind"),
        family<Field, &RandomRecords::field>("Field"),
        family<ShapeLine, &RandomRecords::shape_line>("ShapeLine"),
        family<Anchor, &RandomRecords::anchor>("Anchor"),
        family<Style, &RandomRecords::style>("Style"),
        family<StyleSheet, &RandomRecords::style_sheet>("StyleSheet"),
        family<PageSetup, &RandomRecords::page_setup>("PageSetup"),
        family<Columns, &RandomRecords::columns>("Columns"),
        family<NoteNumbering, &RandomRecords::note_numbering>("NoteNumbering"),
        family<Hyperlink, &RandomRecords::hyperlink>("Hyperlink"),
        family<PictureFormat, &RandomRecords::picture_format>("PictureFormat"),
        family<NoteSeparator, &RandomRecords::note_separator>("NoteSeparator"),
        family<CoreProperties, &RandomRecords::core_properties>("CoreProperties"),
        family<DocumentSettings, &RandomRecords::document_settings>("DocumentSettings"),
    };
    return all;
}

TEST(RandomRecordsJson, ReadBackEqualOnBothPaths) {
    for (const Family& f : families()) {
        SCOPED_TRACE(f.name);
        // Each family starts again from the same seed, so its records stay the same when other
        // families are added, removed or reordered.
        RandomRecords random(0xF0F0 + rounds);
        for (int i = 0; i < rounds; ++i)
            f.make(random);
    }
}

bool is_number(const json::Value& v) {
    return v.kind() == json::Kind::unsigned_integer || v.kind() == json::Kind::signed_integer ||
           v.kind() == json::Kind::floating;
}

// Call this only after is_number: the default branch treats whatever is not an integer as
// floating. Integers are widened because JSON.parse holds numbers as doubles, so both sides are
// compared in that type.
double number_of(const json::Value& v) {
    switch (v.kind()) {
    case json::Kind::unsigned_integer:
        return static_cast<double>(v.as_unsigned());
    case json::Kind::signed_integer:
        return static_cast<double>(v.as_signed());
    default:
        return v.as_double();
    }
}

// Equal trees, numbers compared by value (Node writes 2.0 as 2); the trees
// of written records are shallow.
bool same_meaning(const json::Value& a, const json::Value& b) {
    // This must come before the kind check. A written 2.0 is floating and Node's 2 is an integer,
    // so comparing kinds first would reject the pair, while here both become 2.0 and match. A
    // number beside a string or null is unequal.
    if (is_number(a) || is_number(b))
        return is_number(a) && is_number(b) && number_of(a) == number_of(b);
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
    case json::Kind::boolean:
        return a.as_bool() == b.as_bool();
    case json::Kind::string:
        return a.as_string() == b.as_string();
    case json::Kind::array:
        return std::ranges::equal(a.items(), b.items(), same_meaning);
    case json::Kind::object:
        // Members are compared in order, so {"a":1,"b":2} and {"b":2,"a":1} differ. That suits
        // JSON.stringify, which keeps the parsed order for keys that do not look like integers. A
        // missing or extra member also makes the trees unequal.
        return std::ranges::equal(a.members(), b.members(), [](const auto& x, const auto& y) {
            return x.key == y.key && same_meaning(x.value, y.value);
        });
    // Numbers have returned already and the kinds are known to be equal, so two nulls end here as
    // a match.
    default:
        return true;
    }
}

// Node parses each written line and writes it again with JSON.stringify;
// both texts must give the same tree, so every number survived a double.
TEST(RandomRecordsJson, NodeParsesEveryOutputToTheSameNumbers) {
    std::vector<std::string> written;
    RandomRecords random(2026);
    // Sixty passes over the 33 families give 1980 texts, and they go to Node in a single call.
    // Each text has also passed check_round_trip by then.
    for (int i = 0; i < 60; ++i)
        for (const Family& f : families())
            written.push_back(f.make(random));
    const std::vector<std::string> theirs = fixtures::through_node(written);
    for (std::size_t index = 0; index < theirs.size() && index < written.size(); ++index) {
        auto ours = json::parse_buffered(written[index]);
        auto parsed = json::parse_buffered(theirs[index]);
        // Both parses must have succeeded before root() is used below. A failure ends the whole
        // test, not just this pair. Pairs are matched by index, so through_node has to give its
        // answers in the order of its input.
        ASSERT_TRUE(ours && parsed) << theirs[index];
        EXPECT_TRUE(same_meaning(ours->root(), parsed->root())) << written[index] << "\n"
                                                                << theirs[index];
    }
}

} // namespace
} // namespace fennory::model
