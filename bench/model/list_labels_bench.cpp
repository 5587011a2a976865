// Labelling the lists of a long document: the pass must stay linear in the
// number of paragraphs, each distinct style resolved once.

#include "fennory/model/numbering/list_labels.hpp"
#include "fennory/model/numbering/list_presets.hpp"
#include "fennory/model/styles/style_catalogue.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace fennory::model;

// A paragraph without numbering of its own can still be in a list through its style, which is how
// the headings below get their numbers.
Paragraph paragraph(std::uint64_t id, std::optional<std::string> style,
                    std::optional<NumberingRef> numbering) {
    Paragraph result;
    result.id = id;
    result.props.style = std::move(style);
    result.props.numbering = numbering;
    Run run;
    run.text = "Some words of a list item";
    result.inlines.push_back(run);
    return result;
}

NumberingRef list_ref(std::uint32_t num_id, std::uint8_t level) {
    NumberingRef ref;
    ref.numId = num_id;
    ref.level = level;
    return ref;
}

// Bullets, numbers and an outline list, headings numbered through their
// style, body text between; every tenth block is a small table.
Document long_document(std::size_t paragraphs) {
    Document document;
    document.styles = builtin_style_sheet();
    // Both headings belong to list 3, at levels 0 and 1, so the second counts beneath the first.
    // The edit relies on the built-in sheet having both styles, and on list 3 being defined below.
    find_style(document.styles, "Heading1")->paragraph.numbering = list_ref(3, 0);
    find_style(document.styles, "Heading2")->paragraph.numbering = list_ref(3, 1);
    document.numbering.defs = {bullet_list_instance(1), numbered_list_instance(2)};
    NumberingDef outline;
    outline.id = 3;
    outline.levels = *preset_outline_levels(ListPreset::headingDecimal);
    document.numbering.defs.push_back(outline);

    std::uint64_t id = 1;
    // Each turn adds exactly one block to the body, so i also counts the blocks. A table counts as
    // one and holds one paragraph, so the paragraphs to be labelled number the same as the blocks.
    for (std::size_t i = 0; document.body.size() < paragraphs; ++i) {
        // The level goes round in threes while the kind of block goes round in tens, so list items
        // change depth: i = 2 is at level 2, i = 12 at level 0 and i = 22 at level 1.
        const auto level = static_cast<std::uint8_t>(i % 3);
        switch (i % 10) {
        case 0:
            document.body.push_back(paragraph(id++, "Heading1", std::nullopt));
            break;
        case 1:
        case 6:
            document.body.push_back(paragraph(id++, "Heading2", std::nullopt));
            break;
        case 2:
        case 3:
            document.body.push_back(paragraph(id++, "ListParagraph", list_ref(1, level)));
            break;
        case 4:
        case 5:
            document.body.push_back(paragraph(id++, "ListParagraph", list_ref(2, level)));
            break;
        case 9: {
            // The item in the cell uses list 2, the same as the numbered items of the body, so the
            // pass has to look into tables to meet all items of that list. The table takes four
            // ids.
            Table table;
            table.id = id++;
            TableRow row;
            row.id = id++;
            TableCell cell;
            cell.id = id++;
            cell.blocks.push_back(paragraph(id++, std::nullopt, list_ref(2, 0)));
            row.cells.push_back(std::move(cell));
            table.rows.push_back(std::move(row));
            document.body.push_back(std::move(table));
            break;
        }
        // Reached for 7 and 8: plain paragraphs with neither style nor list.
        default:
            document.body.push_back(paragraph(id++, std::nullopt, std::nullopt));
        }
    }
    return document;
}

void BM_ComputeListLabels(benchmark::State& state) {
    const Document document = long_document(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto labels = compute_list_labels(document);
        benchmark::DoNotOptimize(labels.data());
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Runs at 1,250 and 20,000 blocks and at the powers of 4 between them, 4,096 and 16,384, and fits
// the times to a straight line.
BENCHMARK(BM_ComputeListLabels)->RangeMultiplier(4)->Range(1250, 20000)->Complexity(benchmark::oN);

void BM_FormatListNumber(benchmark::State& state) {
    std::uint32_t n = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(format_list_number(NumberFormat::upperRoman, n));
        // Goes through 1 to 4000 and back: 3999 gives 4000, and 4000 gives 1. It does not reach 0,
        // and the numerals vary in length.
        n = n % 4000 + 1;
    }
}
BENCHMARK(BM_FormatListNumber);

} // namespace
