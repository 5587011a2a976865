// The theme and numbering codecs against the parts of real documents.

#include "codecs/numbering.hpp"
#include "codecs/theme.hpp"

#include <fennory/testing/corpus.hpp>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace fennory::docx {
namespace {

// Files that do not read as a package are passed over silently, so the tests below see the
// readable ones and guard against too few with their own counts.
std::vector<ooxml::Package> corpus_packages() {
    std::vector<ooxml::Package> packages;
    for (const auto& path : fennory::testing::corpus_documents()) {
        std::ifstream file(path, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
        if (auto package = ooxml::read_package(bytes)) packages.push_back(std::move(*package));
    }
    return packages;
}

// Loaded once on first use and shared by both tests. The packages stay in place for the whole run,
// so pointers from part remain valid.
const std::vector<ooxml::Package>& packages() {
    static const std::vector<ooxml::Package> all = corpus_packages();
    return all;
}

// Gives null both for a name that is not a valid part name and for a part the package lacks. The
// result points into the package.
const ooxml::Part* part(const ooxml::Package& package, std::string_view name) {
    const auto part_name = ooxml::part_name_from_str(name);
    return part_name ? ooxml::find_part(package, *part_name) : nullptr;
}

TEST(CorpusThemes, ReadAndWriteBackEqual) {
    std::size_t read = 0, built_in_colors = 0;
    for (const ooxml::Package& package : packages()) {
        const ooxml::Part* theme_part = part(package, "/word/theme/theme1.xml");
        if (theme_part == nullptr) continue;
        const auto theme = read_theme_part(theme_part->data, theme_part->name.str());
        ASSERT_TRUE(theme) << theme_part->name.str();
        ++read;
        // The colour scheme of the current Office theme is the built-in one.
        const auto accent1 = theme->colors.color(core::ThemeColorSlot::accent1);
        // The accent colour serves as a cheap marker: a theme that has it must match the built-in
        // scheme in full.
        if (accent1 == core::Rgb{0x44, 0x72, 0xC4}) {
            EXPECT_EQ(theme->colors, core::default_theme_colors());
            ++built_in_colors;
        }
        // Compares the parsed themes, not the bytes, since a real document's XML may be laid out
        // differently.
        const auto again = read_theme_part(write_theme(*theme, true, true), "/t.xml");
        ASSERT_TRUE(again);
        EXPECT_EQ(*again, *theme);
    }
    // Must come before the counts, which would fail on an empty corpus.
    if (packages().empty()) GTEST_SKIP() << "no corpus";
    // Keeps the test from passing when hardly a theme was found.
    EXPECT_GT(read, 50u);
    EXPECT_GT(built_in_colors, 0u);
}

TEST(CorpusNumbering, SymbolFontBulletsReadAsUnicodeAndWriteBack) {
    std::size_t mapped = 0;
    for (const ooxml::Package& package : packages()) {
        const ooxml::Part* numbering_part = part(package, "/word/numbering.xml");
        if (numbering_part == nullptr) continue;
        ImportWarnings warnings;
        const auto read =
            read_numbering_part(numbering_part->data, "/word/numbering.xml", warnings);
        ASSERT_TRUE(read) << numbering_part->name.str();
        for (const auto& abstract : read->numbering.abstracts) {
            for (const model::Level& level : abstract.levels) {
                // Levels in fonts without a bullet table have nothing to map, so they are left out
                // of the checks.
                if (level.kind != model::NumberFormat::bullet || !bullet_table_for_font(level.font))
                    continue;
                // No private-use bullet of a listed byte is left.
                EXPECT_EQ(level.text.find("\xEF\x82\xB7"), std::string::npos);
                EXPECT_EQ(level.text.find("\xEF\x82\xA7"), std::string::npos);
                // Counts levels that hold one of two mapped bullets, which shows at the end that
                // mapping took place.
                if (level.text == "\xE2\x80\xA2" || level.text == "\xE2\x96\xAA") ++mapped;
            }
        }
        const auto written = write_numbering_part(read->numbering, core::default_theme());
        // The writer may produce no part, and then there is nothing to read back.
        if (!written) continue;
        ImportWarnings again_warnings;
        const auto again = read_numbering_part(*written, "/word/numbering.xml", again_warnings);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->numbering, read->numbering) << numbering_part->name.str();
        // Beyond equal models, a second write must reproduce the first one's output exactly.
        EXPECT_EQ(write_numbering_part(again->numbering, core::default_theme()), written);
    }
    if (packages().empty()) GTEST_SKIP() << "no corpus";
    EXPECT_GT(mapped, 10u);
}

} // namespace
} // namespace fennory::docx
