/*
 * Times turning an XML part into a tree, tearing the tree down, and writing and reading a whole
 * package, with pugixml parsing the same bytes for comparison. The parsers get a generated part,
 * the largest main part of the corpus and the files named in an environment variable. The first
 * two are made on first use and kept for the rest of the run. The benchmarks for named files are
 * registered while static objects are initialised, so the variable has to be set before the
 * program starts. The package benchmarks wrap the generated part.
 */
#include "fennory/ooxml/package.hpp"
#include "fennory/ooxml/xml.hpp"
#include "fennory/ooxml/xml_writer.hpp"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <deque>
#include <fennory/testing/corpus.hpp>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>
#include <string>
#include <vector>

// Compare the two parsers each in a process of its own
// (--benchmark_filter=BM_ParseXmlPart, then =BM_PugixmlDomParse): glibc
// raises its mmap and trim thresholds after freeing a large block, so the
// second benchmark of one run finds a heap the first has warmed up.

namespace {

using namespace fennory::ooxml;

// A main document part of about 12 MB shaped like real ones: paragraphs with
// properties, runs with formatting, text with references and non-ASCII.
const std::vector<std::uint8_t>& document_part() {
    // Made on the first call and kept. The benchmarks fetch it before their loops, or while
    // preparing the package, so making it does not fall into the timed part.
    static const std::vector<std::uint8_t> bytes = [] {
        XmlWriter writer = new_xml_writer();
        xml_write_start(
            writer, "w:document",
            {{"xmlns:w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
             {"xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"}});
        xml_write_start(writer, "w:body");
        for (int i = 0; i < 24'000; ++i) {
            const std::string id = std::to_string(i);
            xml_write_start(writer, "w:p", {{"w:rsidR", "00A1B2C3"}, {"w14:paraId", id}});
            xml_write_start(writer, "w:pPr");
            xml_write_empty(writer, "w:pStyle", {{"w:val", i % 7 == 0 ? "Heading1" : "Normal"}});
            xml_write_empty(writer, "w:spacing",
                            {{"w:before", "120"}, {"w:after", "240"}, {"w:line", "276"}});
            xml_write_end(writer, "w:pPr");
            // Three runs in each paragraph, of which only the middle one is bold, so the property
            // elements are not all alike.
            for (int r = 0; r < 3; ++r) {
                xml_write_start(writer, "w:r");
                xml_write_start(writer, "w:rPr");
                if (r == 1) xml_write_empty(writer, "w:b");
                xml_write_empty(writer, "w:rFonts",
                                {{"w:ascii", "Calibri"}, {"w:hAnsi", "Calibri"}});
                xml_write_empty(writer, "w:sz", {{"w:val", "22"}});
                xml_write_end(writer, "w:rPr");
                // The third run's text holds an ampersand and angle brackets, which XML needs
                // written as references, and letters of more than one byte. The parser thus meets
                // text it has to decode in one run out of three and plain ASCII in the others.
                xml_write_text_element(writer, "w:t", {{"xml:space", "preserve"}},
                                       r == 2 ? "Grüße & <Zeichen> — façade naïve, paragraph " + id
                                              : "The quick brown fox jumps over the lazy dog " +
                                                    id + ". ");
                xml_write_end(writer, "w:r");
            }
            xml_write_end(writer, "w:p");
        }
        xml_write_end(writer, "w:body");
        xml_write_end(writer, "w:document");
        // Gives up the writer to get its bytes; it must not be used after this.
        return xml_writer_into_bytes(std::move(writer));
    }();
    return bytes;
}

// What a parsed tree holds: the part's bytes it views, and its elements,
// attributes and child nodes; whatever the storage reserved and never
// reached is not counted.
double tree_bytes(const XmlElement& root, std::size_t part_bytes) {
    // Starts at 1 because the root is nobody's child and the loop counts only children. A root
    // with one attribute, holding a text and an empty element, gives 2 elements, 1 attribute and 2
    // nodes.
    std::size_t elements = 1, attributes = 0, nodes = 0;
    // A list of elements still to visit takes the place of recursion, so deep nesting does not use
    // up the call stack. The order of visits does not matter for the sums. The pointers stay valid
    // because the tree is not changed meanwhile.
    std::vector<const XmlElement*> pending{&root};
    while (!pending.empty()) {
        const XmlElement* element = pending.back();
        pending.pop_back();
        attributes += element->attributes.size();
        // Counts text and element children alike. A child element therefore adds the size of its
        // node here and the size of the element itself below.
        nodes += element->children.size();
        for (const XmlNode& node : element->children)
            if (const XmlElement* child = node.element()) {
                ++elements;
                pending.push_back(child);
            }
    }
    return static_cast<double>(part_bytes + elements * sizeof(XmlElement) +
                               attributes * sizeof(XmlAttribute) + nodes * sizeof(XmlNode));
}

void BM_ParseXmlPart(benchmark::State& state) {
    // The parsed tree views these bytes and does not own them, so they have to outlive it; the
    // static vector does.
    const auto& bytes = document_part();
    for (auto _ : state) {
        auto root = parse_xml_part(bytes, "/word/document.xml");
        if (!root) state.SkipWithError(root.error().text().c_str());
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    // Parses once more, outside the timed loop, because the trees of the loop are gone by now. If
    // that fails, the counter is left out.
    if (const auto root = parse_xml_part(bytes, "/word/document.xml"))
        state.counters["tree_bytes"] = tree_bytes(*root, bytes.size());
}
BENCHMARK(BM_ParseXmlPart)->Unit(benchmark::kMillisecond);

// The share of BM_ParseXmlPart that goes to tearing the tree down again.
void BM_DestroyXmlTree(benchmark::State& state) {
    const auto& bytes = document_part();
    for (auto _ : state) {
        state.PauseTiming();
        auto root = parse_xml_part(bytes, "/word/document.xml");
        if (!root) state.SkipWithError(root.error().text().c_str());
        state.ResumeTiming();
        // Assigning an empty element destroys the parsed tree while the clock runs. Leaving this
        // to the end of the scope would mix in the destruction of the variable itself.
        root = XmlElement{};
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DestroyXmlTree)->Unit(benchmark::kMillisecond);

// Takes the bytes as an argument so that it serves both the generated part and the named files.
void pugixml_parse(benchmark::State& state, const std::vector<std::uint8_t>& bytes) {
    for (auto _ : state) {
        pugi::xml_document document;
        // load_buffer parses a copy of its own and leaves the const bytes as they are for the next
        // iteration. That copy is timed, and so is freeing the document, just as BM_ParseXmlPart
        // times freeing its tree.
        const auto result = document.load_buffer(bytes.data(), bytes.size());
        if (!result) state.SkipWithError(result.description());
        benchmark::DoNotOptimize(document.first_child());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_PugixmlDomParse(benchmark::State& state) {
    pugixml_parse(state, document_part());
}
BENCHMARK(BM_PugixmlDomParse)->Unit(benchmark::kMillisecond);

// The largest main document part among the real documents: real files
// carry more attributes, namespaces and wrappers than the generated one.
const std::vector<std::uint8_t>& corpus_document_part() {
    // Goes through the corpus once, on the first call. The result stays empty if no document could
    // be read or none has a main part under the usual name.
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> largest;
        for (const auto& path : fennory::testing::corpus_documents()) {
            std::ifstream file(path, std::ios::binary);
            const std::vector<std::uint8_t> docx{std::istreambuf_iterator<char>(file), {}};
            auto package = read_package(docx);
            // A file that cannot be read as a package is passed over, so it does not keep the
            // others from being measured.
            if (!package) continue;
            // A part is copied only if it is larger than the best so far, so of two equally large
            // ones the first found stays.
            for (const Part& part : package->parts)
                if (part.name.str() == "/word/document.xml" && part.data.size() > largest.size())
                    largest = part.data;
        }
        return largest;
    }();
    return bytes;
}

void BM_ParseXmlPartCorpus(benchmark::State& state) {
    const auto& bytes = corpus_document_part();
    // An error set before the loop makes the loop run zero times, so the empty part is not parsed
    // and the benchmark shows up as skipped.
    if (bytes.empty()) state.SkipWithError("no corpus");
    for (auto _ : state) {
        auto root = parse_xml_part(bytes, "/word/document.xml");
        if (!root) state.SkipWithError(root.error().text().c_str());
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ParseXmlPartCorpus)->Unit(benchmark::kMicrosecond);

// With the argument 1, white space between elements is kept as text nodes,
// as parse_xml_part keeps it; pugixml's default drops it.
void BM_PugixmlDomParseCorpus(benchmark::State& state) {
    const auto& bytes = corpus_document_part();
    if (bytes.empty()) state.SkipWithError("no corpus");
    const unsigned options =
        state.range(0) != 0 ? pugi::parse_default | pugi::parse_ws_pcdata : pugi::parse_default;
    for (auto _ : state) {
        pugi::xml_document document;
        const auto result = document.load_buffer(bytes.data(), bytes.size(), options);
        if (!result) state.SkipWithError(result.description());
        benchmark::DoNotOptimize(document.first_child());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_PugixmlDomParseCorpus)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Real parts named in FENNORY_XML_PARTS (paths separated by ':'), each
// parsed by both parsers under its file name, so that one run with
// --benchmark_enable_random_interleaving compares them side by side.
std::vector<std::uint8_t> file_bytes(const std::string& path) {
    // A path that cannot be opened raises no error here and gives an empty vector.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void parse_named_part(benchmark::State& state, const std::vector<std::uint8_t>& bytes) {
    for (auto _ : state) {
        auto root = parse_xml_part(bytes, "/part.xml");
        if (!root) state.SkipWithError(root.error().text().c_str());
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// The value is only a means to run this code before main, so that the benchmarks are registered
// when the library starts to run them. Without the variable nothing is registered.
const bool named_parts_registered = [] {
    const char* const list = std::getenv("FENNORY_XML_PARTS");
    if (list == nullptr) return false;
    std::string_view rest = list;
    while (!rest.empty()) {
        // Cuts off one path per turn. For "a.xml::b.xml" the first turn takes a.xml and leaves
        // ":b.xml", the second finds an empty path and skips it, and the third finds no colon,
        // takes b.xml and leaves nothing, which ends the loop.
        const std::size_t colon = rest.find(':');
        const std::string path(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        if (path.empty()) continue;
        // A deque keeps each part in place while more are added.
        static std::deque<std::vector<std::uint8_t>> parts;
        // The file is read here, at the start of the program, even if a filter later leaves out
        // its benchmarks.
        const auto* bytes = &parts.emplace_back(file_bytes(path));
        const std::string label = std::filesystem::path(path).filename().string();
        benchmark::RegisterBenchmark(("BM_ParseXmlPart/" + label).c_str(), parse_named_part, *bytes)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_PugixmlDomParse/" + label).c_str(), pugixml_parse, *bytes)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

// Makes a small package with a main document, a styles part and the relationships that connect
// them. The names are dereferenced directly, which relies on both literals being valid part names.
Package sample_package() {
    Package package;
    put_part_str(package, *part_name_from_str("/word/document.xml"),
                 "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
                 document_part());
    // Filler and not XML: the part only adds 40,000 bytes of content, and neither package
    // benchmark parses it as XML.
    put_part_str(package, *part_name_from_str("/word/styles.xml"),
                 "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml",
                 std::vector<std::uint8_t>(40'000, 'x'));
    // The package's own relationship leads to the main document, with a target seen from the root
    // of the package.
    add_relationship(
        package_relationships_mut(package),
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument",
        "word/document.xml", false);
    // Belongs to the main document, so its target is relative to that part's folder: styles.xml
    // means /word/styles.xml.
    Relationships rels;
    add_relationship(rels,
                     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles",
                     "styles.xml", false);
    set_part_relationships(package, *part_name_from_str("/word/document.xml"), rels);
    return package;
}

void BM_WritePackage(benchmark::State& state) {
    const Package package = sample_package();
    for (auto _ : state) {
        auto bytes = write_package(package);
        benchmark::DoNotOptimize(bytes);
    }
    // Counts the bytes of the main part as they were before packing, not the styles part or the
    // size of the output. BM_ReadPackage counts the same, so the two rates can be compared.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document_part().size()));
}
BENCHMARK(BM_WritePackage)->Unit(benchmark::kMillisecond);

void BM_ReadPackage(benchmark::State& state) {
    // Packed once before the loop, so that only reading is timed, each time from the same bytes.
    const auto bytes = write_package(sample_package());
    for (auto _ : state) {
        auto package = read_package(*bytes);
        if (!package) state.SkipWithError(package.error().text().c_str());
        benchmark::DoNotOptimize(package);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document_part().size()));
}
BENCHMARK(BM_ReadPackage)->Unit(benchmark::kMillisecond);

} // namespace
