#include "sentence_document.hpp"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fennory/write/dispatch/handle_request.hpp>
#include <string>

namespace {

using namespace fennory;

// Arguments: the number of paragraphs, and 1 for a document with
// bookmarks and comments.
dispatch::EditSession session_of(const benchmark::State& bench) {
    dispatch::EditSession session;
    dispatch::replace_state(
        session,
        bench::sentence_document(static_cast<std::size_t>(bench.range(0)),
                                 bench.range(1) != 0 ? bench::Marks::marked : bench::Marks::none));
    return session;
}

std::string insert_request(std::size_t block) {
    return R"({"type":"apply","command":{"type":"insertText","block":)" + std::to_string(block) +
           R"(,"offset":10,"text":"x"}})";
}

std::string delete_request(std::size_t block) {
    return R"({"type":"apply","command":{"type":"deleteText","block":)" + std::to_string(block) +
           R"(,"from":10,"to":11}})";
}

// Times `timed` and puts its change back with the untimed `back`, so the
// paragraph keeps its length while the undo history fills to its limit.
void run_pair(benchmark::State& bench, dispatch::EditSession& session, const std::string& timed,
              const std::string& back) {
    if (!dispatch::handle_request(session, timed).starts_with(R"({"ok")")) std::abort();
    if (!dispatch::handle_request(session, back).starts_with(R"({"ok")")) std::abort();
    for (auto _ : bench) {
        std::string reply = dispatch::handle_request(session, timed);
        benchmark::DoNotOptimize(reply);
        bench.PauseTiming();
        if (!dispatch::handle_request(session, back).starts_with(R"({"ok")")) std::abort();
        bench.ResumeTiming();
    }
}

// The whole road of one keystroke: request text in, reply text out, through
// parsing, the grouped apply with its history and the patch written as
// JSON. Flat in the length of the document.
void BM_KeystrokeRequest(benchmark::State& bench) {
    dispatch::EditSession session = session_of(bench);
    const auto block = static_cast<std::size_t>(bench.range(0)) / 2;
    run_pair(bench, session, insert_request(block), delete_request(block));
}
BENCHMARK(BM_KeystrokeRequest)->ArgsProduct({{2000, 20000}, {0, 1}})->Unit(benchmark::kMicrosecond);

// Backspace: one character deleted in a paragraph holding a bookmark and a
// comment (in the marked document); flat in the length of the document.
void BM_BackspaceRequest(benchmark::State& bench) {
    dispatch::EditSession session = session_of(bench);
    const auto block = static_cast<std::size_t>(bench.range(0)) / 2;
    run_pair(bench, session, delete_request(block), insert_request(block));
}
BENCHMARK(BM_BackspaceRequest)->ArgsProduct({{2000, 20000}, {0, 1}})->Unit(benchmark::kMicrosecond);

} // namespace
