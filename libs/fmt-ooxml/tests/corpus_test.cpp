/*
 * Runs each corpus document through a full cycle: read the package, parse its XML parts, write it,
 * read it again and compare. The comparison covers part order, names, types, data and
 * relationships, not the bytes of the written package itself.
 */
#include "fennory/ooxml/package.hpp"
#include "fennory/ooxml/xml.hpp"
#include "fennory/testing/corpus.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace fennory::ooxml {
namespace {

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that can't be opened yields an empty vector, so the failure shows up later in
    // read_package.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool is_xml(const Part& part) {
    const auto extension = part_extension(part.name);
    // The suffix test accepts both "application/xml" and types ending in "+xml"; the extension
    // catches XML parts stored under another type.
    return part.content_type.ends_with("xml") || (extension && *extension == "xml");
}

TEST(Corpus, EveryDocumentReadsParsesAndRoundTrips) {
    const auto documents = fennory::testing::corpus_documents();
    // With no corpus the test is reported as skipped, not passed.
    if (documents.empty()) GTEST_SKIP() << "no corpus at " << fennory::testing::corpus_dir();
    for (const auto& path : documents) {
        SCOPED_TRACE(path.filename().string());
        const auto package = read_package(read_file(path));
        ASSERT_TRUE(package.has_value()) << package.error().text();
        const auto main = main_document_part(*package);
        ASSERT_TRUE(main.has_value());
        EXPECT_NE(find_part(*package, *main), nullptr);
        for (const Part& part : package->parts) {
            if (!is_xml(part)) continue;
            const auto root = parse_xml_part(part.data, part.name.str());
            EXPECT_TRUE(root.has_value()) << root.error().text();
        }

        const auto written = write_package(*package);
        ASSERT_TRUE(written.has_value()) << written.error().text();
        const auto again = read_package(*written);
        ASSERT_TRUE(again.has_value()) << again.error().text();
        // Has to be fatal, because the loop indexes both lists by the first one's size.
        ASSERT_EQ(again->parts.size(), package->parts.size());
        for (std::size_t i = 0; i < package->parts.size(); ++i) {
            EXPECT_EQ(again->parts[i].name.str(), package->parts[i].name.str());
            EXPECT_EQ(again->parts[i].content_type, package->parts[i].content_type);
            // Comparing inside EXPECT_TRUE keeps the part's bytes out of the failure message.
            EXPECT_TRUE(again->parts[i].data == package->parts[i].data);
        }
        EXPECT_EQ(again->package_relationships, package->package_relationships);
        EXPECT_EQ(again->part_relationships, package->part_relationships);
    }
}

} // namespace
} // namespace fennory::ooxml
