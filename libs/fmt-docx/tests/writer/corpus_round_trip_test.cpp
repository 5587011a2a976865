// Real documents saved again: each reads back as the same document, a
// second save gives the same bytes, and outside judges (unzip, xmllint,
// LibreOffice) accept every saved package and read the same text from it.
// A long document of our own making goes with them, for a body part long
// enough to be deflated in many chunks on several threads.

#include "office_text.hpp"
#include "writer_fixtures.hpp"

#include <cstdlib>
#include <fennory/docx.hpp>
#include <fennory/model/testing/document_difference.hpp>
#include <fennory/testing/corpus.hpp>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace fennory::docx {
namespace {

// Binary mode keeps the bytes of the package unchanged. The two stream iterators select the range
// constructor of the vector, and a file that cannot be opened gives an empty vector rather than an
// exception.
std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces a file that already exists. The stream is closed on return, so tools started afterwards
// see the complete file.
void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Asks the shell: command -v exits with 0 when the tool is found, and its output is discarded. The
// name goes into the command unquoted, so callers pass plain program names.
bool have(std::string_view tool) {
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// Some megabytes of body XML, of text varied enough to be deflated in many
// blocks.
model::Document long_document() {
    model::BlockList body;
    // Paragraph ids are i + 1, running from 1 to 12000. The product is 32-bit unsigned and wraps:
    // i = 1 gives 2654435761, i = 2 gives 5308871522 - 4294967296 = 1013904226. The factor is odd,
    // so no two paragraphs get the same number, and the text stays the same from run to run.
    for (std::uint32_t i = 0; i < 12'000; ++i)
        body.emplace_back(fixtures::paragraph(
            i + 1, {fixtures::text_run("Paragraph " + std::to_string(i) + " holds " +
                                       std::to_string(i * 2654435761u) + " and more words")}));
    return fixtures::document(std::move(body));
}

// One saved file per corpus document, made once for the whole suite.
struct Saved {
    // The file that was read: a corpus document, or the generated long one in the work directory.
    std::filesystem::path source;
    std::filesystem::path saved;
};

// The work directory and the list of saved files are shared by the whole suite and filled once
// before its first test. Tests read the list and put their own output into separate
// subdirectories, so they do not depend on each other's order.
class SavedCorpus : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test processes that run at the same time apart. The directory is
        // emptied first, since an earlier process with the same id may have left files there.
        work_ = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                          ("fennory-docx-writer-" + std::to_string(::getpid())));
        std::filesystem::remove_all(*work_);
        std::filesystem::create_directories(*work_ / "saved");
        saved_ = new std::vector<Saved>;
        std::vector<std::filesystem::path> sources = fennory::testing::corpus_documents();
        // The long document joins a corpus but does not replace one. Without corpus documents the
        // list stays empty, and SetUp then skips the tests.
        if (!sources.empty()) {
            sources.push_back(*work_ / "long.docx");
            write_file(sources.back(), *write_docx(long_document(), {}));
        }
        for (const auto& path : sources) {
            const auto read = read_docx(read_file(path));
            // Documents that cannot be read are left out here, and so are those that cannot be
            // saved; the latter are reported by EveryDocumentSaves. Later tests can therefore rely
            // on a source in the list being readable.
            if (!read) continue;
            const auto bytes = write_docx(read->document, read->remainder);
            if (!bytes) continue;
            // The file name is kept because the LibreOffice test finds the text of both versions
            // under the name of the source.
            const auto target = *work_ / "saved" / path.filename();
            write_file(target, *bytes);
            saved_->push_back({path, target});
        }
    }
    static void TearDownTestSuite() {
        // The directory has to go before the path that names it is deleted.
        std::filesystem::remove_all(*work_);
        delete work_;
        delete saved_;
    }
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so the bodies can assume at least one
        // saved file.
        if (saved_->empty()) GTEST_SKIP() << "no corpus at " << fennory::testing::corpus_dir();
    }

    // Static because the suite-level functions have no test object; both pointers are null until
    // SetUpTestSuite has run.
    static std::filesystem::path* work_;
    static std::vector<Saved>* saved_;
};

std::filesystem::path* SavedCorpus::work_ = nullptr;
std::vector<Saved>* SavedCorpus::saved_ = nullptr;

TEST_F(SavedCorpus, EveryDocumentSaves) {
    // Goes through the corpus itself and not through saved_, which already lacks the documents
    // whose save failed.
    for (const auto& path : fennory::testing::corpus_documents()) {
        const auto read = read_docx(read_file(path));
        if (!read) continue;
        const auto bytes = write_docx(read->document, read->remainder);
        EXPECT_TRUE(bytes) << path.filename() << ": " << (bytes ? "" : bytes.error().text());
    }
}

TEST_F(SavedCorpus, ReadsBackEqualAndSavesAgainByteForByte) {
    for (const auto& [source, saved] : *saved_) {
        // Used below without a check: the source is in the list because it was read successfully
        // before.
        const auto first = read_docx(read_file(source));
        const auto bytes = read_file(saved);
        const auto again = read_docx(bytes);
        ASSERT_TRUE(again) << source.filename() << ": " << again.error().text();
        // A comment author without a stored identity is saved with the plain
        // one, and read back as a person of the document.
        model::Document expected = first->document;
        // Adds the people the save creates for comment authors, in the order the function returns
        // them. The search runs on the growing list, so an author returned twice is added once,
        // and one already stored is not added again.
        for (model::Person& person : model::people_for_comments(first->document))
            if (std::ranges::find(expected.people, person.author, &model::Person::author) ==
                expected.people.end())
                expected.people.push_back(std::move(person));
        EXPECT_TRUE(again->document == expected)
            << source.filename() << "\n"
            << model::fixtures::first_json_difference(expected, again->document);
        // The comparison is with our first save, not with the source, whose bytes may well differ.
        // It holds only if the writer's output does not depend on timing or on thread order.
        const auto second = write_docx(again->document, again->remainder);
        ASSERT_TRUE(second) << source.filename();
        EXPECT_TRUE(*second == bytes) << source.filename() << ": second save differs";
    }
}

TEST_F(SavedCorpus, UnzipAndXmllintAcceptEveryPackage) {
    if (!have("unzip") || !have("xmllint")) GTEST_SKIP() << "no unzip or xmllint";
    for (const auto& [source, saved] : *saved_) {
        // Single quotes keep paths with spaces in one piece. The -t option checks the archive
        // without extracting it.
        const std::string test = "unzip -tq '" + saved.string() + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(test.c_str()), 0) << source.filename() << ": unzip -t fails";
        const auto dir = *work_ / "unzipped" / saved.stem();
        std::filesystem::create_directories(dir);
        // The -o option overwrites without asking; a prompt would leave the test waiting for
        // input.
        const std::string extract = "unzip -qo '" + saved.string() + "' -d '" + dir.string() + "'";
        ASSERT_EQ(std::system(extract.c_str()), 0) << source.filename();
        // Collects the XML parts of a package into one call. Relationship files are XML as well,
        // despite their extension. With --noout and no schema, xmllint checks that the parts are
        // well formed, not that they are valid WordprocessingML.
        std::string lint = "xmllint --noout";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            const auto ext = entry.path().extension();
            if (entry.is_regular_file() && (ext == ".xml" || ext == ".rels"))
                lint += " '" + entry.path().string() + "'";
        }
        // The messages go into a log beside the extracted directory, not inside it, so the package
        // contents stay as they were unpacked.
        lint += " 2>'" + (dir.string() + ".log") + "'";
        EXPECT_EQ(std::system(lint.c_str()), 0) << source.filename() << ": xmllint rejects a part";
    }
}

// A profile inside the work directory keeps the conversion apart from a LibreOffice the user may
// have open and from its settings. The files are converted in one call, which saves starting the
// program again for each document.
std::string convert_command(const std::filesystem::path& work, const std::filesystem::path& out,
                            const std::vector<std::filesystem::path>& files) {
    std::string command = "soffice -env:UserInstallation=file://" + (work / "profile").string() +
                          " --headless --convert-to 'txt:Text (encoded):UTF8' --outdir '" +
                          out.string() + "'";
    for (const auto& file : files)
        command += " '" + file.string() + "'";
    return command + " >'" + (work / "soffice.log").string() + "' 2>&1";
}

// LibreOffice reads from the saved file the text it reads from the
// original, paragraph by paragraph, or else the text the model holds.
TEST_F(SavedCorpus, LibreOfficeReadsTheSameTextParagraphByParagraph) {
    if (!have("soffice")) GTEST_SKIP() << "no soffice";
    std::vector<std::filesystem::path> originals;
    std::vector<std::filesystem::path> saved;
    for (const auto& entry : *saved_) {
        originals.push_back(entry.source);
        saved.push_back(entry.saved);
    }
    // Two output directories are needed because a source and its saved copy have the same name and
    // would overwrite each other's text.
    std::filesystem::create_directories(*work_ / "text-original");
    std::filesystem::create_directories(*work_ / "text-saved");
    ASSERT_EQ(std::system(convert_command(*work_, *work_ / "text-original", originals).c_str()), 0);
    ASSERT_EQ(std::system(convert_command(*work_, *work_ / "text-saved", saved).c_str()), 0);
    std::size_t same = 0;
    std::size_t model_text = 0;
    for (const auto& entry : *saved_) {
        // For example, report.docx is converted to report.txt.
        const auto name = entry.source.filename().replace_extension(".txt");
        const auto saved_text = *work_ / "text-saved" / name;
        // The exit status above covers a whole batch, so the output is looked for document by
        // document.
        ASSERT_TRUE(std::filesystem::exists(saved_text))
            << entry.source.filename() << ": LibreOffice could not open the saved file";
        const auto original = office_text::office_lines(*work_ / "text-original" / name);
        const auto ours = office_text::office_lines(saved_text);
        // Ignores blank lines at the end and white space around a line, but not blank lines in
        // between. {"a", "", ""} equals {"a "}, since both shrink to one line; {"a", "", "b"} and
        // {"a", "b"} have 3 and 2 lines and differ.
        const auto trimmed_equal = [](const std::vector<std::string>& a,
                                      const std::vector<std::string>& b) {
            std::size_t n = a.size();
            std::size_t m = b.size();
            while (n > 0 && office_text::trim(a[n - 1]).empty())
                --n;
            while (m > 0 && office_text::trim(b[m - 1]).empty())
                --m;
            if (n != m) return false;
            for (std::size_t i = 0; i < n; ++i)
                if (office_text::trim(a[i]) != office_text::trim(b[i])) return false;
            return true;
        };
        if (trimmed_equal(original, ours)) {
            ++same;
            continue;
        }
        // The model rebuilds tables of contents and lacks what the reader
        // dropped (the reader's own LibreOffice test holds the model to the
        // original); the saved file must then give the model's text.
        const auto read = read_docx(read_file(entry.source));
        const auto difference =
            office_text::first_difference(ours, office_text::model_lines(read->document));
        EXPECT_FALSE(difference) << entry.source.filename() << ": " << difference.value_or("");
        ++model_text;
    }
    // The split between the two ways of passing is printed and not asserted, so a shift from one
    // to the other shows up in the output alone.
    std::cout << same << " of " << saved_->size() << " saved documents read the same text, "
              << model_text << " read the text the model holds\n";
}

} // namespace
} // namespace fennory::docx
