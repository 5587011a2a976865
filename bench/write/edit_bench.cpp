#include "docx_documents.hpp"
#include "sentence_document.hpp"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fennory/write/engine.hpp>
#include <string>

namespace {

using namespace fennory;

write::DocState document_of(std::size_t paragraphs) {
    return bench::sentence_document(paragraphs);
}

// One keystroke: apply with its patch and inverse. The undo that keeps the
// paragraph from growing is not timed. The time should not depend on the
// length of the document.
void type_in_paragraph(benchmark::State& bench, write::DocState& state, std::uint64_t block) {
    const write::WriteCommand key = write::InsertText{.block = block, .offset = 10, .text = "x"};
    // The first step builds the block index.
    if (auto warm = write::apply_command(state, key);
        !warm || !write::apply_command(state, warm->inverse))
        std::abort();
    for (auto _ : bench) {
        auto applied = write::apply_command(state, key);
        benchmark::DoNotOptimize(applied);
        bench.PauseTiming();
        if (!applied || !write::apply_command(state, applied->inverse)) std::abort();
        bench.ResumeTiming();
    }
}

void BM_TypeInParagraph(benchmark::State& bench) {
    const auto paragraphs = static_cast<std::size_t>(bench.range(0));
    write::DocState state = document_of(paragraphs);
    type_in_paragraph(bench, state, paragraphs / 2);
}
BENCHMARK(BM_TypeInParagraph)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// Undo of one typed character: its inverse applied, in a paragraph holding
// a bookmark and a comment (in the marked document, argument 1). The key
// itself is not timed. Flat in the length of the document.
void undo_typed_character(benchmark::State& bench, write::DocState& state, std::uint64_t block) {
    const write::WriteCommand key = write::InsertText{.block = block, .offset = 10, .text = "x"};
    if (auto warm = write::apply_command(state, key);
        !warm || !write::apply_command(state, warm->inverse))
        std::abort();
    for (auto _ : bench) {
        bench.PauseTiming();
        auto typed = write::apply_command(state, key);
        if (!typed) std::abort();
        bench.ResumeTiming();
        auto undone = write::apply_command(state, typed->inverse);
        benchmark::DoNotOptimize(undone);
        if (!undone) std::abort();
    }
}

void BM_UndoTypedCharacter(benchmark::State& bench) {
    const auto paragraphs = static_cast<std::size_t>(bench.range(0));
    write::DocState state = bench::sentence_document(
        paragraphs, bench.range(1) != 0 ? bench::Marks::marked : bench::Marks::none);
    undo_typed_character(bench, state, paragraphs / 2);
}
BENCHMARK(BM_UndoTypedCharacter)
    ->ArgsProduct({{2000, 20000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// A compound of a hundred keystrokes in different paragraphs, applied and
// undone.
void BM_CompoundApplyAndUndo(benchmark::State& bench) {
    write::DocState state = document_of(20000);
    write::Compound compound;
    for (std::uint64_t i = 0; i < 100; ++i)
        compound.commands.push_back(
            write::InsertText{.block = 1 + i * 199, .offset = 5, .text = "typed"});
    const write::WriteCommand command = std::move(compound);
    for (auto _ : bench) {
        auto applied = write::apply_command(state, command);
        if (!applied) std::abort();
        auto undone = write::apply_command(state, applied->inverse);
        if (!undone) std::abort();
        benchmark::DoNotOptimize(undone);
    }
}
BENCHMARK(BM_CompoundApplyAndUndo)->Unit(benchmark::kMicrosecond);

// The same rows over real documents read through the real reader.
const bool docx_registered = [] {
    bench::register_docx("BM_TypeInParagraph",
                         [](benchmark::State& bench, const std::string& path) {
                             write::DocState state = bench::open_docx_file(path);
                             type_in_paragraph(bench, state, bench::middle_paragraph(state, 11));
                         });
    bench::register_docx("BM_UndoTypedCharacter",
                         [](benchmark::State& bench, const std::string& path) {
                             write::DocState state = bench::open_docx_file(path);
                             undo_typed_character(bench, state, bench::middle_paragraph(state, 11));
                         });
    return true;
}();

} // namespace
