/*
 * Checks reading and writing of whole packages, held as byte vectors in memory, against archives
 * that a fixture or libzip builds. The reading tests feed read_package zips with chosen entries,
 * damaged bytes or false size headers, and compare the result or the exact error text. The writing
 * tests fill a Package, pass it through write_package and inspect the bytes with libzip, with
 * read_package or against a reference archive made by rewritten_by_archive. The last tests cover
 * lookup and replacement in a Package without an archive.
 */
#include "deflate.hpp"
#include "fennory/ooxml/package.hpp"
#include "fennory/testing/corpus.hpp"
#include "zip_fixture.hpp"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <stdexcept>
#include <unistd.h>
#include <zip.h>

namespace fennory::ooxml {
namespace {

using fixture::make_zip;

PartName name(std::string_view text) {
    return *part_name_from_str(text);
}

std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

constexpr std::string_view content_types_xml =
    "<Types><Default Extension=\"XML\" ContentType=\"application/xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"text/xml\"/>"
    "<Override PartName=\"/WORD/DOCUMENT.XML\" ContentType=\"main\"/>"
    "<Default Extension=\"rels\" "
    "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Override PartName=\"/word/document.xml\" ContentType=\"other\"/></Types>"; // first match wins
constexpr std::string_view package_rels_xml =
    "<Relationships><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
    "officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";

// Success comes back as the text "read", so a table can hold entries that must be accepted beside
// those that must fail.
std::string read_error(const std::vector<std::pair<std::string, std::string>>& entries,
                       const PackageLimits& limits = {}) {
    const auto package = read_package(make_zip(entries), limits);
    return package ? "read" : package.error().text();
}

TEST(ReadPackage, ReadsPartsRelationshipsAndDefaults) {
    // The directory entry word/ is skipped, the content types are found in spite of their case,
    // and neither they nor the relationship files count as parts. That leaves two: the document
    // and the entry whose byte 0x81 becomes a u with diaeresis.
    const auto package = read_package(make_zip({
        {"word/", ""},
        {"[content_types].XML", std::string(content_types_xml)},
        {"word/document.xml", "<w:document/>"},
        {"_rels/.rels", std::string(package_rels_xml)},
        {"word/_rels/document.xml.rels", "<Relationships/>"},
        {"\x81.xml", "<x/>"}, // no UTF-8 flag, not UTF-8: code page 437
    }));
    ASSERT_TRUE(package.has_value()) << package.error().text();
    ASSERT_EQ(package->parts.size(), 2u);
    EXPECT_EQ(package->parts[0],
              (Part{name("/word/document.xml"), "main", bytes("<w:document/>")}));
    EXPECT_EQ(package->parts[1].name.str(), "/\xc3\xbc.xml");
    EXPECT_EQ(package->parts[1].content_type, "application/xml");
    EXPECT_EQ(package->defaults.size(), 3u);
    ASSERT_TRUE(package->package_relationships.has_value());
    EXPECT_EQ(package->package_relationships->size(), 1u);
    // A relationships file that lists nothing still gives a non-null result, and the lookup
    // ignores case.
    ASSERT_NE(part_relationships(*package, name("/WORD/document.xml")), nullptr);
    EXPECT_EQ(main_document_part(*package), name("/word/document.xml"));
}

TEST(ReadPackage, Errors) {
    const std::string types(content_types_xml);
    const struct {
        std::vector<std::pair<std::string, std::string>> entries;
        std::string_view error;
    } cases[] = {
        {{{"word/document.xml", "<a/>"}, {"_rels/.rels", "<Relationships/>"}},
         "package has no [Content_Types].xml"},
        {{{"[Content_Types].xml", types}, {"word/a.xml", ""}, {"word/A.XML", ""}},
         "duplicate part /word/A.XML"},
        {{{"[Content_Types].xml", types}, {"/word/a.xml", ""}, {"word/a.xml", ""}},
         "duplicate part /word/a.xml"},
        {{{"[Content_Types].xml", types}, {"_rels/.rels", ""}, {"/_rels/.rels", ""}},
         "duplicate part /_rels/.rels"},
        {{{"[Content_Types].xml", types}, {"word/media/image1.emf", ""}},
         "no content type for part /word/media/image1.emf"},
        {{{"[Content_Types].xml", types}, {"word//a.xml", ""}},
         "invalid part name /word//a.xml: empty segment"},
        {{{"[Content_Types].xml", types}, {"", ""}}, "invalid part name /: must not be the root"},
        {{{"[Content_Types].xml", types}, {"//", "x"}}, "read"}, // a directory entry
        {{{"[Content_Types].xml", "<Types><Default Extension=\"x\"/></Types>"}},
         "malformed [Content_Types].xml: Default without Extension/ContentType"},
        {{{"[Content_Types].xml", types}, {"word/_rels/document.xml.rels", "<Relationships>"}},
         "xml error in /word/_rels/document.xml.rels: element <Relationships> is not closed at "
         "byte 15"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_error(c.entries), c.error);

    // Bytes that are no archive say what the user has.
    const auto written = write_package(Package{});
    ASSERT_TRUE(written);
    std::string truncated(written->begin(), written->end());
    // The end record of a zip without a comment is 22 bytes, so cutting 10 leaves it incomplete
    // while the start of the archive is still in place.
    truncated.resize(truncated.size() - 10);
    // Eight leading bytes and 504 zeros make 512. The two files below share them and differ only
    // in the name that follows, which alone decides between the password message and the plain
    // refusal.
    std::string compound = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(504, '\0');
    using namespace std::string_literals;
    // The s suffix keeps the embedded zeros; a plain literal converted to a string would stop at
    // the first one. A zero after each letter spells the name in 16-bit little-endian characters.
    const std::string plain_compound = compound + "W\0o\0r\0d\0D\0o\0c\0u\0m\0e\0n\0t\0"s;
    const std::string encrypted = compound + "E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0"s;
    const struct {
        std::string_view name;
        std::string bytes;
        std::string_view error;
    } unopened[] = {
        {"a local header only", "PK\x03\x04 but nothing else", "the file is damaged or incomplete"},
        {"an archive cut short", truncated, "the file is damaged or incomplete"},
        {"an encrypted document", encrypted, "the document is protected with a password"},
        {"a legacy compound file", plain_compound, "the file is not a Word document"},
        {"a text file", "Dear reader,\nthis is plain text.", "the file is not a Word document"},
    };
    for (const auto& c : unopened) {
        const auto failed = read_package(bytes(c.bytes));
        ASSERT_FALSE(failed.has_value()) << c.name;
        EXPECT_EQ(failed.error().text(), c.error) << c.name;
    }
    // libzip opens no bytes at all as an archive without entries.
    EXPECT_EQ(read_package({}).error().text(), "package has no [Content_Types].xml");
}

// An entry the archive lists but cannot give says what the user has, as
// bytes that open as no archive do.
TEST(ReadPackage, DamagedAndEncryptedEntriesSayWhatTheUserHas) {
    const std::string types(content_types_xml);
    // One byte of the entry's stored or deflated content flipped.
    const auto flipped = [&](bool deflate) {
        auto zip = make_zip({{"[Content_Types].xml", types}}, deflate);
        // The entry's data follows its local header, name and extra field.
        const std::size_t data_at = 30 + (zip[26] | zip[27] << 8) + (zip[28] | zip[29] << 8);
        // In the stored entry this turns <Types> into <TyPes>: the bytes still copy out, and it is
        // the checksum that no longer fits. In the deflated entry the same flip damages the
        // compressed stream.
        zip[data_at + 3] ^= 0x20;
        return zip;
    };
    const struct {
        std::string_view name;
        std::vector<std::uint8_t> zip;
        std::string_view error;
    } cases[] = {
        {"a stored entry whose checksum fails", flipped(false),
         "the file is damaged or incomplete"},
        {"a deflated entry that does not inflate", flipped(true),
         "the file is damaged or incomplete"},
        {"an entry encrypted with a password",
         make_zip({{"[Content_Types].xml", types}}, true, "secret"),
         "the document is protected with a password"},
    };
    for (const auto& c : cases) {
        const auto failed = read_package(c.zip);
        ASSERT_FALSE(failed.has_value()) << c.name;
        EXPECT_EQ(failed.error().text(), c.error) << c.name;
    }
}

// Sets the uncompressed size that the local and central headers declare.
void declare_size(std::vector<std::uint8_t>& zip, std::uint32_t size) {
    // Scans each byte position for the signature instead of following the directory, so the
    // headers of each entry in the archive get the same size. Values are copied in host byte
    // order, which matches the zip format on a little-endian machine. The compressed size is left
    // alone.
    const auto patch = [&](std::uint32_t signature, std::size_t offset) {
        for (std::size_t i = 0; i + 4 <= zip.size(); ++i) {
            std::uint32_t found = 0;
            std::memcpy(&found, zip.data() + i, 4);
            if (found == signature) std::memcpy(zip.data() + i + offset, &size, 4);
        }
    };
    // The uncompressed size lies at 22 in a local header and at 24 in a central one, which has an
    // additional two-byte version field in front.
    patch(0x04034b50, 22);
    patch(0x02014b50, 24);
}

// Headers size the buffers an entry is read into; one that misstates the
// size costs room, never bytes.
TEST(ReadPackage, MisstatedSizesStillReadTheWholeEntry) {
    std::string document;
    // The unsigned product wraps modulo 2^32, so the numbers vary: 0, 2654435761, 1013904226. The
    // loop ends with the first element that brings the text to 70,000 bytes or more.
    for (std::uint32_t i = 0; document.size() < 70'000; ++i)
        document += "<w:t>" + std::to_string(i * 2654435761u) + "</w:t>";
    // Three claims are too small and one, 1 MiB, is too large. declare_size also puts the claim on
    // the content types entry, which must be read whole too.
    for (const std::uint32_t declared : {0u, 10u, 69'999u, 1u << 20}) {
        auto zip = make_zip({{"[Content_Types].xml", std::string(content_types_xml)},
                             {"word/document.xml", document}});
        declare_size(zip, declared);
        const auto package = read_package(zip);
        ASSERT_TRUE(package.has_value()) << declared << ": " << package.error().text();
        ASSERT_EQ(package->parts.size(), 1u);
        EXPECT_EQ(package->parts[0].data, bytes(document)) << declared;
    }
}

TEST(ReadPackage, UntrustedArchivesAreBounded) {
    const std::string types(content_types_xml);
    // Each case that uses these limits breaks one of them: four entries against three, 1 MiB
    // against 64 KiB, and two parts of 60 KiB that fit singly but make 120 KiB against 100.
    PackageLimits small;
    small.max_entries = 3;
    small.max_entry_size = 64 * 1024;
    small.max_total_size = 100 * 1024;
    EXPECT_EQ(
        read_error({{"[Content_Types].xml", types}, {"a.xml", ""}, {"b.xml", ""}, {"c.xml", ""}},
                   small),
        "zip error: archive has more than 3 entries");
    const std::string zeros(1 << 20, '\0');
    EXPECT_EQ(read_error({{"[Content_Types].xml", types}, {"big.xml", zeros}}, small),
              "zip error: entry big.xml is larger than 65536 bytes");
    const std::string part(60 * 1024, 'x');
    EXPECT_EQ(read_error({{"[Content_Types].xml", types}, {"a.xml", part}, {"b.xml", part}}, small),
              "zip error: package content is larger than 102400 bytes");

    // A bomb: 1 MiB of zeros deflates to about a kilobyte, and the headers
    // claim 100 bytes. Inflation stops at the cap, whatever they claim.
    auto bomb = make_zip({{"[Content_Types].xml", zeros}});
    EXPECT_LT(bomb.size(), 4096u);
    // 100 bytes is within both caps, so only counting the inflated bytes can catch this one. The
    // size error, not one about malformed XML, shows that the cap acts before parsing.
    declare_size(bomb, 100);
    const auto refused = read_package(bomb, small);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().text(),
              "zip error: entry [Content_Types].xml is larger than 65536 bytes");

    // Declared sizes are summed before anything is inflated.
    std::vector<std::pair<std::string, std::string>> claims = {{"[Content_Types].xml", types}};
    for (int i = 0; i < 4; ++i)
        claims.push_back({"p" + std::to_string(i) + ".xml", "<p/>"});
    auto claims_zip = make_zip(claims);
    // Five entries at 500 MiB each stay under the 512 MiB entry limit, but together they claim
    // 2500 MiB against 2048.
    declare_size(claims_zip, 500u << 20);
    const auto claimed_total = read_package(claims_zip);
    ASSERT_FALSE(claimed_total.has_value());
    EXPECT_EQ(claimed_total.error().text(), "zip error: package content is larger than 2048 MiB");

    // The real limits: a declared size past 512 MiB is refused before any inflation.
    auto claimed = make_zip({{"[Content_Types].xml", types}});
    // 0xF0000000 is 3840 MiB, past the entry limit and the total limit alike; the entry limit is
    // the one reported.
    declare_size(claimed, 0xF0000000u);
    const auto big = read_package(claimed);
    ASSERT_FALSE(big.has_value());
    EXPECT_EQ(big.error().text(), "zip error: entry [Content_Types].xml is larger than 512 MiB");
}

TEST(WritePackage, WritesEntriesInOrderWithFixedOptions) {
    Package package;
    put_part_str(package, name("/word/document.xml"), "main", bytes("<w:document/>"));
    put_part_str(package, name("/docProps/core.xml"), "core", bytes("<core/>"));
    add_relationship(package_relationships_mut(package), "officeDocument", "word/document.xml",
                     false);
    Relationships document_rels;
    add_relationship(document_rels, "styles", "styles.xml", false);
    set_part_relationships(package, name("/word/document.xml"), document_rels);
    // Neither this part nor /a.xml exists. Their relationships are written all the same, after the
    // parts and in name order, so a.xml comes before missing.xml although it was set later. An
    // empty list still gives an entry.
    set_part_relationships(package, name("/word/missing.xml"), document_rels);
    set_part_relationships(package, name("/a.xml"), {});

    const auto written = write_package(package);
    ASSERT_TRUE(written.has_value()) << written.error().text();

    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the bytes, and it does not copy them, so `written` must live
    // until the archive is discarded.
    zip_source_t* source = zip_source_buffer_create(written->data(), written->size(), 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr);
    const std::vector<std::string> expected = {
        "[Content_Types].xml",          "_rels/.rels",       "word/document.xml",
        "word/_rels/document.xml.rels", "docProps/core.xml", "_rels/a.xml.rels",
        "word/_rels/missing.xml.rels"};
    ASSERT_EQ(zip_get_num_entries(archive, 0), static_cast<zip_int64_t>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        zip_stat_t stat;
        ASSERT_EQ(zip_stat_index(archive, i, 0, &stat), 0);
        EXPECT_EQ(stat.name, expected[i]);
        EXPECT_EQ(stat.comp_method, ZIP_CM_DEFLATE);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(archive, i, 0, &system, &attributes);
        EXPECT_EQ(system, ZIP_OPSYS_UNIX);
        // The upper 16 bits hold the Unix mode: 0100644 is a regular file with rw-r--r--.
        EXPECT_EQ(attributes >> 16, 0100644u);
    }
    zip_discard(archive);
    zip_error_fini(&error);

    const auto read = read_package(*written);
    ASSERT_TRUE(read.has_value()) << read.error().text();
    EXPECT_EQ(read->parts, package.parts);
    EXPECT_EQ(read->package_relationships, package.package_relationships);
    EXPECT_EQ(read->part_relationships, package.part_relationships);
}

TEST(WritePackage, ClashingEntryNamesAreAZipError) {
    Package package;
    // This part takes the very entry name that the document's relationships need. put_part_str
    // accepts it, and the clash shows only in write_package.
    put_part_str(package, name("/word/_rels/document.xml.rels"), "x", {});
    set_part_relationships(package, name("/word/document.xml"), {});
    const auto written = write_package(package);
    ASSERT_FALSE(written.has_value());
    EXPECT_TRUE(written.error().text().starts_with("zip error: ")) << written.error().text();
}

// The archive's own deflate applied to the entries of `archive_bytes`, in
// their order and with the writer's options: what write_package gives when
// the archive compresses each entry itself, one after another.
std::vector<std::uint8_t> rewritten_by_archive(const std::vector<std::uint8_t>& archive_bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_t* in = zip_open_from_source(
        zip_source_buffer_create(archive_bytes.data(), archive_bytes.size(), 0, &error), ZIP_RDONLY,
        &error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* out = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (in == nullptr || out == nullptr) throw std::runtime_error("cannot open test archives");
    // The open archive drops its reference to the source when it closes; this extra one keeps the
    // buffer alive so the finished bytes can still be read.
    zip_source_keep(buffer);
    // libzip reads these strings when the archive is closed, not when they are added, and the 0
    // passed to zip_source_buffer leaves ownership here. The vector is therefore sized once and
    // must outlive the call to close_archive.
    std::vector<std::string> contents(static_cast<std::size_t>(zip_get_num_entries(in, 0)));
    for (zip_uint64_t i = 0; i < contents.size(); ++i) {
        zip_stat_t stat;
        zip_stat_index(in, i, ZIP_FL_ENC_RAW, &stat);
        contents[i].resize(stat.size);
        zip_file_t* file = zip_fopen_index(in, i, 0);
        zip_fread(file, contents[i].data(), stat.size);
        zip_fclose(file);
        zip_source_t* source = zip_source_buffer(out, contents[i].data(), contents[i].size(), 0);
        const auto index = static_cast<zip_uint64_t>(
            zip_file_add(out, zip_get_name(in, i, ZIP_FL_ENC_RAW), source, ZIP_FL_ENC_GUESS));
        zip_set_file_compression(out, index, ZIP_CM_DEFLATE, 6);
        // A DOS date packs the day in bits 0 to 4, the month from bit 5 and the years since 1980
        // from bit 9, so 0x0021 is 1 January 1980.
        zip_file_set_dostime(out, index, 0, 0x0021, 0);
        zip_file_set_external_attributes(out, index, 0, ZIP_OPSYS_UNIX, 0100644u << 16);
    }
    zip_discard(in);
    return fixture::close_archive(out, buffer, error);
}

using detail::deflate_chunk;

// Varied enough to be deflated in many blocks, as a long body is.
std::vector<std::uint8_t> varied_xml(std::size_t size) {
    std::string text;
    for (std::uint32_t i = 0; text.size() < size; ++i)
        text += "<w:t>" + std::to_string(i * 2654435761u) + " lorem ipsum</w:t>";
    // Cuts to the exact length, if need be inside an element: the tests depend on sizes that sit
    // on or just past a chunk boundary.
    text.resize(size);
    return bytes(text);
}

// Parts are deflated on several threads ahead of the archive; a part of one
// chunk or less must come out byte for byte as the archive would write it.
TEST(WritePackage, ShortPartsDeflateAsTheArchiveWould) {
    std::vector<std::vector<std::uint8_t>> archives;
    for (const auto& path : fennory::testing::corpus_documents()) {
        std::ifstream file(path, std::ios::binary);
        const auto package =
            read_package(std::vector<std::uint8_t>{std::istreambuf_iterator<char>(file), {}});
        ASSERT_TRUE(package.has_value()) << path << ": " << package.error().text();
        const auto written = write_package(*package);
        ASSERT_TRUE(written.has_value()) << path << ": " << written.error().text();
        archives.push_back(*written);
        if (archives.size() == 12) break;
    }
    // Beyond the corpus: an empty part, a non-ASCII name, and a part of
    // exactly one chunk, deflated as it was written, in pieces cut anywhere.
    Package package;
    put_part_str(package, name("/word/empty.xml"), "empty", {});
    put_part_str(package, name("/word/media/bild\u00e4.xml"), "media", bytes("<\u00e4/>"));
    put_part_str(package, name("/word/document.xml"), "main", varied_xml(deflate_chunk));
    PartDeflater deflater;
    const std::span<const std::uint8_t> data = package.parts.back().data;
    for (std::size_t at = 0, piece = 0; at < data.size(); at += piece) {
        // Piece sizes are powers of two chosen from the offset, from 1 byte to 256 KiB: offsets 0,
        // 1, 3 and 11 give 1, 2, 8 and 2048. The minimum stops the last piece at the end of the
        // data.
        piece = std::min(data.size() - at, std::size_t{1} << (at % 19));
        deflater.append(data.subspan(at, piece));
    }
    package.parts.back().deflated = deflater.finish();
    const auto written = write_package(package);
    ASSERT_TRUE(written.has_value()) << written.error().text();
    archives.push_back(*written);

    // Plain == inside EXPECT_TRUE keeps a mismatch from printing whole archives.
    for (const auto& archive : archives)
        EXPECT_TRUE(archive == rewritten_by_archive(archive));
}

// A longer part is deflated in chunks on threads: the bytes are the same
// however many threads there were and however the part came in pieces, and
// whether it was deflated as written, its bytes then kept by the deflater
// alone, or by the archive's writer; they read back as the part, through
// our reader and through unzip, and compress about as well as one stream.
TEST(WritePackage, LongPartsDeflateTheSameOnAnyNumberOfThreads) {
    // One byte past a chunk, an exact multiple of the chunk, and a body of 3 MiB.
    for (const std::size_t size : {deflate_chunk + 1, 2 * deflate_chunk, std::size_t{3} << 20}) {
        SCOPED_TRACE(size);
        Package package;
        put_part_str(package, name("/word/document.xml"), "main", varied_xml(size));
        add_relationship(package_relationships_mut(package), "officeDocument", "word/document.xml",
                         false);
        const auto written = write_package(package);
        ASSERT_TRUE(written.has_value()) << written.error().text();

        for (const std::size_t threads : {0, 1, 3, 8}) {
            SCOPED_TRACE(threads);
            PartDeflater deflater(threads);
            const std::span<const std::uint8_t> data = package.parts.back().data;
            for (std::size_t at = 0, piece = 0; at < data.size(); at += piece) {
                piece = std::min(data.size() - at, std::size_t{1} << (at % 19));
                deflater.append(data.subspan(at, piece));
                // An empty piece must leave the result unchanged.
                deflater.append({});
            }
            // As a writer hands it over: the bytes are the deflater's alone.
            Package streamed = package;
            streamed.parts.back().deflated = deflater.finish();
            // With the data cleared, `size` in the deflated form is what still tells the length of
            // the part, and write_package must give the same archive from it.
            streamed.parts.back().data.clear();
            ASSERT_TRUE(streamed.parts.back().deflated.has_value());
            EXPECT_EQ(streamed.parts.back().deflated->size, size);
            const auto again = write_package(streamed);
            ASSERT_TRUE(again.has_value()) << again.error().text();
            EXPECT_TRUE(*again == *written);
        }

        const auto read = read_package(*written);
        ASSERT_TRUE(read.has_value()) << read.error().text();
        EXPECT_TRUE(read->parts == package.parts);
        const auto by_archive = rewritten_by_archive(*written);
        // Allows one percent over a single stream: against a reference of 1,000,000 bytes the
        // archive must stay under 1,010,000.
        EXPECT_LT(written->size(), by_archive.size() + by_archive.size() / 100);

        const auto path = std::filesystem::temp_directory_path() /
                          ("fennory-long-part-" + std::to_string(::getpid()) + ".zip");
        {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(written->data()),
                      static_cast<std::streamsize>(written->size()));
        }
        // Without unzip this check is passed over and the rest of the test still counts.
        if (std::system("command -v unzip >/dev/null 2>&1") == 0) {
            EXPECT_EQ(std::system(("unzip -tq '" + path.string() + "' >/dev/null").c_str()), 0);
        }
        std::filesystem::remove(path);
    }
}

TEST(Package, PutPartReplacesInPlace) {
    Package package;
    EXPECT_EQ(put_part(package, name("/word/document.xml"), "a", bytes("1")), std::nullopt);
    put_part(package, name("/other.xml"), "o", {});
    // The lookup ignores case, so this replaces the first part and hands back its old type and
    // bytes. Its place in the order and its first spelling stay; only type and data change.
    const auto old = put_part(package, name("/Word/Document.xml"), "b", bytes("2"));
    EXPECT_EQ(old, (PartContent{"a", bytes("1")}));
    ASSERT_EQ(package.parts.size(), 2u);
    EXPECT_EQ(package.parts[0].name.str(), "/word/document.xml");
    EXPECT_EQ(package.parts[0].content_type, "b");
    const Part* found = find_part(package, name("/WORD/DOCUMENT.XML"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->data, bytes("2"));
    EXPECT_EQ(find_part(package, name("/none.xml")), nullptr);

    const Relationships first = {{"rId1", "t", "x", false}};
    EXPECT_EQ(set_part_relationships(package, name("/word/document.xml"), first), std::nullopt);
    // An empty list replaces the old one without removing the entry, so begin() below is valid;
    // the key keeps its first spelling.
    EXPECT_EQ(set_part_relationships(package, name("/WORD/document.xml"), {}), first);
    EXPECT_EQ(package.part_relationships.begin()->first.str(), "/word/document.xml");
}

TEST(MainDocumentPart, Cases) {
    constexpr std::string_view transitional =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
    constexpr std::string_view strict =
        "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument";
    // An external relationship is passed over, a transitional one is preferred to a strict one
    // even when it comes later, and a target that climbs out of the package gives no result, not
    // an error.
    const struct {
        Relationships relationships;
        std::optional<std::string_view> main;
    } cases[] = {
        {{{"rId1", std::string(transitional), "http://x/", true},
          {"rId2", std::string(transitional), "word/a.xml", false}},
         "/word/a.xml"},
        {{{"rId1", std::string(strict), "word/document.xml", false}}, "/word/document.xml"},
        {{{"rId1", std::string(strict), "s.xml", false},
          {"rId2", std::string(transitional), "t.xml", false}},
         "/t.xml"},
        {{{"rId1", std::string(transitional), "../x.xml", false}}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        Package package;
        package.package_relationships = c.relationships;
        const auto main = main_document_part(package);
        if (c.main) {
            ASSERT_TRUE(main.has_value());
            EXPECT_EQ(main->str(), *c.main);
        } else {
            EXPECT_EQ(main, std::nullopt);
        }
    }
    // Here the relationships are absent, where the last case has a list that is present but empty.
    EXPECT_EQ(main_document_part(Package{}), std::nullopt);
}

} // namespace
} // namespace fennory::ooxml
