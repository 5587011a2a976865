// Documents with the model's features combined where real files seldom put
// them: blocks of a random document (tables, drawings and text boxes, note
// references, comments, fields, bookmarks, tables of contents) copied into
// headers and footers, notes, comments, table cells and text boxes, and
// lists on paragraphs of every story. Each saves into a package that reads
// back, and what it reads back saves and reads back the same.
//
// The input is a seed for the random document, then up to 64 steps of three
// bytes.

#include "docx_round_trip.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fennory/model.hpp>
#include <fennory/model/testing/random_document.hpp>
#include <vector>

namespace {

using namespace fennory;

// Every block list of the document: the stories, with the headers and
// footers a section lacks made empty, then those of cells and text boxes.
std::vector<model::BlockList*> block_lists(model::Document& document) {
    for (model::Section& section : document.sections)
        for (model::HeaderFooterSet* set : {&section.headers, &section.footers})
            for (auto* slot : {&set->default_, &set->first, &set->even})
                if (!*slot) slot->emplace();
    std::vector<model::BlockList*> lists;
    for (model::BlockList& story : model::stories_mut(document))
        lists.push_back(&story);
    // Cells and text boxes are lists of their own, looked through in turn.
    for (std::size_t at = 0; at < lists.size(); ++at)
        for (model::Block& block : *lists[at]) {
            if (auto* table = std::get_if<model::Table>(&block)) {
                for (model::TableRow& row : table->rows)
                    for (model::TableCell& cell : row.cells)
                        lists.push_back(&cell.blocks);
            } else if (auto* paragraph = std::get_if<model::Paragraph>(&block)) {
                for (model::Inline& item : paragraph->inlines)
                    if (auto* drawing = std::get_if<model::Box<model::Drawing>>(&item))
                        model::visit_drawing_tree(**drawing, [&](model::Drawing& member) {
                            if (member.text) lists.push_back(&member.text->blocks);
                        });
            }
        }
    return lists;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    std::uint64_t seed = 0;
    for (std::size_t i = 0; i < 4; ++i)
        seed = seed << 8 | data[i];
    model::Document document = model::fixtures::random_document(seed);
    const model::BlockList source = document.body;
    document.numbering.defs.push_back(model::bullet_list_instance(900));
    document.numbering.defs.push_back(model::numbered_list_instance(901));
    for (std::size_t at = 4; at + 3 <= std::min<std::size_t>(size, 4 + 3 * 64); at += 3) {
        std::vector<model::BlockList*> lists = block_lists(document);
        model::BlockList& list = *lists[data[at + 1] % lists.size()];
        if (data[at] < 200) {
            // A copy of a body block, ids repeated: settling gives fresh ones.
            const model::Block& block = source[data[at] % source.size()];
            list.insert(list.begin() +
                            static_cast<std::ptrdiff_t>(data[at + 2] % (list.size() + 1)),
                        block);
        } else if (!list.empty()) {
            auto* paragraph = std::get_if<model::Paragraph>(&list[data[at + 2] % list.size()]);
            if (paragraph)
                paragraph->props.numbering =
                    model::NumberingRef{.numId = data[at] % 2 == 0 ? 900u : 901u,
                                        .level = static_cast<std::uint8_t>(data[at + 2] % 9)};
        }
    }
    // Deeper documents are refused as they are read, so are never saved.
    for (const model::BlockList& story : model::stories(document))
        if (model::nesting_depth(story) > model::max_nesting_depth) return 0;
    model::finish_document(document);
    static const docx::DocxRemainder nothing_kept{};
    const docx::DocxRead saved = fuzz::saved_and_read(document, nothing_kept);
    fuzz::check_docx_round_trip(saved.document, saved.remainder);
    return 0;
}
