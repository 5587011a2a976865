#pragma once

// Real documents for the write benchmarks: FENNORY_BENCH_DOCX names .docx
// files separated by ':', each read through the real reader. Unset, the
// benchmarks over real documents are not registered.

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdlib>
#include <fennory/write/documents.hpp>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::bench {

inline std::vector<std::string> docx_paths() {
    std::vector<std::string> paths;
    const char* list = std::getenv("FENNORY_BENCH_DOCX");
    if (!list) return paths;
    std::string_view rest = list;
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        if (colon != 0) paths.emplace_back(rest.substr(0, colon));
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return paths;
}

inline write::DocState open_docx_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    auto opened = write::open_docx(bytes, path);
    if (!in || !opened) std::abort();
    return std::move(opened->state);
}

// The top-level paragraph nearest the middle of the body whose first run
// holds at least `length` characters: the place the benchmarks type in.
inline std::uint64_t middle_paragraph(const write::DocState& state, std::size_t length) {
    const auto& body = state.document.body;
    for (std::size_t i = body.size() / 2; i < body.size(); ++i) {
        const auto* paragraph = std::get_if<model::Paragraph>(&body[i]);
        if (!paragraph || paragraph->inlines.empty()) continue;
        const auto* run = std::get_if<model::Run>(&paragraph->inlines.front());
        if (run && run->text.size() >= length) return paragraph->id;
    }
    std::abort();
}

// Registers `run` once per named file as "<name>/docx:<file stem>" and
// returns the registrations for further settings.
inline std::vector<benchmark::internal::Benchmark*>
register_docx(const char* name, std::function<void(benchmark::State&, const std::string&)> run,
              benchmark::TimeUnit unit = benchmark::kMicrosecond) {
    std::vector<benchmark::internal::Benchmark*> registered;
    for (const std::string& path : docx_paths()) {
        const std::string label =
            std::string(name) + "/docx:" + std::filesystem::path(path).stem().string();
        registered.push_back(
            benchmark::RegisterBenchmark(label.c_str(), [run, path](benchmark::State& s) {
                run(s, path);
            })->Unit(unit));
    }
    return registered;
}

} // namespace fennory::bench
