// Random records through the codecs: written, read back, written again. One
// step is not a fixpoint (a value the XML cannot hold exactly, an empty record
// that writes nothing), so the check is that the second write reproduces the
// first read: read(write(read(write(x)))) == read(write(x)), byte-identical XML.

#include "codec_fixtures.hpp"
#include "codecs/numbering.hpp"
#include "codecs/paragraph_properties.hpp"
#include "codecs/run_properties.hpp"
#include "codecs/styles.hpp"

#include <cstdint>
#include <fennory/core.hpp>
#include <fennory/model/testing/random_records.hpp>
#include <gtest/gtest.h>
#include <string>

namespace fennory::docx {
namespace {

constexpr std::uint64_t seeds = 300;

std::string text_of(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// Reads a property element from its written form; an empty write reads as
// the empty record.
template <class Props, class Read>
Props read_written(const std::string& xml, Read&& read) {
    if (xml.empty()) return Props{};
    ImportWarnings warnings;
    return read(fixtures::parse_fragment(xml), warnings);
}

// Returns whether anything was written, so a test can tell it checked something.
template <class Props, class Write, class Read>
bool expect_fixpoint(const Props& original, Write&& write, Read&& read, std::uint64_t seed) {
    const std::string first = fixtures::written([&](ooxml::XmlWriter& w) { write(w, original); });
    const Props once = read_written<Props>(first, read);
    const std::string second = fixtures::written([&](ooxml::XmlWriter& w) { write(w, once); });
    const Props twice = read_written<Props>(second, read);
    EXPECT_EQ(once, twice) << "seed " << seed << "\n" << second;
    const std::string third = fixtures::written([&](ooxml::XmlWriter& w) { write(w, twice); });
    EXPECT_EQ(second, third) << "seed " << seed;
    return !first.empty();
}

TEST(CodecRandomRoundTrip, RunAndParagraphProperties) {
    const core::ColorScheme scheme = core::default_theme_colors();
    std::uint64_t written_records = 0;
    for (std::uint64_t seed = 0; seed < seeds; ++seed) {
        model::fixtures::RandomRecords random(seed);
        written_records += expect_fixpoint(
            random.run_properties(),
            [&](ooxml::XmlWriter& w, const model::RunProperties& p) {
                write_run_properties(w, p, scheme);
            },
            [](const ooxml::XmlElement& e, ImportWarnings& warnings) {
                return read_run_properties(e, "run", warnings);
            },
            seed);
        auto paragraph = random.paragraph_properties();
        // The style id and the section end are written by the body writer.
        paragraph.style.reset();
        paragraph.sectionEnd.reset();
        written_records += expect_fixpoint(
            paragraph,
            [&](ooxml::XmlWriter& w, const model::ParagraphProperties& p) {
                write_paragraph_properties(w, p, scheme);
            },
            [](const ooxml::XmlElement& e, ImportWarnings& warnings) {
                return read_paragraph_properties(e, "paragraph", warnings);
            },
            seed);
    }
    EXPECT_GT(written_records, seeds);
}

TEST(CodecRandomRoundTrip, NumberingAndStylesParts) {
    const core::Theme theme = core::default_theme();
    std::uint64_t numbering_parts = 0;
    for (std::uint64_t seed = 0; seed < seeds / 3; ++seed) {
        model::fixtures::RandomRecords random(seed);

        const model::Numbering numbering = random.numbering();
        if (const auto first = write_numbering_part(numbering, theme)) {
            ++numbering_parts;
            ImportWarnings warnings;
            const auto once = read_numbering_part(*first, "word/numbering.xml", warnings);
            ASSERT_TRUE(once.has_value()) << "seed " << seed;
            const auto second = write_numbering_part(once->numbering, theme);
            ASSERT_TRUE(second.has_value()) << "seed " << seed;
            const auto twice = read_numbering_part(*second, "word/numbering.xml", warnings);
            ASSERT_TRUE(twice.has_value()) << "seed " << seed;
            EXPECT_EQ(once->numbering, twice->numbering) << "seed " << seed;
            EXPECT_EQ(text_of(*second), text_of(*write_numbering_part(twice->numbering, theme)))
                << "seed " << seed;
        }

        const auto first = write_styles_part(random.style_sheet(), theme);
        ImportWarnings warnings;
        const auto once = read_styles_part(first, "word/styles.xml", warnings);
        ASSERT_TRUE(once.has_value()) << "seed " << seed;
        const auto second = write_styles_part(*once, theme);
        const auto twice = read_styles_part(second, "word/styles.xml", warnings);
        ASSERT_TRUE(twice.has_value()) << "seed " << seed;
        EXPECT_EQ(*once, *twice) << "seed " << seed << "\n" << text_of(second);
        EXPECT_EQ(text_of(second), text_of(write_styles_part(*twice, theme))) << "seed " << seed;
    }
    EXPECT_GT(numbering_parts, 0u);
}

} // namespace
} // namespace fennory::docx
