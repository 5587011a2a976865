#include "docx_documents.hpp"
#include "list_document.hpp"
#include "sentence_document.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fennory/write/dispatch/handle_request.hpp>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

std::string split_request(std::uint64_t block, std::size_t offset, std::int64_t new_id) {
    return R"({"type":"apply","command":{"type":"splitParagraph","block":)" +
           std::to_string(block) + R"(,"offset":)" + std::to_string(offset) + R"(,"newId":)" +
           std::to_string(new_id) + "}}";
}

std::string join_request(std::uint64_t block) {
    return R"({"type":"apply","command":{"type":"joinWithPrevious","block":)" +
           std::to_string(block) + "}}";
}

std::string delete_blocks_request(std::uint64_t block) {
    return R"({"type":"apply","command":{"type":"deleteBlocks","ids":[)" + std::to_string(block) +
           "]}}";
}

// The length of the paragraph's text: its sentence, as sentence_document
// writes it, bookmarks and comment marks around it counting one each.
std::size_t paragraph_length(const dispatch::EditSession& session, std::uint64_t block) {
    for (const auto& item : session.state.document.body)
        if (const auto* paragraph = std::get_if<model::Paragraph>(&item);
            paragraph && paragraph->id == block)
            return model::paragraph_length(*paragraph);
    std::abort();
}

// Enter and Backspace at a paragraph's edge: up to 100,000 paragraphs, with
// and without marks.
void structural_rows(benchmark::internal::Benchmark* rows) {
    rows->ArgsProduct({{2000, 20000, 100000}, {0, 1}})->Unit(benchmark::kMicrosecond);
}

// Enter in the middle of a paragraph halfway down the document, as the page
// sends it (a temporary id for the new paragraph); the untimed Backspace at
// the new paragraph's start joins the two again. Flat in the length of the
// document.
void BM_EnterRequest(benchmark::State& bench) {
    dispatch::EditSession session = session_of(bench);
    const auto block = static_cast<std::uint64_t>(bench.range(0)) / 2;
    for (auto _ : bench) {
        const std::uint64_t made = session.state.document.nextBlockId;
        std::string reply = dispatch::handle_request(session, split_request(block, 10, -1));
        benchmark::DoNotOptimize(reply);
        bench.PauseTiming();
        if (!reply.starts_with(R"({"ok")") ||
            !dispatch::handle_request(session, join_request(made)).starts_with(R"({"ok")"))
            std::abort();
        bench.ResumeTiming();
    }
}
BENCHMARK(BM_EnterRequest)->Apply(structural_rows);

// Backspace at the start of a paragraph halfway down: it joins the one
// before it, and the untimed Enter splits them again where they met, the
// second half taking its id back.
void BM_JoinRequest(benchmark::State& bench) {
    dispatch::EditSession session = session_of(bench);
    const auto block = static_cast<std::uint64_t>(bench.range(0)) / 2;
    const std::size_t seam = paragraph_length(session, block);
    const std::string join = join_request(block + 1);
    const std::string split = split_request(block, seam, static_cast<std::int64_t>(block) + 1);
    run_pair(bench, session, join, split);
}
BENCHMARK(BM_JoinRequest)->Apply(structural_rows);

// Backspace on the empty paragraph that Enter at a paragraph's end made: the
// page deletes the block. The untimed Enter makes it again, with its id.
void BM_DeleteBlocksRequest(benchmark::State& bench) {
    dispatch::EditSession session = session_of(bench);
    const auto block = static_cast<std::uint64_t>(bench.range(0)) / 2;
    const auto empty = static_cast<std::int64_t>(session.state.document.nextBlockId) + 1000;
    const std::string split = split_request(block, paragraph_length(session, block), empty);
    if (!dispatch::handle_request(session, split).starts_with(R"({"ok")")) std::abort();
    run_pair(bench, session, delete_blocks_request(static_cast<std::uint64_t>(empty)), split);
}
BENCHMARK(BM_DeleteBlocksRequest)->Apply(structural_rows);

constexpr std::string_view undo_request = R"({"type":"undo"})";

// Times `timed` in a session and undoes it untimed, each round.
void run_undone(benchmark::State& bench, dispatch::EditSession& session, const std::string& timed) {
    for (auto _ : bench) {
        std::string reply = dispatch::handle_request(session, timed);
        benchmark::DoNotOptimize(reply);
        bench.PauseTiming();
        if (!reply.starts_with(R"({"ok")") ||
            !dispatch::handle_request(session, undo_request).starts_with(R"({"ok")"))
            std::abort();
        bench.ResumeTiming();
    }
}

// Enter at the end of a list item, as the page sends it: the new item
// numbers every item after it on. Arguments: the number of items, and the
// item (0 for the last).
// A session on one list of range(0) items, and the item range(1) names (0 for the last).
std::uint64_t open_list(benchmark::State& bench, dispatch::EditSession& session) {
    dispatch::replace_state(session,
                            bench::numbered_document(static_cast<std::size_t>(bench.range(0)), 1));
    return static_cast<std::uint64_t>(bench.range(1) != 0 ? bench.range(1) : bench.range(0));
}

void BM_ListEnterRequest(benchmark::State& bench) {
    dispatch::EditSession session;
    const auto item = open_list(bench, session);
    run_undone(bench, session, split_request(item, paragraph_length(session, item), -1));
}
BENCHMARK(BM_ListEnterRequest)
    ->Args({2000, 11})
    ->Args({20000, 11})
    ->Args({2000, 0})
    ->Args({100000, 0})
    ->Unit(benchmark::kMicrosecond);

// Backspace at the start of the item after that one: it joins the item
// before, and every item after it counts one less.
void BM_ListBackspaceRequest(benchmark::State& bench) {
    dispatch::EditSession session;
    const auto item = open_list(bench, session);
    run_undone(bench, session, join_request(item));
}
BENCHMARK(BM_ListBackspaceRequest)
    ->Args({2000, 12})
    ->Args({20000, 12})
    ->Args({100000, 0})
    ->Unit(benchmark::kMicrosecond);

// Enter at the end of the clause halfway down a contract of 20,000
// paragraphs whose every fiftieth is a numbered clause.
void BM_ClauseEnterRequest(benchmark::State& bench) {
    dispatch::EditSession session;
    dispatch::replace_state(session, bench::numbered_document(20000, 50));
    run_undone(bench, session, split_request(10000, paragraph_length(session, 10000), -1));
}
BENCHMARK(BM_ClauseEnterRequest)->Unit(benchmark::kMicrosecond);

// Enter at the end of a cell halfway down a table of 500 rows and four
// columns. The page sends the whole table again, the cell holding a new
// paragraph; the finer command is the split of the cell's paragraph.
struct TableCellEnter {
    dispatch::EditSession session;
    std::uint64_t paragraph = 0;
    std::string whole_table;
};

TableCellEnter table_cell_enter() {
    TableCellEnter enter;
    dispatch::replace_state(enter.session, bench::table_document(500, 4));
    const model::Block& table = enter.session.state.document.body[1];
    enter.paragraph =
        model::block_id(std::get<model::Table>(table).rows[250].cells[0].blocks.front());
    std::string blocks;
    json::write(blocks, table);
    const std::size_t text = blocks.find(R"("Row 250 column 0")");
    const std::size_t end = blocks.find("]}}", text) + 3;
    blocks.insert(end, R"(,{"kind":"paragraph","value":{"id":-1,"inlines":[]}})");
    enter.whole_table =
        R"({"type":"apply","command":{"type":"replaceBlocks","ids":[2],"blocks":[)" + blocks +
        "]}}";
    return enter;
}

void BM_TableCellEnterRequest(benchmark::State& bench) {
    TableCellEnter enter = table_cell_enter();
    run_undone(bench, enter.session,
               bench.range(0) != 0 ? enter.whole_table : split_request(enter.paragraph, 16, -1));
}
// 1: the whole table replaced; 0: the cell's paragraph split.
BENCHMARK(BM_TableCellEnterRequest)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Times one request by hand, for the rows whose rounds each set up a session
// afresh: with the benchmark's timers paused around the set-up instead, a
// keystroke after opening measured ten times what it takes.
void time_request(benchmark::State& bench, dispatch::EditSession& session,
                  const std::string& request) {
    const auto start = std::chrono::steady_clock::now();
    std::string reply = dispatch::handle_request(session, request);
    benchmark::DoNotOptimize(reply);
    bench.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!reply.starts_with(R"({"ok")")) std::abort();
}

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
        dispatch::EditSession session;
        dispatch::replace_state(session, write::DocState(source));
        time_request(bench, session, request);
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
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LaterKeystrokeRequest)
    ->Arg(2000)
    ->Arg(20000)
    ->Iterations(copied_rounds)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// A keystroke right after opening a file, with what came between: nothing
// (the first keystroke), an earlier keystroke in the same session, or one
// in a blank document of its own. Each round opens the file as the program
// does, which leaves the caches and the heap as reading it left them, as a
// session merely copied from an opened one does not.
//
// The blank keystroke runs the code of a keystroke without touching the
// opened document: the first keystroke's extra cost is then split between
// the code and tables every keystroke runs, which the open's own code
// pushed out of the caches, and what is the opened document's own.
enum class Between { nothing, keystroke, blank_keystroke };

void type_in_blank_document() {
    dispatch::EditSession blank;
    dispatch::replace_state(blank, write::new_doc_state());
    const auto block = std::get<model::Paragraph>(blank.state.document.body.front()).id;
    const std::string request = R"({"type":"apply","command":{"type":"insertText","block":)" +
                                std::to_string(block) + R"(,"offset":0,"text":"x"}})";
    if (!dispatch::handle_request(blank, request).starts_with(R"({"ok")")) std::abort();
}

void keystroke_after_open(benchmark::State& bench, const std::string& path, Between between) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    for (auto _ : bench) {
        dispatch::EditSession session;
        {
            auto opened = write::open_docx(bytes, path);
            if (!opened) std::abort();
            dispatch::replace_state(session, std::move(opened->state));
        }
        const std::string request = insert_request(bench::middle_paragraph(session.state, 11));
        if (between == Between::keystroke &&
            !dispatch::handle_request(session, request).starts_with(R"({"ok")"))
            std::abort();
        if (between == Between::blank_keystroke) type_in_blank_document();
        time_request(bench, session, request);
    }
}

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
            registered->Iterations(copied_rounds)->UseManualTime();
    // Each round reads the whole file again.
    constexpr benchmark::IterationCount opened_rounds = 50;
    for (const auto& [name, between] :
         {std::pair{"BM_FirstKeystrokeAfterOpen", Between::nothing},
          std::pair{"BM_LaterKeystrokeAfterOpen", Between::keystroke},
          std::pair{"BM_FirstKeystrokeAfterOpenAndBlankKeystroke", Between::blank_keystroke}})
        for (auto* registered : bench::register_docx(
                 name, [between](benchmark::State& bench, const std::string& path) {
                     keystroke_after_open(bench, path, between);
                 }))
            registered->Iterations(opened_rounds)->UseManualTime();
    return true;
}();

} // namespace
