// What we write is checked by tools that share no code with us: Info-ZIP's
// unzip and zipinfo, and libxml2's xmllint.
#include "fennory/ooxml/package.hpp"
#include "fennory/ooxml/xml_writer.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fennory::ooxml {
namespace {

struct CommandResult {
    // Stays -1 when the pipe cannot be opened, so a failed popen never looks like success.
    int status = -1;
    std::string output;
};

// Runs the command through the shell and collects its output until end of file. The redirection is
// appended to the text, so in a pipeline it covers only the last command's error output.
CommandResult run(const std::string& command) {
    CommandResult result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, got);
    result.status = pclose(pipe);
    return result;
}

bool have(const char* tool) {
    return run(std::string("command -v ") + tool).status == 0;
}

PartName name(std::string_view text) {
    return *part_name_from_str(text);
}

std::vector<std::uint8_t> document_xml() {
    XmlWriter writer = new_xml_writer();
    xml_write_start(writer, "w:document",
                    {{"xmlns:w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"}});
    xml_write_start(writer, "w:body");
    // Written raw, the ampersand or the angle bracket would make the attribute ill-formed, and a
    // parser would turn the tab and line breaks into spaces.
    xml_write_start(writer, "w:p", {{"w:rsid", "\"quoted\" & 'apos' <tag>\t\n\r"}});
    // The text mixes markup characters, controls and U+FFFF that XML 1.0 does not allow, a
    // character beyond the 16-bit range, and the sequence ]]>, which may not stand literally in
    // text. xmllint accepts the part below only if the writer copes with the forbidden ones.
    xml_write_text_element(writer, "w:t", {{"xml:space", "preserve"}},
                           "a<b & c>d\r\n\x01\x0b\xef\xbf\xbf \xc2\x85 \xf0\x9f\x98\x80 ]]>");
    xml_write_empty(writer, "w:b");
    xml_write_end(writer, "w:p");
    xml_write_end(writer, "w:body");
    xml_write_end(writer, "w:document");
    return xml_writer_into_bytes(std::move(writer));
}

TEST(OutsideCheck, InfoZipAndXmllintAcceptWhatWeWrite) {
    if (!have("unzip") || !have("zipinfo") || !have("xmllint"))
        GTEST_SKIP() << "unzip/zipinfo/xmllint missing";
    Package package;
    put_part_str(package, name("/word/document.xml"),
                 "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
                 document_xml());
    put_part_str(package, name("/word/media/image1.png"), "image/png", {0x89, 'P', 'N', 'G'});
    add_relationship(
        package_relationships_mut(package),
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument",
        "word/document.xml", false);
    Relationships rels;
    add_relationship(rels, "http://x/hyperlink", "http://example.invalid/?a='1'&b=\"2\"\t\n", true);
    add_relationship(rels, "http://x/image", "media/image1.png", false);
    set_part_relationships(package, name("/word/document.xml"), rels);
    const auto written = write_package(package);
    ASSERT_TRUE(written.has_value()) << written.error().text();

    const auto folder =
        std::filesystem::temp_directory_path() / ("fennory-ooxml-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "written.docx";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before unzip opens it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(written->data()),
               static_cast<std::streamsize>(written->size()));

    const CommandResult test = run("unzip -t '" + file.string() + "'");
    EXPECT_EQ(test.status, 0) << test.output;
    EXPECT_NE(test.output.find("No errors detected"), std::string::npos) << test.output;

    const CommandResult info = run("zipinfo '" + file.string() + "'");
    EXPECT_EQ(info.status, 0) << info.output;
    // Content types come first, then the package relationships, then the parts in the order they
    // were put, with a part's relationships right after it.
    const std::vector<std::string> order = {"[Content_Types].xml", "_rels/.rels",
                                            "word/document.xml", "word/_rels/document.xml.rels",
                                            "word/media/image1.png"};
    std::size_t at = 0;
    for (const std::string& entry : order) {
        // Searching from the previous hit tests order as well as presence. The space before and
        // the newline after pin the whole name, so one path cannot match as the tail of another.
        const std::size_t line_end = info.output.find(" " + entry + "\n", at);
        ASSERT_NE(line_end, std::string::npos) << entry << " in order in\n" << info.output;
        // line_end is the space before the name. The line starts after the newline before it, or
        // at 0 when there is none, because npos + 1 wraps to 0.
        const std::size_t line_start = info.output.rfind('\n', line_end) + 1;
        const std::string line = info.output.substr(line_start, line_end - line_start);
        EXPECT_TRUE(line.starts_with("-rw-r--r--")) << line;
        EXPECT_NE(line.find(" defN 80-Jan-01 00:00"), std::string::npos) << line;
        at = line_end + 1;
    }

    for (const std::string& entry : {order[0], order[1], order[2], order[3]}) {
        std::string pattern; // unzip takes brackets as wildcards
        for (const char c : entry)
            pattern += c == '[' || c == ']' ? std::string("\\") + c : std::string(1, c);
        // A pipeline's status is that of its last command, here xmllint. With --noout it prints
        // nothing for a well-formed document, so the empty output also rules out warnings.
        const CommandResult lint =
            run("unzip -p '" + file.string() + "' '" + pattern + "' | xmllint --noout -");
        EXPECT_EQ(lint.status, 0) << entry << ": " << lint.output;
        EXPECT_EQ(lint.output, "") << entry;
    }
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace fennory::ooxml
