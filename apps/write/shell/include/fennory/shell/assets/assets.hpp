#pragma once

// The embedded page: every file of the page's build, compressed with brotli
// when the program is built and decompressed only when a web view asks for
// it. Lookup is exact and case-sensitive through a perfect hash built with
// the table. The page is served with a content-security policy that allows
// nothing from elsewhere: scripts only from our own origin or with one of
// the recorded hashes, and network requests only to our own origin and the
// page origins the user allowed (page_origins.hpp).
//
// Serving falls back to index.html only for page navigations: a request for
// a missing script, style sheet or template (anything under /assets/ or
// /templates/, or any path with an extension) is "not found", so a mistyped
// asset never turns into the HTML page.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::shell {

struct EmbeddedAsset {
    std::string_view path;                // "/index.html", "/assets/index-B5alecIR.js"
    std::span<const std::uint8_t> brotli; // one brotli stream
    std::string_view
        inline_script_hashes; // HTML pages: the hashes of their inline scripts, space-separated
};

struct AssetSet {
    std::span<const EmbeddedAsset> assets;
    // "'sha256-…'" of every script asset, in byte order.
    std::span<const std::string_view> script_hashes;
    // The perfect hash: slot of a path = hash(path, seed) % slots.size(); empty slots hold 0xFFFF.
    std::uint64_t seed = 0;
    std::span<const std::uint16_t> slots;
};

// The set built into the program (empty when the page was not built).
const AssetSet& embedded_assets();

// FNV-1a over the seed's bytes and then the path's.
std::uint64_t asset_hash(std::string_view path, std::uint64_t seed);

const EmbeddedAsset* find_asset(const AssetSet& set, std::string_view path);

// The decoded bytes, or none when the stream is damaged.
std::optional<std::vector<std::uint8_t>> decompress(std::span<const std::uint8_t> brotli);

struct AssetResponse {
    int status = 200;
    std::string content_type;
    std::vector<std::uint8_t> body;
    std::string content_security_policy; // HTML pages only
};

// Answers one request of the web view for the path part of its address;
// pages get the policy below with `connect_origins`.
AssetResponse serve_asset(const AssetSet& set, std::string_view path,
                          std::span<const std::string> connect_origins = {});

// The content type a file of the page is served with, by its extension.
std::string_view asset_content_type(std::string_view path);

// "default-src 'none'; script-src 'self' <hashes>; style-src 'self'
// 'unsafe-inline'; font-src 'self'; img-src 'self' data: blob:; frame-src
// 'self'; connect-src 'self' <origins>; base-uri 'none'; form-action
// 'none'": everything comes from our own scheme, pictures also from data:
// and blob: addresses, and the network reaches only the origins given
// (checked by check_page_origin).
std::string page_policy(const AssetSet& set, const EmbeddedAsset& page,
                        std::span<const std::string> connect_origins = {});

} // namespace fennory::shell
