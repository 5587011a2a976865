/*
 * Answers page requests from a set of brotli-compressed assets held in memory. serve_asset()
 * normalises the request to a path, looks it up through a seeded hash table, unpacks the body and
 * adds a content type, plus a Content-Security-Policy when the asset is HTML. A path that names no
 * file falls back to an HTML page, while a missing file gets a 404. No state is kept between
 * calls, so each request unpacks its asset again.
 */
#include "fennory/shell/assets/assets.hpp"

#include <algorithm>
#include <brotli/decode.h>

namespace fennory::shell {

// 64-bit FNV-1a over the seed's eight bytes, lowest first, and then the path. Whatever fills
// AssetSet::slots must use this same function and byte order, or lookups miss.
std::uint64_t asset_hash(std::string_view path, std::uint64_t seed) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (int i = 0; i < 8; ++i) {
        h ^= (seed >> (8 * i)) & 0xFF;
        h *= 0x100000001b3ULL;
    }
    // The unsigned type matters: a signed char of 0x80 or above would sign-extend and change the
    // high bits of the hash.
    for (unsigned char c : path) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

// Looks at one slot only, without probing, so the set's seed must give every path a slot of its
// own. A slot value past the end of the assets means an empty slot.
const EmbeddedAsset* find_asset(const AssetSet& set, std::string_view path) {
    if (set.slots.empty()) return nullptr;
    const std::uint16_t index = set.slots[asset_hash(path, set.seed) % set.slots.size()];
    if (index >= set.assets.size()) return nullptr;
    const EmbeddedAsset& asset = set.assets[index];
    // An unknown path also hashes to some slot, so only this comparison tells a hit from a miss.
    return asset.path == path ? &asset : nullptr;
}

std::optional<std::vector<std::uint8_t>> decompress(std::span<const std::uint8_t> brotli) {
    BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (!state) return std::nullopt;
    std::vector<std::uint8_t> out;
    std::size_t available_in = brotli.size();
    const std::uint8_t* next_in = brotli.data();
    BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
    while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
        const std::size_t used = out.size();
        // The unpacked size is not known beforehand, so the buffer grows by four times the input,
        // at least 4096 bytes: 500 bytes of input add 4096 a round, 2000 add 8000.
        out.resize(used + std::max<std::size_t>(brotli.size() * 4, 4096));
        std::size_t available_out = out.size() - used;
        std::uint8_t* next_out = out.data() + used;
        result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out,
                                               &next_out, nullptr);
        // Drops the unwritten tail, so that the next round continues right after the last decoded
        // byte.
        out.resize(out.size() - available_out);
    }
    BrotliDecoderDestroyInstance(state);
    // Truncated input leaves the loop asking for more input and is refused here, as are bytes left
    // over after the end of the stream.
    if (result != BROTLI_DECODER_RESULT_SUCCESS || available_in != 0) return std::nullopt;
    return out;
}

namespace {

std::string_view extension(std::string_view path) {
    // Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole path is the name.
    const std::string_view name = path.substr(path.rfind('/') + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? std::string_view{} : name.substr(dot + 1);
}

} // namespace

std::string_view asset_content_type(std::string_view path) {
    const std::string_view ext = extension(path);
    if (ext == "html") return "text/html";
    if (ext == "js" || ext == "mjs") return "text/javascript";
    if (ext == "css") return "text/css";
    if (ext == "json") return "application/json";
    if (ext == "svg") return "image/svg+xml";
    if (ext == "png") return "image/png";
    if (ext == "woff2") return "font/woff2";
    if (ext == "dotx")
        return "application/vnd.openxmlformats-officedocument.wordprocessingml.template";
    if (ext == "docx")
        return "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
    return "application/octet-stream";
}

namespace {

// Requests for files (not page navigations) never fall back to the page.
bool names_a_file(std::string_view path) {
    return path.starts_with("/assets/") || path.starts_with("/templates/") ||
           !extension(path).empty();
}

AssetResponse not_found(std::string_view path) {
    const std::string text = "asset not found: " + std::string(path);
    return {.status = 404,
            .content_type = "text/plain; charset=utf-8",
            .body = {text.begin(), text.end()},
            .content_security_policy = {}};
}

} // namespace

std::string page_policy(const AssetSet& set, const EmbeddedAsset& page,
                        std::span<const std::string> connect_origins) {
    // Nothing is allowed unless named: stylesheets, fonts, media, workers and
    // frames from elsewhere are refused along with scripts.
    std::string policy = "default-src 'none'; script-src 'self'";
    // Hashes are inserted verbatim, so they must already be in the policy's quoted source form.
    for (std::string_view hash : set.script_hashes)
        (policy += ' ') += hash;
    if (!page.inline_script_hashes.empty()) (policy += ' ') += page.inline_script_hashes;
    // The editor writes style attributes and the print preview's markup
    // carries its own style element; neither reaches the network.
    policy += "; style-src 'self' 'unsafe-inline'; font-src 'self'; img-src 'self' data: blob:; "
              "frame-src 'self'; connect-src 'self'";
    // The origins extend connect-src, which must therefore stay the last directive written before
    // this loop.
    for (const std::string& origin : connect_origins)
        (policy += ' ') += origin;
    return policy + "; base-uri 'none'; form-action 'none'";
}

AssetResponse serve_asset(const AssetSet& set, std::string_view request,
                          std::span<const std::string> connect_origins) {
    // "/?x=1" becomes "/" here and then "/index.html".
    std::string path(request.substr(0, request.find_first_of("?#")));
    if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
    if (path.back() == '/') path += "index.html";
    const EmbeddedAsset* asset = find_asset(set, path);
    if (!asset && !names_a_file(path)) {
        // "/help" tries "/help.html", then "/help/index.html", then "/index.html".
        for (const std::string& candidate :
             {path + ".html", path + "/index.html", std::string("/index.html")}) {
            if ((asset = find_asset(set, candidate))) break;
        }
    }
    if (!asset) return not_found(path);
    auto body = decompress(asset->brotli);
    if (!body)
        return {.status = 500,
                .content_type = "text/plain; charset=utf-8",
                .body = {},
                .content_security_policy = {}};
    AssetResponse response{.status = 200,
                           .content_type = std::string(asset_content_type(asset->path)),
                           .body = std::move(*body),
                           .content_security_policy = {}};
    // Tests the path of the asset found, not the request: "/help" has no extension, yet the page
    // served for it needs the policy.
    if (extension(asset->path) == "html")
        response.content_security_policy = page_policy(set, *asset, connect_origins);
    return response;
}

} // namespace fennory::shell
