/*
 * Checks how the shell answers a page's requests from a set of compressed files, which policy it
 * sends with them, and which network origins the page may add to that policy. The serving tests
 * build a set by hand in SmallSet and pass it to serve_asset, which finds the file, unpacks it and
 * fills in status, type and policy. The origin tests go from checking one text, through cutting an
 * address down to its origin, to PageOrigins, which asks for consent and keeps the list in a
 * folder. The last test runs over the set linked into the program and recomputes its script
 * hashes, so it skips when that set is empty.
 */
#include "fixtures.hpp"

#include <algorithm>
#include <brotli/encode.h>
#include <fennory/core.hpp>
#include <fennory/shell/assets/assets.hpp>
#include <fennory/shell/assets/page_origins.hpp>
#include <glib.h>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace fennory::shell {
namespace {

std::string text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// Compresses in one call into a buffer of the library's upper bound plus some spare room. `size`
// goes in as the capacity and comes back as the length written, so the resize at the end cuts off
// the unused tail.
std::vector<std::uint8_t> brotli(std::string_view bytes) {
    std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(bytes.size()) + 16);
    std::size_t size = out.size();
    EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                                      reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                                      out.data()));
    out.resize(size);
    return out;
}

// A small set built the way the generator builds one.
struct SmallSet {
    // The order of steps matters: `packed` is filled first because each asset's `brotli` is a view
    // of the bytes kept there, and `set` comes last because it refers to the finished members. A
    // SmallSet has to outlive every use of its `set`.
    SmallSet() {
        for (const auto& [path, body] : files)
            packed.push_back(brotli(body));
        // Just the first file, /index.html, gets a script hash of its own; the policy tests rely
        // on it being there for "/" and absent for "/help".
        for (std::size_t i = 0; i < files.size(); ++i)
            assets.push_back({files[i].first, packed[i], i == 0 ? "'sha256-inline'" : ""});
        // Looks for a seed that puts all paths into different slots, so that a lookup needs to
        // look at one slot only. The table is emptied for each seed, because a failed try leaves
        // its entries behind. The loop has no upper bound and ends when a seed without a clash is
        // found.
        for (seed = 0;; ++seed) {
            slots.assign(64, 0xFFFF);
            bool clash = false;
            for (std::size_t i = 0; i < assets.size() && !clash; ++i) {
                // The hash is reduced to the table's size: with 64 slots a hash of 130 falls into
                // slot 2. A slot that no longer holds 0xFFFF is already taken by an earlier asset,
                // which is the clash.
                auto& slot = slots[asset_hash(assets[i].path, seed) % slots.size()];
                clash = slot != 0xFFFF;
                slot = static_cast<std::uint16_t>(i);
            }
            if (!clash) break;
        }
        set = {.assets = assets, .script_hashes = hashes, .seed = seed, .slots = slots};
    }
    // The order is used by the tests: index 0 is the page with the inline hash, and index 1 is the
    // script whose stream a later test damages.
    std::vector<std::pair<std::string, std::string>> files = {
        {"/index.html", "<html>page</html>"},
        {"/assets/app.js", "console.log(1)"},
        {"/assets/site.css", "body{}"},
        {"/templates/letter.dotx", "PK\x03\x04"},
        {"/help/index.html", "<html>help</html>"},
    };
    std::vector<std::vector<std::uint8_t>> packed;
    std::vector<EmbeddedAsset> assets;
    std::vector<std::string_view> hashes = {"'sha256-a'", "'sha256-b'"};
    // For each slot an index into `assets`, or 0xFFFF for an empty one. It is valid only together
    // with the `seed` it was filled with.
    std::vector<std::uint16_t> slots;
    std::uint64_t seed = 0;
    AssetSet set;
};

TEST(AssetServing, ExactLookupThenPageFallbacksOnlyForNavigations) {
    const SmallSet small;
    struct Case {
        const char* request;
        int status;
        const char* body;
        const char* type;
    };
    // The query and fragment are dropped before the lookup, so "/index.html?x=1#top" finds
    // "/index.html". "/help" and "/help/" both reach the folder's own index page, and
    // "/documents/recent", which names no file, gets the start page. The missing names with an
    // extension are a 404 instead, so a script that is not there does not come back as HTML. Case
    // counts: "/ASSETS/app.js" is not found.
    const Case cases[] = {
        {"/", 200, "<html>page</html>", "text/html"},
        {"/index.html?x=1#top", 200, "<html>page</html>", "text/html"},
        {"/assets/app.js", 200, "console.log(1)", "text/javascript"},
        {"/assets/site.css", 200, "body{}", "text/css"},
        {"/help/", 200, "<html>help</html>", "text/html"},
        {"/help", 200, "<html>help</html>", "text/html"},
        {"/documents/recent", 200, "<html>page</html>", "text/html"},
        {"/assets/missing.js", 404, "asset not found: /assets/missing.js",
         "text/plain; charset=utf-8"},
        {"/templates/memo.dotx", 404, "asset not found: /templates/memo.dotx",
         "text/plain; charset=utf-8"},
        {"/favicon.ico", 404, "asset not found: /favicon.ico", "text/plain; charset=utf-8"},
        {"/ASSETS/app.js", 404, "asset not found: /ASSETS/app.js", "text/plain; charset=utf-8"},
    };
    for (const Case& c : cases) {
        const AssetResponse response = serve_asset(small.set, c.request);
        EXPECT_EQ(response.status, c.status) << c.request;
        EXPECT_EQ(text(response.body), c.body) << c.request;
        EXPECT_EQ(response.content_type, c.type) << c.request;
    }
}

TEST(AssetServing, PagesCarryTheScriptPolicyAndOtherFilesNone) {
    const SmallSet small;
    // Nothing from elsewhere; pictures also data: and blob:, the network
    // our own scheme and the origins given.
    EXPECT_EQ(serve_asset(small.set, "/").content_security_policy,
              "default-src 'none'; script-src 'self' 'sha256-a' 'sha256-b' 'sha256-inline'; "
              "style-src 'self' 'unsafe-inline'; font-src 'self'; img-src 'self' data: blob:; "
              "frame-src 'self'; connect-src 'self'; base-uri 'none'; form-action 'none'");
    EXPECT_EQ(serve_asset(small.set, "/assets/app.js").content_security_policy, "");
    // Added origins go into connect-src alone, after 'self' and in the order given; the other
    // directives stay the same.
    const std::string origins[] = {"https://api.example.com", "http://127.0.0.1:11434"};
    // "/help" serves another page than "/", so the inline hash of /index.html must not appear
    // here; the two hashes shared by the set still do.
    EXPECT_EQ(serve_asset(small.set, "/help", origins).content_security_policy,
              "default-src 'none'; script-src 'self' 'sha256-a' 'sha256-b'; "
              "style-src 'self' 'unsafe-inline'; font-src 'self'; img-src 'self' data: blob:; "
              "frame-src 'self'; connect-src 'self' https://api.example.com "
              "http://127.0.0.1:11434; base-uri 'none'; form-action 'none'");
}

TEST(PageOrigins, OnlyAnHttpsHostAndPortOrThisComputerOverHttp) {
    struct Case {
        const char* text;
        const char* result; // the origin kept, or the message's reason
    };
    // Scheme and host are put in lower case, while a port is kept as written, even 443, which
    // https would use anyway. "127.example.com" starts like a loopback address but is a host name,
    // so plain http is refused for it. The port rows sit on both sides of the range 1 to 65535 and
    // include an empty port. Other schemes get the shorter message that does not mention path or
    // wildcard.
    const Case cases[] = {
        {"https://api.example.com", "https://api.example.com"},
        {"HTTPS://API.Example.com:8443", "https://api.example.com:8443"},
        {"https://[2001:db8::1]:443", "https://[2001:db8::1]:443"},
        {"http://localhost:11434", "http://localhost:11434"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"http://[::1]", "http://[::1]"},
        {"http://api.example.com", "plain http:// is allowed only for this computer"},
        {"http://127.example.com", "plain http:// is allowed only for this computer"},
        {"https://api.example.com/v1", "expected https://host or https://host:port, without "
                                       "path or wildcard"},
        {"https://api.example.com/", "expected https://host or https://host:port, without path "
                                     "or wildcard"},
        {"https://*.example.com", "expected https://host or https://host:port, without path or "
                                  "wildcard"},
        {"https://user@example.com", "expected https://host or https://host:port, without path "
                                     "or wildcard"},
        // Anything that would end the directive or add a source to it.
        {"https://a.com; script-src *", "expected https://host or https://host:port, without "
                                        "path or wildcard"},
        {"https://a.com *", "expected https://host or https://host:port, without path or "
                            "wildcard"},
        {"https://a.com:0", "the port must be a number from 1 to 65535"},
        {"https://a.com:65536", "the port must be a number from 1 to 65535"},
        {"https://a.com:", "the port must be a number from 1 to 65535"},
        {"https://-a.com", "expected https://host or https://host:port, without path or "
                           "wildcard"},
        {"https://", "expected https://host or https://host:port, without path or wildcard"},
        {"wss://a.com", "expected https://host or https://host:port"},
        {"data:", "expected https://host or https://host:port"},
        {"'self'", "expected https://host or https://host:port"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The result holds either the normalised origin or an error. The error repeats the text as
        // it was given, not in lower case, and ends with the reason from the table.
        const auto checked = check_page_origin(c.text);
        if (checked)
            EXPECT_EQ(*checked, c.result);
        else
            EXPECT_EQ(checked.error(), "invalid origin " + std::string(c.text) + ": " + c.result);
    }
}

TEST(PageOrigins, AnAddressGivesItsCheckedOrigin) {
    struct Case {
        const char* address;
        std::optional<std::string> origin;
    };
    const Case cases[] = {
        {"https://Relay.Example/v1/report?x=1", "https://relay.example"},
        {"https://relay.example:8443#top", "https://relay.example:8443"},
        {"http://127.0.0.1:9000/report", "http://127.0.0.1:9000"},
        {"http://relay.example/report", std::nullopt},
        {"relay.example/report", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(origin_of_address(c.address), c.origin) << c.address;
}

TEST(PageOrigins, SetWholeNewOnesOnlyWithTheUsersYesAndKeptForTheNextRun) {
    // One folder shared by several PageOrigins objects; constructing a new one on it stands for
    // the next run of the program.
    const fixtures::Folder folder;
    std::vector<std::vector<std::string>> asked;
    bool yes = true;
    // Records each question and answers with the current value of `yes`, which is captured by
    // reference, so the test can change the user's mind between calls.
    const PageOrigins::Consent consent = [&](const std::vector<std::string>& added) {
        asked.push_back(added);
        return yes;
    };
    using List = std::vector<std::string>;
    {
        PageOrigins origins(folder.path());
        EXPECT_TRUE(origins.list().empty());
        ASSERT_TRUE(origins.set({"https://api.example.com"}, consent));
        // The same list again, or a shorter one, asks nothing.
        ASSERT_TRUE(origins.set({"HTTPS://api.example.com"}, consent));
        // Two calls but one question: the second list differs only in the case of its scheme and
        // is the same origin once normalised.
        EXPECT_EQ(asked, (std::vector<List>{{"https://api.example.com"}}));
        // Another provider replaces the first one; only the new origin is asked about.
        ASSERT_TRUE(origins.set({"http://localhost:11434"}, consent));
        EXPECT_EQ(asked.back(), List{"http://localhost:11434"});
        ASSERT_TRUE(origins.set({"https://other.example.org"}, consent));
        EXPECT_EQ(asked.back(), List{"https://other.example.org"});
        // More origins than the page ever asks for get no question.
        const auto storm =
            origins.set({"https://other.example.org", "https://evil.example.net"}, consent);
        ASSERT_FALSE(storm);
        EXPECT_EQ(storm.error(), "the page asks for 2 origins; it may have at most 1");
        // The three questions are the ones for api.example.com, localhost and other.example.org;
        // the list of two was turned down before the user was asked.
        EXPECT_EQ(asked.size(), 3u);
        // Without the user's yes nothing changes; neither with the origin refused.
        yes = false;
        const auto declined = origins.set({"https://evil.example.net"}, consent);
        ASSERT_FALSE(declined);
        EXPECT_EQ(declined.error(), "connections to https://evil.example.net were not allowed");
        const auto refused = origins.set({"https://x.org/path"}, consent);
        ASSERT_FALSE(refused);
        EXPECT_TRUE(refused.error().starts_with("invalid origin https://x.org/path: "));
        // A change while the user is being asked about another is refused at once.
        std::expected<void, std::string> meanwhile;
        // The second change runs on a thread of its own and is joined inside the question, so it
        // has to finish while the first is still undecided. If set() waited for its turn instead
        // of refusing, the join would never return.
        const PageOrigins::Consent waiting = [&](const std::vector<std::string>&) {
            std::thread([&] { meanwhile = origins.set({}, consent); }).join();
            return false;
        };
        EXPECT_FALSE(origins.set({"https://b.example.org"}, waiting));
        ASSERT_FALSE(meanwhile);
        EXPECT_EQ(meanwhile.error(), "another change of the page's connections is waiting");
        // Neither the declined, the refused nor the overlapping change may leave a trace, so the
        // last list the user agreed to still stands.
        EXPECT_EQ(origins.list(), List{"https://other.example.org"});
    }
    // A fresh object has nothing in memory, so this list can only come from the folder.
    EXPECT_EQ(PageOrigins(folder.path()).list(), List{"https://other.example.org"});
    // The assistant off: an empty list, kept too.
    {
        PageOrigins origins(folder.path());
        ASSERT_TRUE(origins.set({}, consent));
    }
    EXPECT_TRUE(PageOrigins(folder.path()).list().empty());
    // A stored entry that no longer passes the check is left out of the policy.
    folder.file("page-origins.json", R"(["https://ok.example.com","https://x.com; script-src *"])");
    EXPECT_EQ(PageOrigins(folder.path()).list(), List{"https://ok.example.com"});
    // Without a per-user folder nothing can be kept, and nothing is let in.
    yes = true;
    // Consent is given here, so the failure comes from the empty path and not from the user's
    // answer.
    PageOrigins nowhere{std::filesystem::path()};
    EXPECT_FALSE(nowhere.set({"https://api.example.com"}, consent));
    EXPECT_TRUE(nowhere.list().empty());
}

TEST(AssetServing, ADamagedStreamIsAServerError) {
    SmallSet small;
    const std::uint8_t junk[] = {0xFF, 0x00, 0x13};
    // Index 1 is /assets/app.js. The set refers to the elements of `assets`, so changing the
    // vector's element changes what serve_asset reads.
    small.assets[1].brotli = junk;
    EXPECT_EQ(serve_asset(small.set, "/assets/app.js").status, 500);
    // Zero bytes are not a complete Brotli stream, so the result is no value rather than an empty
    // body.
    EXPECT_EQ(decompress(std::span<const std::uint8_t>{}), std::nullopt);
}

// The set built into this program from the page's build.
TEST(EmbeddedPage, EveryScriptHasItsHashAndEveryPathIsFound) {
    const AssetSet& set = embedded_assets();
    if (set.assets.empty()) GTEST_SKIP() << "the page was not built before the native build";
    ASSERT_NE(find_asset(set, "/index.html"), nullptr);
    std::vector<std::string> computed;
    for (const EmbeddedAsset& asset : set.assets) {
        // Compares addresses, not contents: the lookup must lead back to this very element, which
        // shows that the seed and the slot table fit the paths.
        EXPECT_EQ(find_asset(set, asset.path), &asset) << asset.path;
        auto body = decompress(asset.brotli);
        ASSERT_TRUE(body) << asset.path;
        // The set's script hashes cover the .js files alone; other files are checked for lookup
        // and unpacking only.
        if (!asset.path.ends_with(".js")) continue;
        std::vector<std::uint8_t> digest(32);
        // In and out: the room in `digest` on the way in, the bytes written on the way out. A
        // SHA-256 digest fills all 32.
        gsize length = digest.size();
        GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
        g_checksum_update(checksum, body->data(), static_cast<gssize>(body->size()));
        g_checksum_get_digest(checksum, digest.data(), &length);
        g_checksum_free(checksum);
        computed.push_back("'sha256-" + core::base64_encode(digest) + "'");
    }
    // The set keeps its hashes sorted, and the comparison goes pair by pair, so the computed ones
    // need the same order. The form of std::equal with both ends also fails when one list is
    // longer.
    std::sort(computed.begin(), computed.end());
    EXPECT_TRUE(std::equal(computed.begin(), computed.end(), set.script_hashes.begin(),
                           set.script_hashes.end()));
    EXPECT_TRUE(std::is_sorted(set.script_hashes.begin(), set.script_hashes.end()));
    for (std::string_view hash : set.script_hashes) {
        // The opening quote and "sha256-" take 8 characters, 32 bytes in base64 take 44, and the
        // closing quote 1, which makes 53.
        EXPECT_EQ(hash.size(), 53u) << hash;
        EXPECT_TRUE(hash.starts_with("'sha256-") && hash.ends_with("'")) << hash;
    }
    const AssetResponse page = serve_asset(set, "/");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(text(page.body).find("<div id=\"root\"></div>"), std::string::npos);
    EXPECT_TRUE(
        page.content_security_policy.starts_with("default-src 'none'; script-src 'self' 'sha256-"));
    EXPECT_EQ(find_asset(set, "/Index.html"), nullptr);
}

} // namespace
} // namespace fennory::shell
