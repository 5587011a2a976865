// Reading a large folder's PROPFIND reply into entries, as the page's
// remote folder browser asks for it.

#include <benchmark/benchmark.h>
#include <fennory/app.hpp>
#include <string>

namespace {

// The files share one size, date and etag, so just the number in the name differs. The %20 is an
// encoded space, which gives decoding some work: file 7 has the href
// /dav/Documents/Report%207.docx, the name "Report 7.docx".
std::string listing(int files) {
    std::string xml = R"(<?xml version="1.0" encoding="utf-8"?><D:multistatus xmlns:D="DAV:">)";
    for (int i = 0; i < files; ++i) {
        xml += "<D:response><D:href>/dav/Documents/Report%20" + std::to_string(i) +
               ".docx</D:href><D:propstat><D:prop><D:resourcetype/>"
               "<D:getcontentlength>48213</D:getcontentlength>"
               "<D:getlastmodified>Sat, 19 Dec 2026 05:08:35 GMT</D:getlastmodified>"
               "<D:getetag>\"bc55-662f59de75ef0\"</D:getetag></D:prop>"
               "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>";
    }
    return xml + "</D:multistatus>";
}

void BM_ListingToEntries(benchmark::State& state) {
    // Built before the loop, so the timing covers parsing and conversion but not the making of the
    // XML.
    const std::string reply = listing(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto responses = fennory::app::parse_multistatus(reply);
        // The folder given here has to match the href prefix written by listing.
        auto entries = fennory::app::entries_from_responses(*responses, "/dav/Documents", "/");
        benchmark::DoNotOptimize(entries);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_ListingToEntries)->Arg(100)->Arg(5000);

} // namespace
