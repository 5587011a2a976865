// A server's PROPFIND reply is outside input: whatever it holds, the entries
// made of it have normalised paths under the root, folders carry no size,
// and every entry survives the JSON round trip to the page.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fennory/app.hpp>
#include <fennory/text.hpp>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fennory::app;
    // As the commands read a reply body: as UTF-8, invalid bytes replaced.
    const std::string reply =
        fennory::text::utf8_lossy({reinterpret_cast<const char*>(data), size});
    const auto responses = parse_multistatus(reply);
    if (!responses) {
        if (!responses.error().message.starts_with("bad PROPFIND reply: ")) std::abort();
        return 0;
    }
    for (const std::optional<std::string>& self :
         {std::optional<std::string>(), std::optional<std::string>("/")}) {
        for (const ConnectorEntry& entry : entries_from_responses(*responses, "/dav", self)) {
            const auto normalised = normalize_path(entry.path);
            if (!normalised || *normalised != entry.path) std::abort();
            if (self && entry.path == *self) std::abort();
            if (entry.kind == ConnectorEntryKind::folder && entry.size) std::abort();
            const auto again =
                fennory::json::read_json<ConnectorEntry>(fennory::json::write_json(entry));
            if (!again || *again != entry) std::abort();
        }
    }
    return 0;
}
