/*
 * Checks how command-line arguments and file URLs become document paths, and how a window's queued
 * files are handed to its page. The queue tests put paths into a window's entry, call
 * take_launch_documents through the headless host, and compare the JSON reply with what the call
 * leaves behind: the queue, the pending or current path, and the recent list. With "dispatch" set,
 * the same call also opens the file in the core, so later "dispatch" calls show which document the
 * session holds. FakeCore stands behind these tests except the damaged file one, which needs the
 * desktop core's own refusal.
 */
#include "fixtures.hpp"
#include "gtk/editing_core.hpp"

#include <chrono>
#include <thread>

namespace fennory::shell {
namespace {

TEST(FileUrls, LocalFileUrlsBecomePaths) {
    struct Case {
        const char* text;
        std::optional<std::string> path;
    };
    // Only an empty host or "localhost" counts as local. Escapes are decoded ("%20" becomes a
    // space), while a plus sign stays a plus. One bad escape refuses the whole URL, whether it is
    // cut short ("%2.", a bare "%") or decodes to a byte that is not UTF-8 ("%ff").
    const Case cases[] = {
        {"file:///home/u/My%20Letter.docx", "/home/u/My Letter.docx"},
        {"file://localhost/home/u/a.docx", "/home/u/a.docx"},
        {"FILE:///a.docx", "/a.docx"},
        {"File:///a.docx", std::nullopt},
        {"file://server/a.docx", std::nullopt},
        {"file:///a%2.docx", std::nullopt},
        {"file:///a%", std::nullopt},
        {"file:///a%ff.docx", std::nullopt},
        {"file:///caf%C3%A9+x.docx", "/café+x.docx"},
        {"file://", std::nullopt},
        {"file://localhost", std::nullopt},
        {"/plain/path.docx", std::nullopt},
    };
    for (const Case& c : cases) {
        auto path = file_url_to_path(c.text);
        EXPECT_EQ(path ? std::optional(path->string()) : std::nullopt, c.path) << c.text;
    }
}

TEST(LaunchArguments, OnlyExistingRegularFilesAndNoOptions) {
    fixtures::Folder folder;
    const auto doc = folder.file("a.docx");
    folder.file("notes.txt");
    std::filesystem::create_directories(folder.path() / "dir.docx");
    struct Case {
        std::string argument;
        std::optional<std::filesystem::path> path;
    };
    const Case cases[] = {
        {"", std::nullopt},
        {"-x", std::nullopt},
        {"--smoke", std::nullopt},
        {"a.docx", folder.path() / "a.docx"},
        {"notes.txt", folder.path() / "notes.txt"},
        {"dir.docx", std::nullopt},
        {"missing.docx", std::nullopt},
        {"file://" + doc.string(), doc},
        {"file://elsewhere" + doc.string(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(launch_arg_filter(folder.path(), c.argument), c.path) << c.argument;
}

// The whole argument has to match, so another case, a single hyphen or an added value does not
// count, and repeating the switch does no harm.
TEST(SmokeSwitch, ExactlyDoubleHyphenSmokeAnywhereAfterTheProgram) {
    EXPECT_TRUE(has_smoke_switch({"p", "a.docx", "--smoke"}));
    EXPECT_TRUE(has_smoke_switch({"p", "--smoke", "--smoke"}));
    EXPECT_FALSE(has_smoke_switch({"p", "--Smoke"}));
    EXPECT_FALSE(has_smoke_switch({"p", "-smoke"}));
    EXPECT_FALSE(has_smoke_switch({"p", "--smoke=1"}));
}

TEST(TakeLaunchDocuments, OpensTheFirstDocumentAndNamesTheRest) {
    fixtures::Harness h;
    const auto a = h.folder.file("A.docx", "AAA");
    const auto b = h.folder.file("B.txt");
    const auto c = h.folder.file("C.dotx");
    // The harness creates only "main". The entry for "doc-5" is made by hand, so the calls below
    // are what empties its queue.
    auto entry = h.shell->docs().get_or_insert_entry("doc-5");
    entry->enqueue({a, b, c});
    const Answer taken = h.call("take_launch_documents", R"({"open":true})", "doc-5");
    ASSERT_TRUE(taken.ok) << taken.json;
    // "QUFB" is the base64 form of "AAA". The first supported file is read, the later supported
    // one is only named in notOpened, and "opened" stays null because no dispatch was asked for.
    EXPECT_EQ(
        taken.json,
        R"({"file":{"path":")" + a.string() +
            R"(","name":"A.docx","bytesBase64":"QUFB"},"notOpened":["C.dotx"],"unsupported":["B.txt"],"opened":null})");
    // Without a dispatch the path is only pending, as the page has yet to open the document. Both
    // supported files become recent ones with the first at the top; B.txt is left out.
    EXPECT_EQ(entry->path_state().pending, a);
    EXPECT_EQ(h.recent(), (std::vector<std::string>{a.string(), c.string()}));

    // With "open" false the supported files are dropped without being named in notOpened, but
    // unsupported ones are still reported and the queue is still emptied.
    entry->enqueue({a, b, c});
    EXPECT_EQ(h.call("take_launch_documents", R"({"open":false})", "doc-5").json,
              R"({"file":null,"notOpened":[],"unsupported":["B.txt"],"opened":null})");
    EXPECT_TRUE(entry->queue_is_empty());

    // The file exists when queued and is gone when taken, so reading it fails. The error is a JSON
    // string, hence the leading quote, and the queue is empty afterwards, so the next take does
    // not run into the same file again.
    const auto gone = h.folder.file("gone.docx");
    entry->enqueue({gone});
    std::filesystem::remove(gone);
    const Answer failed = h.call("take_launch_documents", R"({"open":true})", "doc-5");
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.json.starts_with(R"("i/o error: )")) << failed.json;
    EXPECT_TRUE(entry->queue_is_empty());
}

TEST(TakeLaunchDocuments, OpensTheTakenFileInTheCoreWhenAskedAndAnswersTheOpensReply) {
    // A dispatch answers with a JSON string that itself contains the core's JSON. Decoding it once
    // gives text that can be compared with the take's "opened" field.
    const auto text_of = [](const std::string& json) {
        return *json::read_json<std::string>(json);
    };
    {
        fixtures::Harness h;
        const auto a = h.folder.file("A.docx", "AAA");
        const auto b = h.folder.file("B.txt");
        auto entry = h.shell->docs().get_or_insert_entry("doc-5");
        // The edit leaves the session dirty at revision 1. The clean revision 0 expected below can
        // then only come from an open that replaced this session's document.
        ASSERT_TRUE(
            h.call("dispatch", fixtures::string_arg("request", R"({"type":"apply"})"), "doc-5").ok);
        entry->enqueue({a, b});
        const Answer taken =
            h.call("take_launch_documents", R"({"open":true,"dispatch":true})", "doc-5");
        ASSERT_TRUE(taken.ok) << taken.json;
        auto result = json::read_json<LaunchResult>(taken.json);
        ASSERT_TRUE(result && result->file && result->opened) << taken.json;
        EXPECT_EQ(result->file->bytesBase64, "QUFB");
        EXPECT_EQ(result->unsupported, std::vector<std::string>{"B.txt"});
        // The window's own session now holds the document, bound to its file.
        EXPECT_EQ(*result->opened, R"({"ok":{"type":"documentState","revision":0,"dirty":false}})");
        EXPECT_EQ(entry->current_path(), a);
        // FakeCore does not know the type "x", so it changes nothing and answers the present
        // state, which makes the request a plain probe of the session.
        EXPECT_EQ(
            text_of(h.call("dispatch", fixtures::string_arg("request", R"({"type":"x"})"), "doc-5")
                        .json),
            *result->opened);

        // Nothing to open: nothing is dispatched.
        entry->enqueue({b});
        EXPECT_EQ(h.call("take_launch_documents", R"({"open":true,"dispatch":true})", "doc-5").json,
                  R"({"file":null,"notOpened":[],"unsupported":["B.txt"],"opened":null})");
        // The switch has to be a JSON boolean; the number 1 fails the call.
        EXPECT_FALSE(h.call("take_launch_documents", R"({"open":true,"dispatch":1})", "doc-5").ok);
    }
    // An open the core refuses is the take's reply to read, not its failure;
    // the file stays unbound, not even pending, as after the page's own open.
    fixtures::Harness h({"fennory-write"}, HeadlessPage{},
                        std::make_unique<fixtures::FakeCore>(fixtures::FakeCore::Mode::failing));
    const auto a = h.folder.file("A.docx", "AAA");
    auto entry = h.shell->docs().get_or_insert_entry("doc-5");
    entry->enqueue({a});
    const Answer taken =
        h.call("take_launch_documents", R"({"open":true,"dispatch":true})", "doc-5");
    ASSERT_TRUE(taken.ok) << taken.json;
    auto result = json::read_json<LaunchResult>(taken.json);
    ASSERT_TRUE(result && result->opened) << taken.json;
    EXPECT_EQ(*result->opened, R"({"err":{"code":"invalid_command","message":"no"}})");
    EXPECT_EQ(entry->current_path(), std::nullopt);
    EXPECT_EQ(entry->path_state().pending, std::nullopt);
}

TEST(TakeLaunchDocuments, ADamagedStartFileLeavesTheOneWindowItWasGiven) {
    fixtures::Folder files;
    // The content starts with the zip signature but is no archive, so the name is accepted as a
    // document and the failure comes only when the core opens it. It is passed as a program
    // argument to take the route of a real start.
    const auto damaged = files.file("damaged.docx", "PK\x03\x04 cut short");
    fixtures::Harness h({"fennory-write", damaged.string()}, HeadlessPage{},
                        desktop_editing_core());
    h.settle();
    EXPECT_EQ(h.host.windows(), std::vector<std::string>{"main"});
    const auto entry = h.shell->docs().find_entry("main");
    EXPECT_EQ(entry->current_or_pending_path(), std::nullopt);
    EXPECT_EQ(h.host.title("main"), "Fennory Write");
}

TEST(TakeLaunchDocuments, AnOpenTooSlowForTheTakeAnswersThePagesOwnOpenOfTheFile) {
    auto core = std::make_unique<fixtures::FakeCore>(fixtures::FakeCore::Mode::slow_open);
    // The reference is taken before the core is moved into the harness. Moving the unique_ptr
    // leaves the object where it is, so the counter can be read for as long as the harness lives.
    const auto& opens = core->opens;
    fixtures::Harness h({"fennory-write"}, HeadlessPage{}, std::move(core));
    const auto a = h.folder.file("A.docx", "AAA");
    // This is the request a page would send for A.docx after the take: the same name, and the same
    // bytes in base64.
    const auto open_a = fixtures::string_arg(
        "request", R"({"type":"openDocx","bytesBase64":"QUFB","name":"A.docx"})");
    auto entry = h.shell->docs().get_or_insert_entry("doc-5");
    entry->enqueue({a});
    const Answer taken =
        h.call("take_launch_documents", R"({"open":true,"dispatch":true})", "doc-5");
    ASSERT_TRUE(taken.ok) << taken.json;
    EXPECT_TRUE(taken.json.ends_with(R"(,"opened":null})")) << taken.json;
    // The page's open of the file is the one under way: the file is read once.
    const Answer opened = h.call("dispatch", open_a, "doc-5");
    EXPECT_EQ(opened.json,
              R"("{\"ok\":{\"type\":\"documentState\",\"revision\":0,\"dirty\":false}}")");
    EXPECT_EQ(opens.load(), 1);
    EXPECT_EQ(entry->current_path(), a);
    // Only once: the same request again is a new open.
    EXPECT_TRUE(h.call("dispatch", open_a, "doc-5").ok);
    // The open begun by the take is handed over once. The counter goes from 1 to 2 because the
    // repeated request reaches the core.
    EXPECT_EQ(opens.load(), 2);

    // Another request first waits for the open and then runs on the document it made.
    entry->enqueue({a});
    ASSERT_TRUE(h.call("take_launch_documents", R"({"open":true,"dispatch":true})", "doc-5").ok);
    const Answer applied =
        h.call("dispatch", fixtures::string_arg("request", R"({"type":"apply"})"), "doc-5");
    // The open resets the session to revision 0 and the edit then makes it 1. The edit also uses
    // up the open under way, so the open_a sent after it is a new one and the counter goes from 3
    // to 4.
    EXPECT_EQ(applied.json,
              R"("{\"ok\":{\"type\":\"documentState\",\"revision\":1,\"dirty\":true}}")");
    EXPECT_EQ(opens.load(), 3);
    EXPECT_TRUE(h.call("dispatch", open_a, "doc-5").ok);
    EXPECT_EQ(opens.load(), 4);
}

TEST(TakeLaunchDocuments, TheStartFileIsReadAndRememberedWhileThePageStarts) {
    fixtures::Folder files;
    const auto a = files.file("A.docx", "AAA");
    // A page that asks for nothing until told to.
    fixtures::Harness h(
        {"fennory-write", a.string()},
        HeadlessPage{.take_launch_documents = false, .close_when_asked = true, .script_error = {}});
    // The page has not asked yet: the first file is among the recent ones already.
    for (int i = 0; i < 500 && h.recent().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait above gives up after about five seconds, so a start file that is never remembered
    // fails here instead of hanging the test.
    EXPECT_EQ(h.recent(), (std::vector<std::string>{a.string()}));
    // What the page is given is what was read then.
    files.file("A.docx", "ZZZ");
    const Answer taken = h.call("take_launch_documents", R"({"open":true})");
    ASSERT_TRUE(taken.ok) << taken.json;
    // "QUFB" is still the old "AAA"; a fresh read of "ZZZ" would have given "Wlpa".
    EXPECT_EQ(
        taken.json,
        R"({"file":{"path":")" + a.string() +
            R"(","name":"A.docx","bytesBase64":"QUFB"},"notOpened":[],"unsupported":[],"opened":null})");
    // Taking the file does not list it a second time.
    EXPECT_EQ(h.recent(), (std::vector<std::string>{a.string()}));
}

} // namespace
} // namespace fennory::shell
