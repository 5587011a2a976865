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
void BM_TypeInParagraph(benchmark::State& bench) {
    const auto paragraphs = static_cast<std::size_t>(bench.range(0));
    write::DocState state = document_of(paragraphs);
    const write::WriteCommand key =
        write::InsertText{.block = paragraphs / 2, .offset = 10, .text = "x"};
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
BENCHMARK(BM_TypeInParagraph)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// Undo of one typed character: its inverse applied, in a paragraph holding
// a bookmark and a comment (in the marked document, argument 1). The key
// itself is not timed. Flat in the length of the document.
void BM_UndoTypedCharacter(benchmark::State& bench) {
    const auto paragraphs = static_cast<std::size_t>(bench.range(0));
    write::DocState state = bench::sentence_document(
        paragraphs, bench.range(1) != 0 ? bench::Marks::marked : bench::Marks::none);
    const write::WriteCommand key =
        write::InsertText{.block = paragraphs / 2, .offset = 10, .text = "x"};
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

} // namespace
