// Real documents: every one opens, and its text, paragraph by paragraph,
// is the text LibreOffice reads from it, wherever the model keeps the text.

#include "office_text.hpp"
#include "reader/docx_fixture.hpp"

#include <cstdlib>
#include <fennory/testing/corpus.hpp>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace fennory::docx {
namespace {

// A file that cannot be opened gives an empty vector, since the stream iterator is at its end from
// the start. The caller then sees it as a failed read of the document.
std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CorpusDocumentsOpen, EveryDocumentReads) {
    const auto documents = testing::corpus_documents();
    if (documents.empty()) GTEST_SKIP() << "no corpus at " << testing::corpus_dir();
    for (const auto& path : documents) {
        const auto read = read_docx(read_file(path));
        // An expectation rather than an assertion, so one unreadable document does not hide the
        // results of those after it.
        EXPECT_TRUE(read) << path.filename() << ": " << (read ? "" : read.error().text());
    }
}

using namespace office_text;

// Converts the whole corpus in a single soffice run, which saves starting it per document, then
// compares the text files one by one with the model.
TEST(CorpusTextMatchesLibreOffice, ParagraphByParagraph) {
    const auto documents = testing::corpus_documents();
    if (documents.empty()) GTEST_SKIP() << "no corpus at " << testing::corpus_dir();
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "no soffice";
    const auto work =
        std::filesystem::temp_directory_path() / ("fennory-docx-lo-" + std::to_string(::getpid()));
    // A directory left by an earlier process with the same id could hold stale text files.
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work / "out");
    // A profile of its own keeps the run apart from a LibreOffice that is already open under the
    // user's normal profile.
    std::string command = "soffice -env:UserInstallation=file://" + (work / "profile").string() +
                          " --headless --convert-to 'txt:Text (encoded):UTF8' --outdir '" +
                          (work / "out").string() + "'";
    for (const auto& path : documents)
        command += " '" + path.string() + "'";
    command += " >'" + (work / "soffice.log").string() + "' 2>&1";
    // Failing here leaves the test before the cleanup at its end, so the log named in the message
    // is still there to read.
    ASSERT_EQ(std::system(command.c_str()), 0) << "soffice failed; see " << work / "soffice.log";

    std::size_t matched = 0;
    std::size_t explained = 0;
    for (const auto& path : documents) {
        // The output takes the document's name with its extension replaced, so a.docx is looked up
        // as out/a.txt.
        const auto text_file = work / "out" / path.filename().replace_extension(".txt");
        if (!std::filesystem::exists(text_file)) {
            ADD_FAILURE() << path.filename() << ": LibreOffice wrote no text";
            continue;
        }
        const auto read = read_docx(read_file(path));
        if (!read) continue; // reported by EveryDocumentReads
        const auto difference =
            first_difference(office_lines(text_file), model_lines(read->document));
        // An empty result means the texts agree. A difference fails the test unless the reader's
        // warnings account for lost text; those are counted apart.
        if (!difference) {
            ++matched;
        } else if (explains_text_loss(read->warnings)) {
            ++explained;
        } else {
            ADD_FAILURE() << path.filename() << ": " << *difference;
        }
    }
    std::cout << matched << " documents match, " << explained
              << " differ where a warning reports the loss\n";
    std::filesystem::remove_all(work);
}

} // namespace
} // namespace fennory::docx
