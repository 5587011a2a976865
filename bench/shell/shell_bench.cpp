// The shell's own costs, on the headless host: start-up until the first
// window's page has loaded, one "dispatch" round trip through the router,
// and serving the page's files from the embedded set.

#include <benchmark/benchmark.h>
#include <fennory/shell/assets/assets.hpp>
#include <fennory/shell/host/headless.hpp>
#include <filesystem>

namespace {

using namespace fennory::shell;

// Answers at once, so the router's own cost is what is measured.
class EchoCore final : public EditingCore {
    std::unique_ptr<EditingSession> new_session() override {
        return std::make_unique<EditingSession>();
    }
    std::string handle_request(std::string_view, EditingSession&) override {
        return R"({"ok":{"type":"documentState","revision":0,"dirty":false}})";
    }
};

HeadlessPage quiet_page() {
    HeadlessPage page;
    page.take_launch_documents = false;
    return page;
}

ShellOptions options() {
    return {.args = {"fennory-write"},
            .working_directory = std::filesystem::temp_directory_path(),
            .data_directory = std::filesystem::temp_directory_path() / "fennory-bench-data",
            .core = std::make_unique<EchoCore>()};
}

void BM_StartUpToFirstPageLoad(benchmark::State& state) {
    for (auto _ : state) {
        HeadlessHost host(quiet_page());
        Shell shell(host, options());
        host.attach(shell);
        (void)host.create_window(Shell::window_spec("main"));
        shell.ready();
        host.drain(std::chrono::milliseconds(0)); // runs the page load
        benchmark::DoNotOptimize(host.windows());
    }
}
BENCHMARK(BM_StartUpToFirstPageLoad);

void BM_DispatchRoundTrip(benchmark::State& state) {
    HeadlessHost host(quiet_page());
    Shell shell(host, options());
    host.attach(shell);
    (void)host.create_window(Shell::window_spec("main"));
    shell.ready();
    host.drain(std::chrono::milliseconds(0));
    const std::string args =
        R"({"request":"{\"type\":\"apply\",\"command\":{\"kind\":\"insertText\",\"text\":\"a\"}}"})";
    for (auto _ : state)
        benchmark::DoNotOptimize(host.call("main", "dispatch", args));
}
BENCHMARK(BM_DispatchRoundTrip);

void BM_ServeEmbeddedPage(benchmark::State& state) {
    const AssetSet& set = embedded_assets();
    if (set.assets.empty()) {
        state.SkipWithError("the page was not built before the native build");
        return;
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const EmbeddedAsset& asset : set.assets)
            bytes += serve_asset(set, asset.path).body.size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
}
BENCHMARK(BM_ServeEmbeddedPage)->Unit(benchmark::kMillisecond);

} // namespace
