#pragma once

// The document the write benchmarks share: `paragraphs` paragraphs of one
// short sentence each, ids 1 to `paragraphs`.

#include <fennory/write/engine.hpp>

#include <cstdlib>
#include <string>

namespace fennory::bench {

inline write::DocState sentence_document(std::size_t paragraphs) {
    model::Document document = model::new_document();
    document.body.clear();
    for (std::size_t i = 1; i <= paragraphs; ++i) {
        model::Paragraph paragraph;
        paragraph.id = i;
        paragraph.inlines.push_back(model::Run{.props = {}, .text = "Paragraph " + std::to_string(i) +
                                                                     " holds a short sentence of the text.",
                                               .style = std::nullopt, .link = std::nullopt});
        document.body.push_back(std::move(paragraph));
    }
    document.nextBlockId = paragraphs + 1;
    auto state = write::load_doc_state(std::move(document));
    if (!state) std::abort();
    return std::move(*state);
}

} // namespace fennory::bench
