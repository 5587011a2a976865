#include <fennory/write/dispatch/handle_request.hpp>

#include "sentence_document.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

using namespace fennory;

dispatch::EditSession session_of(std::size_t paragraphs) {
    dispatch::EditSession session;
    dispatch::replace_state(session, bench::sentence_document(paragraphs));
    return session;
}

// The whole road of one keystroke: request text in, reply text out, through
// parsing, the grouped apply with its history and the patch written as
// JSON. Each key is taken back by an untimed delete, so the paragraph keeps
// its length while the undo history fills to its limit. Flat in the length
// of the document.
void BM_KeystrokeRequest(benchmark::State& bench) {
    const auto paragraphs = static_cast<std::size_t>(bench.range(0));
    dispatch::EditSession session = session_of(paragraphs);
    const std::string key = R"({"type":"apply","command":{"type":"insertText","block":)" +
                            std::to_string(paragraphs / 2) + R"(,"offset":10,"text":"x"}})";
    const std::string back = R"({"type":"apply","command":{"type":"deleteText","block":)" +
                             std::to_string(paragraphs / 2) + R"(,"from":10,"to":11}})";
    if (!dispatch::handle_request(session, key).starts_with(R"({"ok")")) std::abort();
    for (auto _ : bench) {
        std::string reply = dispatch::handle_request(session, key);
        benchmark::DoNotOptimize(reply);
        bench.PauseTiming();
        if (!dispatch::handle_request(session, back).starts_with(R"({"ok")")) std::abort();
        bench.ResumeTiming();
    }
}
BENCHMARK(BM_KeystrokeRequest)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace
