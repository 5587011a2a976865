#include "docx_documents.hpp"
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

std::string insert_request(std::uint64_t block) {
    return R"({"type":"apply","command":{"type":"insertText","block":)" + std::to_string(block) +
           R"(,"offset":10,"text":"x"}})";
}

std::string delete_request(std::uint64_t block) {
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

// One keystroke in a session just installed from a copy of `source`, the
// copy not timed: the first keystroke after opening when `source` was
// never edited, a later keystroke met as coldly when it was (its caches
// built by an earlier keystroke and its undo). The two should be close.
enum class Typed : bool { never, before };

void keystroke_after_copy(benchmark::State& bench, write::DocState source, std::uint64_t block,
                          Typed typed) {
    const std::string request = insert_request(block);
    if (typed == Typed::before) {
        dispatch::EditSession session;
        dispatch::replace_state(session, std::move(source));
        if (!dispatch::handle_request(session, request).starts_with(R"({"ok")") ||
            !dispatch::handle_request(session, delete_request(block)).starts_with(R"({"ok")"))
            std::abort();
        source = std::move(session.state);
    }
    for (auto _ : bench) {
        bench.PauseTiming();
        dispatch::EditSession session;
        dispatch::replace_state(session, write::DocState(source));
        bench.ResumeTiming();
        std::string reply = dispatch::handle_request(session, request);
        benchmark::DoNotOptimize(reply);
        bench.PauseTiming();
        if (!reply.starts_with(R"({"ok")")) std::abort();
        session = {};
        bench.ResumeTiming();
    }
}

void BM_FirstKeystrokeRequest(benchmark::State& bench) {
    const auto paragraphs = static_cast<std::size_t>(bench.range(0));
    keystroke_after_copy(bench, bench::sentence_document(paragraphs, bench::Marks::marked),
                         paragraphs / 2, Typed::never);
}

void BM_LaterKeystrokeRequest(benchmark::State& bench) {
    const auto paragraphs = static_cast<std::size_t>(bench.range(0));
    keystroke_after_copy(bench, bench::sentence_document(paragraphs, bench::Marks::marked),
                         paragraphs / 2, Typed::before);
}

// Each round copies a whole document untimed: a fixed count keeps the run
// short when the keystroke itself is quick.
constexpr benchmark::IterationCount copied_rounds = 200;
BENCHMARK(BM_FirstKeystrokeRequest)
    ->Arg(2000)
    ->Arg(20000)
    ->Iterations(copied_rounds)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LaterKeystrokeRequest)
    ->Arg(2000)
    ->Arg(20000)
    ->Iterations(copied_rounds)
    ->Unit(benchmark::kMicrosecond);

// The reply that shows the whole document, as the page asks for it after
// opening: the document with its list labels, written as JSON.
void BM_GetDocumentRequest(benchmark::State& bench) {
    dispatch::EditSession session = session_of(bench);
    for (auto _ : bench) {
        std::string reply = dispatch::handle_request(session, R"({"type":"getDocument"})");
        benchmark::DoNotOptimize(reply);
    }
}
BENCHMARK(BM_GetDocumentRequest)->ArgsProduct({{2000, 20000}, {0}})->Unit(benchmark::kMillisecond);

// The same rows over real documents read through the real reader.
const bool docx_registered = [] {
    bench::register_docx("BM_KeystrokeRequest",
                         [](benchmark::State& bench, const std::string& path) {
                             dispatch::EditSession session;
                             dispatch::replace_state(session, bench::open_docx_file(path));
                             const std::uint64_t block = bench::middle_paragraph(session.state, 11);
                             run_pair(bench, session, insert_request(block), delete_request(block));
                         });
    bench::register_docx("BM_BackspaceRequest",
                         [](benchmark::State& bench, const std::string& path) {
                             dispatch::EditSession session;
                             dispatch::replace_state(session, bench::open_docx_file(path));
                             const std::uint64_t block = bench::middle_paragraph(session.state, 11);
                             run_pair(bench, session, delete_request(block), insert_request(block));
                         });
    for (const auto& [name, typed] : {std::pair{"BM_FirstKeystrokeRequest", Typed::never},
                                      std::pair{"BM_LaterKeystrokeRequest", Typed::before}})
        for (auto* registered :
             bench::register_docx(name, [typed](benchmark::State& bench, const std::string& path) {
                 write::DocState opened = bench::open_docx_file(path);
                 const std::uint64_t block = bench::middle_paragraph(opened, 11);
                 keystroke_after_copy(bench, std::move(opened), block, typed);
             }))
            registered->Iterations(copied_rounds);
    return true;
}();

} // namespace
