// Any bytes as a .docx: the reader never crashes, what it opens keeps the
// model's bounds, and a document that opens saves into a package that reads
// back to the same document.

#include "docx_round_trip.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fennory/docx/reader.hpp>
#include <fennory/model.hpp>
#include <fennory/ooxml/package.hpp>
#include <vector>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max_size);

namespace {

// What every opened document must satisfy, whatever the file held: nesting
// within the model's bound, and numbers a recovery snapshot can write.
void check_drawing(const fennory::model::Drawing& drawing) {
    if (!std::isfinite(drawing.rotation)) std::abort();
    if (drawing.width < 0 || drawing.height < 0) std::abort();
}

// Mutates bytes in place with libFuzzer's own mutations, leaving room to grow.
template <class Bytes>
void mutate(Bytes& bytes) {
    const std::size_t size = bytes.size();
    bytes.resize(size + size / 2 + 64);
    bytes.resize(
        LLVMFuzzerMutate(reinterpret_cast<std::uint8_t*>(bytes.data()), size, bytes.size()));
}

} // namespace

// Changed bytes inside a deflated, checksummed zip entry almost never read,
// so a package mutates as a package: one part's XML, one relationship or one
// part's content type changes, and the package is zipped again. An input
// that is no package, and one time in eight any input, mutates as bytes, so
// that the zip layer is fuzzed too.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t max_size, unsigned int seed) {
    using namespace fennory::ooxml;
    if (seed % 8 == 0) return LLVMFuzzerMutate(data, size, max_size);
    // Well below libFuzzer's memory limit, as in the package fuzzer.
    PackageLimits limits;
    limits.max_entries = 1000;
    limits.max_total_size = 64 << 20;
    auto package = read_package({data, size}, limits);
    if (!package || package->parts.empty()) return LLVMFuzzerMutate(data, size, max_size);
    seed /= 8;
    std::vector<Relationship*> relationships;
    if (package->package_relationships)
        for (Relationship& relationship : *package->package_relationships)
            relationships.push_back(&relationship);
    for (auto& [source, list] : package->part_relationships)
        for (Relationship& relationship : list)
            relationships.push_back(&relationship);
    const unsigned what = seed % 8;
    seed /= 8;
    if (what == 0 && !relationships.empty()) {
        Relationship& relationship = *relationships[seed % relationships.size()];
        mutate(seed / relationships.size() % 2 == 0 ? relationship.target : relationship.type);
    } else {
        Part& part = package->parts[seed % package->parts.size()];
        if (what == 1) {
            mutate(part.content_type);
        } else {
            mutate(part.data);
            part.deflated.reset();
        }
    }
    const auto written = write_package(*package);
    if (!written || written->size() > max_size) return LLVMFuzzerMutate(data, size, max_size);
    std::copy(written->begin(), written->end(), data);
    return written->size();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fennory;
    const auto read = docx::read_docx({data, size});
    if (!read) {
        if (read.error().text().empty()) std::abort();
        return 0;
    }
    const auto& document = read->document;
    if (model::nesting_depth(document.body) > model::max_nesting_depth) std::abort();
    model::walk_document_blocks(document, model::TextBoxes::enter, [](const model::Block& block) {
        if (const auto* paragraph = std::get_if<model::Paragraph>(&block))
            for (const auto& item : paragraph->inlines)
                if (const auto* drawing = std::get_if<model::Box<model::Drawing>>(&item))
                    for (const auto* member : model::collect_drawing_tree(**drawing))
                        check_drawing(*member);
        return true;
    });
    for (const auto& warning : read->warnings)
        if (warning.code.empty() || warning.text.empty() || warning.count == 0) std::abort();
    fuzz::check_docx_round_trip(read->document, read->remainder);
    return 0;
}
