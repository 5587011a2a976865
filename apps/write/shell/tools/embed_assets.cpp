// Builds the embedded page from the page's build output: one brotli stream
// per file, the SHA-256 hashes of the scripts for the content-security
// policy, and a perfect hash over the paths. Run by the build on every
// build; it rewrites its outputs only when the page changed, so an
// unchanged page costs no recompile.
//
//   fennory_embed_assets <dist folder> <out.cpp> <out.bin> [<templates folder>]
//
// The files of the templates folder, built apart from the page, are served
// under "/templates/".
//
// Without a built page (no index.html) it writes an empty set, so the
// native build never depends on the page's toolchain.

#include <algorithm>
#include <brotli/encode.h>
#include <cctype>
#include <cstdio>
#include <fennory/core.hpp>
#include <fennory/shell/assets/assets.hpp>
#include <filesystem>
#include <fstream>
#include <glib.h>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using fennory::shell::asset_hash;

namespace {

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> sha256(std::string_view bytes) {
    std::vector<std::uint8_t> digest(32);
    gsize length = digest.size();
    GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
    g_checksum_update(checksum, reinterpret_cast<const guchar*>(bytes.data()),
                      static_cast<gssize>(bytes.size()));
    g_checksum_get_digest(checksum, digest.data(), &length);
    g_checksum_free(checksum);
    return digest;
}

std::string hex(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    char buffer[3];
    for (std::uint8_t b : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02x", b);
        out += buffer;
    }
    return out;
}

std::string csp_hash(std::string_view script) {
    return "'sha256-" + fennory::core::base64_encode(sha256(script)) + "'";
}

std::string compress(const std::string& bytes) {
    std::string out(BrotliEncoderMaxCompressedSize(bytes.size()) + 64, '\0');
    std::size_t size = out.size();
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                               bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()),
                               &size, reinterpret_cast<std::uint8_t*>(out.data()))) {
        std::cerr << "embed_assets: brotli failed\n";
        std::exit(1);
    }
    out.resize(size);
    return out;
}

std::string cpp_string(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The bodies of the <script> elements without a src attribute. The build's
// HTML is plain generated markup, so a scan for the tags serves.
std::vector<std::string> inline_scripts(const std::string& html) {
    auto lower = [](std::string text) {
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    const std::string folded = lower(html);
    std::vector<std::string> scripts;
    std::size_t at = 0;
    while ((at = folded.find("<script", at)) != std::string::npos) {
        const std::size_t open_end = folded.find('>', at);
        const std::size_t close =
            open_end == std::string::npos ? open_end : folded.find("</script>", open_end);
        if (close == std::string::npos) break;
        const std::string tag = folded.substr(at, open_end - at);
        if (tag.find(" src=") == std::string::npos && close > open_end + 1)
            scripts.push_back(html.substr(open_end + 1, close - open_end - 1));
        at = close;
    }
    return scripts;
}

void write_if_changed(const fs::path& path, const std::string& content) {
    if (fs::exists(path) && read_file(path) == content) return;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::cerr << "usage: fennory_embed_assets <dist> <out.cpp> <out.bin> [<templates>]\n";
        return 2;
    }
    const fs::path dist = argv[1], out_cpp = argv[2], out_bin = argv[3];
    struct File {
        std::string path;
        std::string bytes;
    };
    std::vector<File> files;
    if (fs::exists(dist / "index.html")) {
        for (const auto& entry : fs::recursive_directory_iterator(dist)) {
            if (!entry.is_regular_file()) continue;
            files.push_back(
                {"/" + fs::relative(entry.path(), dist).generic_string(), read_file(entry.path())});
        }
        if (argc == 5 && fs::is_directory(argv[4])) {
            for (const auto& entry : fs::directory_iterator(argv[4]))
                if (entry.is_regular_file())
                    files.push_back({"/templates/" + entry.path().filename().string(),
                                     read_file(entry.path())});
        }
    }
    std::sort(files.begin(), files.end(),
              [](const File& a, const File& b) { return a.path < b.path; });
    // A path given twice (a page build that carries templates of its own)
    // would leave the perfect hash without a seed.
    files.erase(std::unique(files.begin(), files.end(),
                            [](const File& a, const File& b) { return a.path == b.path; }),
                files.end());

    std::string all;
    for (const File& f : files)
        all += f.path + '\n' + std::to_string(f.bytes.size()) + '\n' + f.bytes;
    const std::string stamp = "// page digest " + hex(sha256(all)) + "\n";
    if (fs::exists(out_cpp) && fs::exists(out_bin)) {
        std::ifstream in(out_cpp);
        std::string first;
        std::getline(in, first);
        if (first + "\n" == stamp) return 0;
    }

    std::vector<std::string> script_hashes;
    std::string blob;
    std::ostringstream table;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const File& f = files[i];
        const std::string packed = compress(f.bytes);
        std::string inline_hashes;
        if (f.path.ends_with(".js") || f.path.ends_with(".mjs"))
            script_hashes.push_back(csp_hash(f.bytes));
        if (f.path.ends_with(".html")) {
            for (const std::string& script : inline_scripts(f.bytes))
                inline_hashes += (inline_hashes.empty() ? "" : " ") + csp_hash(script);
        }
        table << "    {" << cpp_string(f.path) << ", {fennory_page_blob + " << blob.size() << ", "
              << packed.size() << "}, " << cpp_string(inline_hashes) << "},\n";
        blob += packed;
    }
    std::sort(script_hashes.begin(), script_hashes.end());

    // A seed under which no two paths share a slot.
    std::size_t slot_count = 64;
    while (slot_count < files.size() * files.size())
        slot_count *= 2;
    std::uint64_t seed = 0;
    std::vector<std::uint16_t> slots;
    for (;; ++seed) {
        slots.assign(slot_count, 0xFFFF);
        bool clash = false;
        for (std::size_t i = 0; i < files.size() && !clash; ++i) {
            std::uint16_t& slot = slots[asset_hash(files[i].path, seed) % slot_count];
            clash = slot != 0xFFFF;
            slot = static_cast<std::uint16_t>(i);
        }
        if (!clash) break;
    }

    std::ostringstream cpp;
    cpp << stamp << "// Generated by fennory_embed_assets from the page's build; do not edit.\n"
        << "#include \"fennory/shell/assets/assets.hpp\"\n\n";
    if (files.empty()) {
        cpp << "namespace fennory::shell {\nconst AssetSet& embedded_assets() {\n"
            << "    static const AssetSet set{};\n    return set;\n}\n}\n";
    } else {
        cpp << "asm(\".section .rodata\\n.balign 16\\n.global "
               "fennory_page_blob\\nfennory_page_blob:\\n"
            << ".incbin \\\"" << fs::absolute(out_bin).string() << "\\\"\\n.previous\");\n";
        cpp << "extern \"C\" const std::uint8_t fennory_page_blob[];\n\n"
            << "namespace fennory::shell {\nnamespace {\n"
            << "const EmbeddedAsset assets[] = {\n"
            << table.str() << "};\n"
            << "constexpr std::string_view script_hashes[] = {\n";
        for (const std::string& hash : script_hashes)
            cpp << "    " << cpp_string(hash) << ",\n";
        if (script_hashes.empty()) cpp << "    \"\",\n"; // never empty as an array; unused
        cpp << "};\nconstexpr std::uint16_t slots[] = {";
        for (std::size_t i = 0; i < slots.size(); ++i)
            cpp << (i % 16 ? " " : "\n    ") << slots[i] << ",";
        cpp << "\n};\n} // namespace\n\n"
            << "const AssetSet& embedded_assets() {\n"
            << "    static const AssetSet set{assets, std::span(script_hashes, "
            << script_hashes.size() << "), " << seed << "ULL, slots};\n"
            << "    return set;\n}\n} // namespace fennory::shell\n";
    }
    write_if_changed(out_bin, blob);
    write_if_changed(out_cpp, cpp.str());
    return 0;
}
