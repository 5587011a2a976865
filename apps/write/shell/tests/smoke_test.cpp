/*
 * Runs the shell's --smoke self-test from start to end and checks the two things it leaves behind:
 * one report line in a file and a process exit status. Each run is a forked child with a headless
 * host, a fake core and a page whose behaviour the test chooses; the parent waits for it and then
 * reads both results. Status 0 is a pass, 1 a reported failure and 2 the watchdog. The last test
 * stays in process and sends a report outside this mode.
 */
#include "fixtures.hpp"

#include <sys/wait.h>

namespace fennory::shell {
namespace {

// A status of -1 means the child did not exit normally, for instance because a signal ended it.
// The line stays empty if no report was written.
struct Outcome {
    int status = -1;
    std::string line; // what FENNORY_SMOKE_OUT received
};

// Runs a whole program on the headless host in a child process: the
// self-test ends its process, so that is where it must run.
Outcome run_program(std::vector<std::string> args, HeadlessPage page,
                    const fixtures::Folder& folder, bool pdf = false, int watchdog_ms = 20000,
                    fixtures::FakeCore::Mode core = fixtures::FakeCore::Mode::normal) {
    // Tests reuse one folder for several runs, so the old report is removed first; otherwise a run
    // that wrote nothing would seem to repeat the previous result.
    const auto out = folder.path() / "smoke.out";
    std::filesystem::remove(out);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("FENNORY_SMOKE_OUT", out.c_str(), 1);
        // The child inherits the parent's environment, so the variable is also removed explicitly
        // when the PDF step is not wanted.
        if (pdf) {
            ::setenv("FENNORY_SMOKE_PDF", "", 1);
        } else {
            ::unsetenv("FENNORY_SMOKE_PDF");
        }
        HeadlessHost host(page);
        Shell shell(host, {.args = std::move(args),
                           .working_directory = folder.path(),
                           .data_directory = folder.path() / "data",
                           .core = std::make_unique<fixtures::FakeCore>(core),
                           .smoke_watchdog_ms = watchdog_ms,
                           .smoke_step_ms = 20,
                           .smoke_open_limit_ms = 3000,
                           .smoke_close_limit_ms = 3000,
                           .smoke_pause_ms = 100});
        host.attach(shell);
        // Leaves without running the test program's own exit handlers in the child. Adding 100
        // keeps this case apart from the self-test's statuses: a host that returns 0 gives 100.
        std::_Exit(host.run() + 100); // the self-test must end the run before this
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Read only after waitpid, when the child has ended and its report is complete.
    std::ifstream in(out);
    Outcome outcome{.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1, .line = {}};
    std::getline(in, outcome.line);
    return outcome;
}

// A null error leaves script_error at its default, so the page reports none.
HeadlessPage page(bool take, bool close, const char* error = nullptr) {
    HeadlessPage p;
    p.take_launch_documents = take;
    p.close_when_asked = close;
    if (error) p.script_error = error;
    return p;
}

TEST(SelfTest, PassesWithACleanDocumentAndReportsTheTitle) {
    fixtures::Folder folder;
    const Outcome outcome = run_program({"fennory-write", "--smoke"}, {}, folder);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.line, "ok Fennory Write 3.14159.0 | Fennory Write");
}

TEST(SelfTest, EveryFailureHasItsLineAndStatus) {
    fixtures::Folder folder;
    const auto a = folder.file("a.docx");
    const auto b = folder.file("b.docx");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        HeadlessPage page;
        bool pdf;
        int status;
        std::string line;
    };
    // Each row breaks one step of the self-test. In the third the page ignores the launch
    // document, so the title stays plain and lacks a.docx. In the fourth the second file has
    // opened window doc-1, which the page then refuses to close.
    const std::vector<Case> cases = {
        {"the page reports an error",
         {"p", "--smoke"},
         page(true, true, "Error: boom"),
         false,
         1,
         "smoke: FAIL page script: Error: boom"},
        {"print to PDF is not supported",
         {"p", "--smoke"},
         page(true, true),
         true,
         1,
         "smoke: FAIL page script: PDF: not supported on this platform"},
        {"a page that never opens its document",
         {"p", "--smoke", a.string()},
         page(false, true),
         false,
         1,
         "smoke: FAIL page script: open with a file: window title \"Fennory Write\" lacks the "
         "opened file \"a.docx\""},
        {"a guarded window whose page keeps it",
         {"p", "--smoke", a.string(), b.string()},
         page(true, false),
         false,
         1,
         "smoke: FAIL page script: one window per document: window doc-1 did not close after its "
         "page answered"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = run_program(c.args, c.page, folder, c.pdf);
        EXPECT_EQ(outcome.status, c.status) << c.name;
        EXPECT_EQ(outcome.line, c.line) << c.name;
    }
}

TEST(SelfTest, TheDocumentStateMustBeACleanSuccess) {
    fixtures::Folder folder;
    using Mode = fixtures::FakeCore::Mode;
    // The core answers successfully here, but a new document that is already dirty still fails the
    // run.
    const Outcome dirty =
        run_program({"p", "--smoke"}, page(true, true), folder, false, 20000, Mode::dirty);
    EXPECT_EQ(dirty.status, 1);
    EXPECT_EQ(
        dirty.line,
        R"(smoke: FAIL unexpected documentState: {"dirty":true,"revision":0,"type":"documentState"})");
    const Outcome failing =
        run_program({"p", "--smoke"}, page(true, true), folder, false, 20000, Mode::failing);
    EXPECT_EQ(failing.status, 1);
    EXPECT_EQ(failing.line,
              R"(smoke: FAIL dispatch failed: {"err":{"code":"invalid_command","message":"no"}})");
}

TEST(SelfTest, OneDocumentAndTwoDocumentsOpenWhereTheyShould) {
    fixtures::Folder folder;
    const auto a = folder.file("a.docx");
    const auto b = folder.file("b.docx");
    // The flag works after the file name as well as before it.
    Outcome one = run_program({"fennory-write", a.string(), "--smoke"}, {}, folder);
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(one.line, "ok Fennory Write 3.14159.0 | a.docx - Fennory Write");
    Outcome two = run_program({"fennory-write", "--smoke", a.string(), b.string()}, {}, folder);
    EXPECT_EQ(two.status, 0);
    // The title is still that of the first document, since the second gets a window of its own.
    EXPECT_EQ(two.line, "ok Fennory Write 3.14159.0 | a.docx - Fennory Write");
}

TEST(SelfTest, TheWatchdogEndsARunWithoutReport) {
    fixtures::Folder folder;
    const auto a = folder.file("a.docx");
    // The page never takes its document, and the opened-file wait outlasts the watchdog.
    const Outcome outcome =
        run_program({"p", "--smoke", a.string()}, page(false, true), folder, false, 1000);
    // The watchdog is set to 1000 ms and the wait for the opened file to 3000 ms, so the watchdog
    // comes first and reports its limit as 1 s.
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.line, "smoke: FAIL no report within 1 s");
}

TEST(SelfTest, OutsideTheModeTheReportIsIgnored) {
    fixtures::Harness h;
    // The call returns and the test process goes on, so no self-test result was acted on. A report
    // of the wrong type is rejected all the same.
    EXPECT_EQ(h.call("smoke_report", R"({"report":{"ping":"x"}})").json, "null");
    EXPECT_FALSE(h.call("smoke_report", R"({"report":5})").ok);
}

} // namespace
} // namespace fennory::shell
