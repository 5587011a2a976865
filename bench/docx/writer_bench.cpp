// Opening and saving the generated document of 20,000 paragraphs: read_docx
// followed by write_docx, side by side with the same open-and-save through
// python-docx (Debian's python3-docx, run as a child process), whose time
// the C++ round is meant to halve. The C++ round also reports its peak
// resident memory, meant to stay under 150 MB.

#include "generated_docx.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fennory/docx.hpp>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using namespace fennory;
using bench::generated_docx;
using bench::reset_resident_peak;
using bench::resident_peak_since_reset;

void BM_OpenAndSaveGenerated(benchmark::State& state) {
    const auto& bytes = generated_docx();
    reset_resident_peak();
    std::size_t saved_size = 0;
    for (auto _ : state) {
        auto read = docx::read_docx(bytes);
        if (!read) {
            state.SkipWithError(read.error().text().c_str());
            break;
        }
        auto saved = docx::write_docx(read->document, read->remainder);
        if (!saved) {
            state.SkipWithError(saved.error().text().c_str());
            break;
        }
        saved_size = saved->size();
        benchmark::DoNotOptimize(saved);
    }
    // The input's bytes are part of this peak, as they are in a real open.
    state.counters["peak_rss_MB"] = static_cast<double>(resident_peak_since_reset()) / (1 << 20);
    state.counters["saved_MB"] = static_cast<double>(saved_size) / (1 << 20);
}
BENCHMARK(BM_OpenAndSaveGenerated)->Unit(benchmark::kMillisecond);

// The same round in python-docx: Document(path) then save(path). Timed
// around the child process, interpreter start-up included, which a user
// of that library pays too.
void BM_OpenAndSavePythonDocx(benchmark::State& state) {
    const char* python = "/usr/bin/python3";
    if (std::system((std::string(python) + " -c 'import docx' >/dev/null 2>&1").c_str()) != 0) {
        state.SkipWithError("python3-docx is not installed");
        return;
    }
    const auto dir = std::filesystem::temp_directory_path() /
                     ("fennory-bench-python-docx-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto input = dir / "generated.docx";
    {
        const auto& bytes = generated_docx();
        std::ofstream out(input, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    const std::string command =
        std::string(python) +
        " -c 'import docx, sys; docx.Document(sys.argv[1]).save(sys.argv[2])' '" + input.string() +
        "' '" + (dir / "saved.docx").string() + "'";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("python-docx failed");
            break;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_OpenAndSavePythonDocx)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
