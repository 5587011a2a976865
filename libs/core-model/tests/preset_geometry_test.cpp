/*
 * Checks the preset name table, the built-in preset definitions and the parser for the line-based
 * text they are written in. The built-in definitions are loaded once into a shared map, and later
 * calls, from several threads too, must return that same map. Definitions keep operands, bounds
 * and formulas as unevaluated tokens, so these tests compare strings such as "l" or "x1", not
 * coordinates.
 */
#include "fennory/core/preset_geometry.hpp"
#include "fennory/core/shape_preset.hpp"
#include "preset_parser.hpp"

#include <gtest/gtest.h>
#include <latch>
#include <thread>
#include <vector>

namespace fennory::core {
namespace {

using Tokens = std::vector<std::string_view>;

TEST(PresetNames, FollowTheFixedTable) {
    EXPECT_EQ(preset_from_name("rect"), ShapePreset::rect);
    EXPECT_EQ(preset_from_name("line"), ShapePreset::line);
    // The number is fixed as well as the name, so inserting a preset before this one breaks the
    // test.
    EXPECT_EQ(static_cast<int>(ShapePreset::line), 38);
    // A second name for the same preset. The reverse lookup has one name per preset, so this alias
    // cannot come back from preset_name.
    EXPECT_EQ(preset_from_name("straightConnector1"), ShapePreset::line);
    EXPECT_EQ(preset_from_name("chartX"), ShapePreset::chartX);
    // chartX must stay the last enumerator, because the loops over all presets stop at
    // shape_preset_count.
    EXPECT_EQ(static_cast<std::size_t>(ShapePreset::chartX), shape_preset_count - 1);
    // Lookup is exact: letter case matters, spaces are not trimmed, and other connector names are
    // not accepted.
    for (const std::string_view unknown : {"Rect", "", "rect ", "bentConnector3"}) {
        EXPECT_EQ(preset_from_name(unknown), std::nullopt) << unknown;
    }
    for (std::size_t i = 0; i < shape_preset_count; ++i) {
        const auto preset = static_cast<ShapePreset>(i);
        EXPECT_EQ(preset_from_name(preset_name(preset)), preset);
    }
}

TEST(BuiltInPresets, HoldEveryPresetButLine) {
    const PresetGeometryMap& map = load_preset_geometries();
    EXPECT_EQ(map.size(), 176u);
    for (std::size_t i = 0; i < shape_preset_count; ++i) {
        const auto preset = static_cast<ShapePreset>(i);
        // Compares two truth values, so it catches a preset without a definition as well as a
        // definition for line, which has none.
        EXPECT_EQ(preset_geometry(preset_name(preset)) != nullptr, preset != ShapePreset::line)
            << preset_name(preset);
    }
    EXPECT_EQ(preset_geometry("straightConnector1"), nullptr);
    // Equal addresses show that the second call returned the existing map and did not build
    // another.
    EXPECT_EQ(&load_preset_geometries(), &map);
}

TEST(BuiltInPresets, RectAndRoundRectReadAsDefined) {
    const PresetGeometry* rect = preset_geometry("rect");
    ASSERT_NE(rect, nullptr);
    EXPECT_TRUE(rect->adjust_defaults.empty());
    EXPECT_TRUE(rect->guides.empty());
    EXPECT_EQ(rect->connection_sites.size(), 4u);
    ASSERT_TRUE(rect->text_rect.has_value());
    EXPECT_EQ(rect->text_rect->left, "l");
    EXPECT_EQ(rect->text_rect->bottom, "b");
    ASSERT_EQ(rect->paths.size(), 1u);
    const PresetPath& path = rect->paths[0];
    // Width and height 0 are what the definition holds when the path has no coordinate space of
    // its own.
    EXPECT_EQ(path.width, 0);
    EXPECT_EQ(path.height, 0);
    EXPECT_EQ(path.fill, "n");
    EXPECT_TRUE(path.stroke);
    ASSERT_EQ(path.commands.size(), 5u);
    const char letters[] = {'M', 'L', 'L', 'L', 'Z'};
    // Operands stay names of the shape's edges here. Close takes none, so its list is empty but
    // present.
    const Tokens operands[] = {{"l", "t"}, {"r", "t"}, {"r", "b"}, {"l", "b"}, {}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(path.commands[i].letter, letters[i]);
        EXPECT_EQ(path.commands[i].operands, operands[i]);
    }

    const PresetGeometry* round = preset_geometry("roundRect");
    ASSERT_NE(round, nullptr);
    ASSERT_EQ(round->adjust_defaults.size(), 1u);
    EXPECT_EQ(round->adjust_defaults[0].name, "adj");
    EXPECT_EQ(round->adjust_defaults[0].value, 16667);
    ASSERT_EQ(round->handles.size(), 1u);
    const PresetHandle& handle = round->handles[0];
    EXPECT_FALSE(handle.polar);
    EXPECT_EQ(handle.first.adjust, "adj");
    EXPECT_EQ(handle.first.min, "0");
    EXPECT_EQ(handle.first.max, "50000");
    // "-" marks an unused slot and is kept as text: this handle moves along the first axis only.
    EXPECT_EQ(handle.second.adjust, "-");
    EXPECT_EQ(handle.second.min, "-");
    EXPECT_EQ(handle.second.max, "-");
    EXPECT_EQ(handle.x, "x1");
    EXPECT_EQ(handle.y, "t");
}

TEST(BuiltInPresets, KeepPathFlagsAndOptionalRects) {
    for (const std::string_view name : {"chartPlus", "chartStar", "chartX"}) {
        // Stops before the next line would dereference a null pointer.
        ASSERT_NE(preset_geometry(name), nullptr);
        EXPECT_FALSE(preset_geometry(name)->text_rect.has_value()) << name;
    }
    const PresetGeometry* arc = preset_geometry("arc");
    ASSERT_NE(arc, nullptr);
    ASSERT_EQ(arc->paths.size(), 2u);
    // The arc has two paths: the first is filled without an outline, and the second is the outline
    // with fill code "0".
    EXPECT_FALSE(arc->paths[0].stroke);
    EXPECT_EQ(arc->paths[1].fill, "0");
    const PresetGeometry* pie = preset_geometry("pie");
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(pie->handles.size(), 2u);
    EXPECT_TRUE(pie->handles[0].polar);
    // For a polar handle the second slot holds the angle, which is why adj1 is found there and not
    // in first.
    EXPECT_EQ(pie->handles[0].second.adjust, "adj1");
}

TEST(BuiltInPresets, ParseOnceUnderConcurrentFirstCalls) {
    constexpr int threads = 8;
    // The latch holds the threads until all eight have arrived, so their first calls overlap as
    // closely as possible.
    std::latch start(threads);
    // Sized before the threads start. Each thread writes only its own element, so no lock is
    // needed, and the results are read after the joins.
    std::vector<const PresetGeometryMap*> seen(threads);
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) {
        // i is captured by value, because the loop changes it while the thread may still be
        // starting.
        workers.emplace_back([&, i] {
            start.arrive_and_wait();
            seen[i] = &load_preset_geometries();
            EXPECT_NE(preset_geometry("roundRect"), nullptr);
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    for (const PresetGeometryMap* map : seen) {
        EXPECT_EQ(map, seen[0]);
        EXPECT_EQ(map->size(), 176u);
    }
}

TEST(PresetParser, ReadsTheLineGrammar) {
    // One text for many rules: both line endings, tabs and repeated spaces, lines outside their
    // block, bad numbers, a repeated preset, a bare "@" and a last line without a newline.
    const std::string_view text = "L 1 2\r\n" // before any preset: dropped
                                  "@first\n"
                                  "v adj +250\n"
                                  "v bad 12x\n"
                                  "v neg -7\n"
                                  "L 0 0\n" // before the first P: dropped
                                  "g a */ w adj 100000\n"
                                  "g lone\n"
                                  "\t  \n"
                                  "h adj 0 50000 - - - x1 t\n"
                                  "p - - - adjA 0 21599999 r vc\n"
                                  "c cd4 hc b\n"
                                  "r l t r b\n"
                                  "r 1 2 3 4\n"
                                  "P 21600 x7 ll 0\r\n"
                                  "M  l\t t\n"
                                  "Zed\n"
                                  "P 0 0 n 1\n"
                                  "X 1\n"
                                  "@\n"
                                  "v ignored 1\n"
                                  "@first\n"
                                  "v replaced 2\n"
                                  "@ second \n"
                                  "P 5 5 d 1";
    const PresetGeometryMap map = parse_preset_text(text);
    // Only "first" and " second " remain. A bare "@" opens no preset, and the name is everything
    // after the "@", spaces included.
    ASSERT_EQ(map.size(), 2u);
    ASSERT_TRUE(map.contains("first"));
    ASSERT_TRUE(map.contains(" second "));
    const PresetGeometry& replaced = map.at("first");
    // A repeated name replaces the whole earlier preset. Its defaults are not merged, so one is
    // left, not four.
    ASSERT_EQ(replaced.adjust_defaults.size(), 1u);
    EXPECT_EQ(replaced.adjust_defaults[0].name, "replaced");

    // The first "@first" survives only in a fresh parse without the repeat.
    const PresetGeometryMap single = parse_preset_text(text.substr(0, text.find("@\n")));
    const PresetGeometry& first = single.at("first");
    ASSERT_EQ(first.adjust_defaults.size(), 3u);
    // "+250" is read with its sign, "12x" counts as 0 because of the trailing letter, and "-7"
    // stays negative.
    EXPECT_EQ(first.adjust_defaults[0].value, 250);
    EXPECT_EQ(first.adjust_defaults[1].value, 0);
    EXPECT_EQ(first.adjust_defaults[2].value, -7);
    ASSERT_EQ(first.guides.size(), 2u);
    EXPECT_EQ(first.guides[0].formula, (Tokens{"*/", "w", "adj", "100000"}));
    // A guide with a name and no formula is kept, with an empty token list.
    EXPECT_TRUE(first.guides[1].formula.empty());
    ASSERT_EQ(first.handles.size(), 2u);
    EXPECT_FALSE(first.handles[0].polar);
    EXPECT_TRUE(first.handles[1].polar);
    // Handle lines hold adjust, min and max twice, then x and y. A "p" line marks the handle as
    // polar and here uses only the second group.
    EXPECT_EQ(first.handles[1].first.adjust, "-");
    EXPECT_EQ(first.handles[1].second.adjust, "adjA");
    EXPECT_EQ(first.handles[1].second.max, "21599999");
    EXPECT_EQ(first.handles[1].x, "r");
    ASSERT_EQ(first.connection_sites.size(), 1u);
    EXPECT_EQ(first.connection_sites[0].angle, "cd4");
    ASSERT_TRUE(first.text_rect.has_value());
    // The later "r" line overwrites the earlier one, so left is "1" and not "l".
    EXPECT_EQ(first.text_rect->left, "1");
    ASSERT_EQ(first.paths.size(), 2u);
    EXPECT_EQ(first.paths[0].width, 21600);
    // "x7" is not a number, so the height becomes 0 while the rest of the line is still used.
    EXPECT_EQ(first.paths[0].height, 0);
    EXPECT_EQ(first.paths[0].fill, "ll");
    EXPECT_FALSE(first.paths[0].stroke);
    // "L 0 0" stood before the first "P" and has no path to join, so only M and Z are counted.
    ASSERT_EQ(first.paths[0].commands.size(), 2u);
    EXPECT_EQ(first.paths[0].commands[0].operands, (Tokens{"l", "t"}));
    // Only the first character of "Zed" is used as the letter.
    EXPECT_EQ(first.paths[0].commands[1].letter, 'Z');
    ASSERT_EQ(first.paths[1].commands.size(), 1u);
    // An unknown command letter is stored as it is; the parser does not reject it.
    EXPECT_EQ(first.paths[1].commands[0].letter, 'X');

    const PresetGeometry& second = map.at(" second ");
    // The final line has no newline after it and must still be read.
    ASSERT_EQ(second.paths.size(), 1u);
    EXPECT_EQ(second.paths[0].fill, "d");
}

} // namespace
} // namespace fennory::core
