#include "docx_documents.hpp"
#include "sentence_document.hpp"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fennory/write/dispatch/handle_request.hpp>
#include <fennory/write/engine.hpp>
#include <fennory/write/find.hpp>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace fennory;

// Writing a buffer larger than the last-level cache leaves a fresh copy of
// the document as cold as one opened a while ago; otherwise a small copy
// would start every round in the cache and a large one would not.
void evict_caches(std::vector<unsigned char>& sweep) {
    for (std::size_t i = 0; i < sweep.size(); i += 64)
        sweep[i] += 1;
    benchmark::ClobberMemory();
}

write::DocState document_of(std::size_t paragraphs) {
    return bench::sentence_document(paragraphs);
}

// A wildcard pattern with a word anchor, a set and a lazy star over every
// paragraph. The time per paragraph (items) should not depend on the
// length of the document.
void BM_FindWildcards(benchmark::State& bench) {
    const auto paragraphs = static_cast<std::size_t>(bench.range(0));
    const write::DocState state = document_of(paragraphs);
    const write::FindQuery query{.text = "<[st]h*e>", .wildcards = true};
    std::vector<unsigned char> sweep(std::size_t{96} << 20);
    for (auto _ : bench) {
        bench.PauseTiming();
        evict_caches(sweep);
        bench.ResumeTiming();
        auto found = write::find_matches(state.document, query);
        if (!found || found->size() != paragraphs) std::abort();
        benchmark::DoNotOptimize(found);
    }
    bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations() * paragraphs));
}
BENCHMARK(BM_FindWildcards)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Replacing a word that every paragraph holds, with the patch and the
// inverse; the copy of the document each round starts from is not timed.
void BM_ReplaceAllFrequentWord(benchmark::State& bench) {
    const auto paragraphs = static_cast<std::size_t>(bench.range(0));
    const write::DocState original = document_of(paragraphs);
    const write::WriteCommand replace =
        write::FindReplace{.find = "the", .replace = "a", .all = true};
    std::vector<unsigned char> sweep(std::size_t{96} << 20);
    for (auto _ : bench) {
        bench.PauseTiming();
        write::DocState state = original;
        evict_caches(sweep);
        bench.ResumeTiming();
        auto applied = write::apply_command(state, replace);
        if (!applied) std::abort();
        benchmark::DoNotOptimize(applied);
        // The patch is sent and freed; the inverse stays in the history.
        applied->patch = {};
        bench.PauseTiming();
        applied->inverse = {};
        state = {};
        bench.ResumeTiming();
    }
    bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations() * paragraphs));
}
BENCHMARK(BM_ReplaceAllFrequentWord)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// A common word found, replaced everywhere and the replacement undone, each
// through the request road with its reply written: the rows find_vs_re.py
// sets beside Python's re over the same text. FENNORY_BENCH_WORD names the
// word (letters only), "the" when unset. The copy each round starts from is
// not timed.
std::string bench_word() {
    const char* word = std::getenv("FENNORY_BENCH_WORD");
    return word && *word ? word : "the";
}

const std::string find_request = R"({"type":"find","query":{"text":")" + bench_word() + R"("}})";
const std::string replace_request =
    R"({"type":"apply","command":{"type":"findReplace","find":")" + bench_word() +
    R"(","replace":"a","matchCase":false,"wholeWord":false,"all":true,"wildcards":false}})";
constexpr std::string_view undo_request = R"({"type":"undo"})";

enum class Step { find, replace, undo };

// Pages the process faulted in so far: a round that reuses the heap it
// freed faults none, one whose memory went back to the kernel faults its
// fresh pages again.
double minor_faults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt);
}

void expect_ok(const std::string& reply) {
    if (reply.starts_with(R"({"ok")")) return;
    std::fprintf(stderr, "%.300s\n", reply.c_str());
    std::abort();
}

// `kept`: one session for every round, as a running program keeps its
// document; each round's change is undone (or made) untimed, so the next
// round meets the same text. Otherwise each round has a fresh copy, whose
// teardown can hand the heap back to the kernel, so that the next round
// faults its memory in again.
void frequent_word(benchmark::State& bench, const write::DocState& original, Step step,
                   bool kept = false) {
    const auto found =
        write::find_matches(original.document, write::FindQuery{.text = bench_word()});
    if (!found) std::abort();
    double hits = 0;
    for (const write::ParagraphMatches& paragraph : *found)
        hits += static_cast<double>(paragraph.ranges.size());
    bench.counters["hits"] = hits;
    std::vector<unsigned char> sweep(std::size_t{96} << 20);
    double faults = 0;
    dispatch::EditSession session;
    if (kept) dispatch::replace_state(session, write::DocState(original));
    for (auto _ : bench) {
        bench.PauseTiming();
        if (!kept) dispatch::replace_state(session, write::DocState(original));
        if (step == Step::undo) expect_ok(dispatch::handle_request(session, replace_request));
        evict_caches(sweep);
        const double faults_before = minor_faults();
        bench.ResumeTiming();
        std::string reply =
            dispatch::handle_request(session, step == Step::find      ? find_request
                                              : step == Step::replace ? replace_request
                                                                      : undo_request);
        benchmark::DoNotOptimize(reply);
        bench.PauseTiming();
        faults += minor_faults() - faults_before;
        expect_ok(reply);
        if (!kept)
            session = {};
        else if (step == Step::replace)
            expect_ok(dispatch::handle_request(session, undo_request));
        bench.ResumeTiming();
    }
    bench.counters["faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
}

void BM_FindAllRequest(benchmark::State& bench) {
    frequent_word(bench, document_of(static_cast<std::size_t>(bench.range(0))), Step::find);
}
BENCHMARK(BM_FindAllRequest)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_ReplaceAllRequest(benchmark::State& bench) {
    frequent_word(bench, document_of(static_cast<std::size_t>(bench.range(0))), Step::replace);
}
BENCHMARK(BM_ReplaceAllRequest)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_UndoReplaceAllRequest(benchmark::State& bench) {
    frequent_word(bench, document_of(static_cast<std::size_t>(bench.range(0))), Step::undo);
}
BENCHMARK(BM_UndoReplaceAllRequest)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_ReplaceAllInSession(benchmark::State& bench) {
    frequent_word(bench, document_of(static_cast<std::size_t>(bench.range(0))), Step::replace,
                  true);
}
BENCHMARK(BM_ReplaceAllInSession)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_UndoReplaceAllInSession(benchmark::State& bench) {
    frequent_word(bench, document_of(static_cast<std::size_t>(bench.range(0))), Step::undo, true);
}
BENCHMARK(BM_UndoReplaceAllInSession)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The same rows over real documents read through the real reader.
const bool docx_registered = [] {
    struct Row {
        const char* name;
        Step step;
        bool kept;
    };
    for (const Row row : {Row{"BM_FindAllRequest", Step::find, false},
                          Row{"BM_ReplaceAllRequest", Step::replace, false},
                          Row{"BM_UndoReplaceAllRequest", Step::undo, false},
                          Row{"BM_ReplaceAllInSession", Step::replace, true},
                          Row{"BM_UndoReplaceAllInSession", Step::undo, true}})
        bench::register_docx(
            row.name,
            [row](benchmark::State& bench, const std::string& path) {
                frequent_word(bench, bench::open_docx_file(path), row.step, row.kept);
            },
            benchmark::kMillisecond);
    return true;
}();

// FENNORY_BENCH_REPLIES=<file>: instead of timing, writes the replies to
// finding and replacing the word (as it is, whole words only, matching
// case), each replacement undone, redone and undone again, over the
// documents of FENNORY_BENCH_DOCX or, unset, the generated ones, so that
// two builds can be shown to send the page the same bytes.
const bool replies_written = [] {
    const char* target = std::getenv("FENNORY_BENCH_REPLIES");
    if (!target) return false;
    std::ofstream out(target, std::ios::binary);
    const auto write_replies = [&](write::DocState state) {
        dispatch::EditSession session;
        dispatch::replace_state(session, std::move(state));
        const std::string word = bench_word();
        const auto send = [&](const std::string& request) {
            out << dispatch::handle_request(session, request) << '\n';
        };
        for (const char* options :
             {R"("matchCase":false,"wholeWord":false)", R"("matchCase":false,"wholeWord":true)",
              R"("matchCase":true,"wholeWord":false)"}) {
            send(R"({"type":"find","query":{"text":")" + word + R"(",)" + options + "}}");
            send(R"({"type":"apply","command":{"type":"findReplace","find":")" + word +
                 R"(","replace":"a",)" + options + R"(,"all":true,"wildcards":false}})");
            for (const std::string_view step : {"undo", "redo", "undo"})
                send(R"({"type":")" + std::string(step) + R"("})");
        }
    };
    const std::vector<std::string> paths = bench::docx_paths();
    for (const std::string& path : paths)
        write_replies(bench::open_docx_file(path));
    if (paths.empty())
        for (const std::size_t paragraphs : {2000, 20000})
            write_replies(document_of(paragraphs));
    std::exit(out ? 0 : 1);
}();

} // namespace
