#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fennory/docx/reader.hpp>
#include <fennory/model.hpp>

namespace {

// What every opened document must satisfy, whatever the file held: nesting
// within the model's bound, and numbers a recovery snapshot can write.
void check_drawing(const fennory::model::Drawing& drawing) {
    if (!std::isfinite(drawing.rotation)) std::abort();
    if (drawing.width < 0 || drawing.height < 0) std::abort();
}

} // namespace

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
    return 0;
}
