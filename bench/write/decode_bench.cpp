// Decoding editing commands from request JSON: the text parsed into a value
// tree and the command read from it, as one request does.

#include <benchmark/benchmark.h>
#include <fennory/json.hpp>
#include <fennory/write/write_command.hpp>
#include <string>

namespace {

void decode(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        auto buffered = fennory::json::parse_buffered(text);
        auto command = fennory::write::decode_write_command(buffered->root());
        if (!command) state.SkipWithError(command.error().text().c_str());
        benchmark::DoNotOptimize(command);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void DecodeInsertText(benchmark::State& state) {
    decode(state, R"({"type":"insertText","block":1204,"offset":37,"text":"e"})");
}
BENCHMARK(DecodeInsertText)->Unit(benchmark::kMicrosecond);

void DecodeInsertThousandBlocks(benchmark::State& state) {
    std::string text = R"({"type":"insertBlocks","after":12,"blocks":[)";
    for (int i = 1; i <= 1000; ++i) {
        if (i > 1) text += ",";
        text += R"({"kind":"paragraph","value":{"id":-)" + std::to_string(i) + R"(,"inlines":[]}})";
    }
    text += "]}";
    decode(state, text);
}
BENCHMARK(DecodeInsertThousandBlocks)->Unit(benchmark::kMicrosecond);

} // namespace
