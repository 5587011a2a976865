/*
 * Turns a page's call, a command name with JSON arguments, into one answer passed to the call's
 * respond. route hands `plugin:` names to plugin, runs the enum's first commands at once on the
 * calling thread through run_sync, and queues the others for a worker thread, where run_async
 * passes the connector commands on to run_connector. The order of Command is relied on throughout:
 * it indexes the name table, and ranges of it choose the thread, the pool and the form of an
 * error. The command bodies share the shell's documents, sessions and connector state; the early
 * opens and the agreed servers are reached here under their own mutexes.
 */
#include "fennory/shell/lib/capability.hpp"
#include "impl.hpp"

#include <algorithm>
#include <array>
#include <fennory/text.hpp>
#include <new>
#include <utility>

namespace fennory::shell {
namespace {

// Indexed by the value of Command, so both lists must keep the same order and length. A name left
// out at the end would still compile and leave an empty string_view in the last place, and two
// names swapped would run each other's commands.
constexpr std::array<std::string_view, 40> names = {
    "ping",
    "dispatch",
    "recent_list",
    "recovery_list",
    "recovery_get",
    "recovery_put",
    "recovery_remove",
    "set_close_guard",
    "launch_pending",
    "close_cancelled",
    "print_webview",
    "window_focus",
    "menu_texts",
    "csp_allow_origins",
    "open_file_dialog",
    "save_file",
    "recent_open",
    "take_launch_documents",
    "window_new",
    "smoke_report",
    "export_pdf",
    "print_pdf",
    "share_pdf",
    "open_document",
    "save_document",
    "share_document",
    "export_document",
    "take_launch_document",
    "connector_list",
    "connector_stat",
    "connector_read",
    "connector_write",
    "connector_mkdir",
    "connector_delete",
    "connector_rename",
    "connector_store_load",
    "connector_store_save",
    "connector_secret_get",
    "connector_secret_set",
    "connector_secret_delete",
};

// Compares the whole name with the table entry of each candidate, so a candidate listed under the
// wrong length in match_command never matches.
std::optional<Command> first_of(std::string_view name, std::initializer_list<Command> candidates) {
    for (Command c : candidates)
        if (names[std::to_underlying(c)] == name) return c;
    return std::nullopt;
}

// Quotes and escapes the text as one JSON string, the form in which plain text goes into an
// answer.
std::string json_string(std::string_view text) {
    std::string out;
    json::write_string(out, text);
    return out;
}

template <typename T>
std::string json_of(const T& value) {
    return json::write_json(value);
}

// An empty optional becomes the JSON literal null, which the page receives as a successful answer
// without a value, not as a refusal.
template <typename T>
std::string json_of_optional(const std::optional<T>& value) {
    return value ? json::write_json(*value) : std::string("null");
}

// The server a remote-folder command goes to, for its share of the
// network workers: the host as it is connected to, and the port. Spellings
// of one server (capitals, a trailing dot, IPv4 numbers written otherwise,
// this computer under any of its names, http and https) share one share,
// so that one hung server cannot take every worker. A target that does not
// read goes to "", and fails in its turn.
std::string server_of(const ArgTree& tree) {
    // The tree is read directly here, before the arguments are checked: the pool has to be given a
    // server when the task is queued, while run_connector reads and refuses the same target later,
    // on the worker.
    const json::Value* target = tree.find("target");
    if (!target || target->kind() != json::Kind::object) return {};
    for (const auto& [key, value] : target->members()) {
        // Keys other than baseUrl, and a baseUrl that is not a string, are passed over; the first
        // string found decides the result.
        if (key != "baseUrl" || value.kind() != json::Kind::string) continue;
        const auto server = app::server_of_address(text::trim_white_space(value.as_string()));
        if (!server) return {};
        // Dropping the scheme is what lets http and https on the same port count as one server; on
        // different ports they remain two.
        const std::string_view authority =
            std::string_view(*server).substr(server->find("://") + 3);
        // The last colon is taken as the start of the port, so that the colons inside a bracketed
        // IPv6 host stay with the host. The cut needs a port in the address, since substr throws
        // when no colon was found.
        const std::size_t colon = authority.rfind(':');
        std::string host(authority.substr(0, colon));
        // A host `nas.` with port 443 gives `nas:443`, the same key as the host written without
        // the dot.
        while (host.ends_with('.'))
            host.pop_back();
        // The loopback test takes a whole address, so a scheme is put in front of the host again.
        // The port is added back below, so two services on this computer still have a share each.
        if (app::is_loopback_address("http://" + host)) host = "this computer";
        return host + std::string(authority.substr(colon));
    }
    return {};
}

constexpr std::string_view out_of_memory = "out of memory";

// More servers than the connection dialog adds at once are refused without
// a question.
constexpr std::size_t max_servers_added = 1;

ConfirmDialog server_question(std::string owner, const std::string& server) {
    const bool plain = server.starts_with("http://");
    return {.owner = std::move(owner),
            .title = "Let Fennory Write connect to a remote folder server?",
            .text = "The page asks to send documents, names and passwords to:\n    " + server +
                    (plain ? "\n(plain http: not encrypted)" : "") +
                    "\n\nAllow this only if you have just tested or saved a connection to this "
                    "server in the connection dialog yourself.",
            .accept = "_Allow"};
}

// True from connector_list to the end of the enum, so it covers the store and secret commands too.
// That is wider than the remote range in route, which ends at connector_rename. A command that is
// not a connector one must stay above connector_list.
bool is_connector(Command command) {
    return std::to_underlying(command) >= std::to_underlying(Command::connector_list);
}

} // namespace

// The view points into the constant table and stays valid for the whole run, which Args relies on,
// as it keeps the view and no copy.
std::string_view command_name(Command command) {
    return names[std::to_underlying(command)];
}

std::optional<Command> match_command(std::string_view name) {
    using enum Command;
    // A new command needs its name under the case of its exact length: recent_list has 11
    // characters and is looked for among two candidates only. Under another case, or with no case
    // for its length, it would be answered as not found although the table holds it.
    switch (name.size()) {
    case 4:
        return first_of(name, {ping});
    case 8:
        return first_of(name, {dispatch});
    case 9:
        return first_of(name, {save_file, print_pdf, share_pdf});
    case 10:
        return first_of(name, {window_new, menu_texts, export_pdf});
    case 11:
        return first_of(name, {recent_list, recent_open});
    case 12:
        return first_of(name, {smoke_report, recovery_get, recovery_put, window_focus});
    case 13:
        return first_of(name, {recovery_list, open_document, save_document, print_webview});
    case 14:
        return first_of(
            name, {share_document, launch_pending, connector_list, connector_stat, connector_read});
    case 15:
        return first_of(name, {recovery_remove, set_close_guard, close_cancelled, export_document,
                               connector_write, connector_mkdir});
    case 16:
        return first_of(name, {open_file_dialog, connector_delete, connector_rename});
    case 17:
        return first_of(name, {csp_allow_origins});
    case 20:
        return first_of(name, {take_launch_document, connector_store_load, connector_store_save,
                               connector_secret_get, connector_secret_set});
    case 21:
        return first_of(name, {take_launch_documents});
    case 23:
        return first_of(name, {connector_secret_delete});
    default:
        return std::nullopt;
    }
}

// The text must already be JSON, as it is passed on unchecked; plain text goes through json_string
// first.
Answer ok_json(std::string json) {
    return {true, std::move(json)};
}
// The text is quoted here, so an error that is JSON already must not come this way: it would reach
// the page as a string holding JSON. Such errors build their Answer directly.
Answer reject(std::string_view text) {
    return {false, json_string(text)};
}

// Puts the command and key in front of the detail for the kind of error. A recent_open call
// without its path gives "invalid args `path` for command `recent_open`: command recent_open
// missing required key path".
std::string ArgError::text() const {
    struct Detail {
        const ArgError& error;
        std::string operator()(const Missing&) const {
            return "command " + error.command + " missing required key " + error.key;
        }
        // The number is the length of the array the page sent, not the number of members the
        // record has.
        std::string operator()(const TooLong& too_long) const {
            return "invalid length " + std::to_string(too_long.length) +
                   ", expected fewer elements in array";
        }
        std::string operator()(const Unreadable& unreadable) const { return unreadable.message; }
    };
    // The visitor has an overload for each alternative of Kind, so a kind added to the variant
    // without one here fails to compile.
    return "invalid args `" + key + "` for command `" + command +
           "`: " + std::visit(Detail{*this}, kind);
}

Answer reject(const ArgError& error) {
    return reject(error.text());
}

// Each path through here responds once: the early refusals and the synchronous commands before
// returning, the others from the queued task. The name is looked up before the page is checked, so
// an unknown command is answered as not found to whichever page asks.
void Shell::Impl::route(Call call) {
    // Plugin names are not in the command table and take this branch before the lookup. plugin
    // makes its own check of page and window, so the check further down does not apply to them.
    if (call.command.starts_with("plugin:")) {
        auto tree = ArgTree::parse(call.args);
        call.respond(tree ? plugin(call, *tree) : reject(tree.error().text()));
        return;
    }
    const auto command = match_command(call.command);
    if (!command) {
        call.respond(reject("Command " + call.command + " not found"));
        return;
    }
    // Application commands serve our own pages in our own windows only.
    if (!call.own_page || !app::is_document_label(call.label)) {
        call.respond(reject("command " + call.command + " is not allowed for this page"));
        return;
    }
    auto tree = ArgTree::parse(call.args);
    if (!tree) {
        call.respond(
            reject("invalid args for command `" + call.command + "`: " + tree.error().text()));
        return;
    }
    // menu_texts is the last command run in place. A command that may wait for the user, the
    // network or long disk work belongs after it in the enum, since the calling thread is held
    // until run_sync returns.
    if (std::to_underlying(*command) <= std::to_underlying(Command::menu_texts)) {
        const Args args(*tree, command_name(*command));
        call.respond(run_sync(*command, args, call));
        return;
    }
    const auto at = std::to_underlying(*command);
    // Only the commands that talk to a remote folder count as remote. The store and secret
    // commands come after connector_rename and go to the shared pool, so a hung server does not
    // delay them.
    const bool remote = at >= std::to_underlying(Command::connector_list) &&
                        at <= std::to_underlying(Command::connector_rename);
    // Worked out before the task is made, because the tree is moved into the task on the next
    // statement.
    const std::string server = remote ? server_of(*tree) : std::string();
    // The task owns the tree and the call, as both locals are gone by the time a worker runs it.
    // Args holds a reference to the tree, so it is made inside the task from the captured tree and
    // not out here.
    auto task = [this, command = *command, tree = std::move(*tree), call = std::move(call)] {
        Answer answer;
        // A throw becomes a refusal, so that the page still gets its answer. bad_alloc has to be
        // caught before std::exception, its base class, or its own branch would never be reached.
        // Connector commands report it as their JSON error, with kind and status, and the others
        // as plain text.
        try {
            const Args args(tree, command_name(command));
            answer = run_async(command, args, call);
        } catch (const std::bad_alloc&) {
            // Too little memory for a whole file or reply; the program goes on.
            answer =
                is_connector(command)
                    ? Answer{false,
                             app::connector_error_to_json({.kind = app::ConnectorErrorKind::invalid,
                                                           .status = {},
                                                           .message = std::string(out_of_memory)})}
                    : reject(
                          CommandError{CommandError::Message{std::string(out_of_memory)}}.text());
        } catch (const std::exception& failure) {
            answer = reject(CommandError{CommandError::Dialog{failure.what()}}.text());
        }
        call.respond(std::move(answer));
    };
    // The server's key picks the share that the task counts against. Targets that cannot be read
    // all have the empty key and wait in one share together.
    if (remote)
        network_pool.spawn(server, std::move(task));
    else
        pool.spawn(std::move(task));
}

// Runs on the calling thread. The permission is looked up for the window that calls, while the
// action may be aimed at another window through the label argument; the target is therefore
// checked separately in each branch.
Answer Shell::Impl::plugin(const Call& call, const ArgTree& tree) {
    const std::string& key = call.command;
    if (!call.own_page || !plugin_allowed(key, call.label))
        return reject(key + " not allowed for window " + call.label);
    // The named window, else the caller; only document windows are reachable.
    std::string target = call.label;
    // A label that is missing or not a string is not refused: the target stays the calling window.
    if (const json::Value* label = tree.find("label"); label && label->kind() == json::Kind::string)
        target = std::string(label->as_string());
    if (key == "plugin:window|set_title") {
        const json::Value* value = tree.find("value");
        if (!value || value->kind() != json::Kind::string)
            return reject("invalid args `value` for command `set_title`: expected a string");
        // Both tests are needed: the label must have the form of a document window's, and such a
        // window must exist now.
        if (!app::is_document_label(target) || !shell.host_.has_window(target))
            return reject("window not found");
        shell.host_.set_title(target, value->as_string());
        return ok_null();
    }
    // The host is asked to close the window and may refuse, in which case its error text is the
    // answer.
    if (key == "plugin:window|close") {
        if (!app::is_document_label(target) || !shell.host_.has_window(target))
            return reject("window not found");
        auto closed = shell.host_.request_close(target);
        return closed ? ok_null() : reject(closed.error().text());
    }
    return reject(key + " is not available in this shell");
}

// Hands over the reply of an open already under way for this window, if there is one, and
// otherwise runs the request. An early open is used up by the window's next request, whatever that
// request is.
std::string Shell::Impl::dispatch(DocumentEntry& entry, const std::string& request) {
    std::optional<EarlyOpen> early;
    {
        // The lock covers only the search and the removal. Waiting for the reply happens after it
        // is released, so a slow open in one window does not hold up the requests of the others.
        std::lock_guard lock(early_open_mutex);
        // Entries of windows that are gone are dropped here, as no later request would come to
        // collect them.
        std::erase_if(early_opens, [](const EarlyOpen& open) { return open.entry.expired(); });
        // Entries are matched by the address of the DocumentEntry. An expired weak pointer gives
        // null and so equals no entry.
        auto at = std::ranges::find_if(
            early_opens, [&](const EarlyOpen& open) { return open.entry.lock().get() == &entry; });
        if (at != early_opens.end()) {
            early = std::move(*at);
            early_opens.erase(at);
        }
    }
    // The wait comes first even when the request turns out to be another one, which keeps the
    // session's order: the open is finished before anything later runs.
    if (early) {
        // The window's next request comes after the open under way; the open
        // the page sends for the same file is that one.
        std::string reply = early->reply.get();
        // A cheap test of the first characters spares other requests the full parse. An open
        // written with its keys in another order merely misses the shortcut and is run as usual.
        if (request.starts_with(R"({"type":"openDocx")")) {
            // Name and contents must both be equal, since the page may be opening a different
            // file. On a match the reply is returned as it is and the file is not opened a second
            // time.
            auto open = json::read_json<OpenRequest>(request);
            if (open && open->type == "openDocx" && open->bytesBase64 == early->bytesBase64 &&
                open->name == early->name)
                return reply;
        }
    }
    return run_in_session(entry, request);
}

// The core handles the request inside with_session, and after_dispatch is called with request and
// reply once with_session has returned.
std::string Shell::Impl::run_in_session(DocumentEntry& entry, const std::string& request) {
    EditingCore& core = *shell.options_.core;
    std::string reply = entry.with_session(
        [&](EditingSession& session) { return core.handle_request(request, session); });
    entry.after_dispatch(request, reply);
    return reply;
}

// Bodies of the commands up to menu_texts, run on the thread that called route. Arguments are read
// one by one and the first bad one is answered, so nothing is changed by a call whose arguments do
// not read.
Answer Shell::Impl::run_sync(Command command, const Args& args, const Call& call) {
    Docs& docs = shell.docs_;
    switch (command) {
    case Command::ping:
        return ok_json(json_string(std::string(product_name) + " " + std::string(product_version)));
    case Command::dispatch: {
        auto request = args.required<std::string>("request");
        if (!request) return reject(request.error());
        // The reply is sent as a JSON string and not as an object: a reply {"a":1} goes out as
        // "{\"a\":1}", for the page to parse itself. The shared pointer returned by
        // get_or_insert_entry lives until the end of the full expression, so the entry cannot go
        // away during the request.
        return ok_json(json_string(dispatch(*docs.get_or_insert_entry(call.label), *request)));
    }
    case Command::recent_list: {
        auto list = app::recent_list(shell.sessions_);
        return list ? ok_json(json_of(*list)) : reject(list.error().text());
    }
    case Command::recovery_list: {
        const auto others = docs.recovery_ids_of_other_windows(call.label);
        auto list = app::recovery_list(shell.sessions_, others);
        return list ? ok_json(json_of(*list)) : reject(list.error().text());
    }
    case Command::recovery_get: {
        auto id = args.required<std::string>("id");
        if (!id) return reject(id.error());
        auto entry = app::recovery_get(shell.sessions_, *id);
        // No entry under this id is answered with null; only a failed read is refused.
        return entry ? ok_json(json_of_optional(*entry)) : reject(entry.error().text());
    }
    case Command::recovery_put: {
        auto entry = args.required<app::RecoveryEntry>("entry");
        if (!entry) return reject(entry.error());
        // The claim comes first, whatever the write does.
        docs.claim_recovery(entry->id, call.label);
        auto put = app::recovery_put(shell.sessions_, *entry);
        return put ? ok_null() : reject(put.error().text());
    }
    case Command::recovery_remove: {
        auto id = args.required<std::string>("id");
        if (!id) return reject(id.error());
        auto removed = app::recovery_remove(shell.sessions_, *id);
        return removed ? ok_null() : reject(removed.error().text());
    }
    case Command::set_close_guard: {
        auto on = args.required<bool>("on");
        if (!on) return reject(on.error());
        // The entry is made if the window has none yet, so the guard can be set before any
        // document request.
        docs.get_or_insert_entry(call.label)->close_guard.exchange(*on);
        return ok_null();
    }
    case Command::launch_pending:
        return ok_json(docs.get_or_insert_entry(call.label)->has_pending_supported() ? "true"
                                                                                     : "false");
    case Command::close_cancelled:
        docs.cancel_quit(call.label);
        return ok_null();
    case Command::print_webview: {
        auto paper = args.optional<Paper>("paper");
        if (!paper) return reject(paper.error());
        // There are two layers here: the expected says whether the argument could be read, the
        // optional inside whether a paper was given. Without one, or with null, the check is
        // skipped and the host prints with an empty paper.
        if (*paper) {
            auto fits = check_paper(**paper);
            if (!fits) return reject(fits.error().text());
        }
        auto printed = shell.host_.print(call.label, *paper);
        return printed ? ok_null() : reject(printed.error().text());
    }
    case Command::window_focus: {
        // The window a refused save named, brought forward when the user asks.
        auto label = args.required<std::string>("label");
        if (!label) return reject(label.error());
        // The label comes from the page, so it is tested like a plugin's target before the host is
        // asked for the window.
        if (!app::is_document_label(*label) || !shell.host_.has_window(*label))
            return reject("window not found");
        shell.host_.bring_forward(*label);
        return ok_null();
    }
    case Command::menu_texts: {
        auto texts = args.required<MenuTexts>("texts");
        if (!texts) return reject(texts.error());
        // Texts are compared and replaced under one lock, so that a reader holding menu_mutex_
        // never sees them half changed.
        std::lock_guard lock(shell.menu_mutex_);
        if (shell.menu_texts_ != *texts) shell.menu_texts_ = std::move(*texts);
        return ok_null();
    }
    // Reached by a command that route counts as synchronous but that has no case above.
    default:
        return reject("Command " + call.command + " not found");
    }
}

// Bodies of the commands that may block, run on a worker thread. Anything that must happen on the
// main thread has to be passed there, as window_new does.
Answer Shell::Impl::run_async(Command command, const Args& args, const Call& call) {
    Docs& docs = shell.docs_;
    // Turns an expected into an answer: the value through to_json, an error as its plain text.
    // Commands whose errors have a JSON form do not use it.
    auto command_result = [](auto result, auto to_json) {
        return result ? ok_json(to_json(*result)) : reject(result.error().text());
    };
    const auto unsupported = reject(CommandError{CommandError::Unsupported{}}.text());
    switch (command) {
    case Command::csp_allow_origins: {
        auto origins = args.required<std::vector<std::string>>("origins");
        if (!origins) return reject(origins.error());
        // The lambda is how the origin list puts its question to the user; the answer is awaited
        // on this worker. QuestionGate may also say no without showing a question.
        auto set = shell.page_origins_.set(*origins, [&](const std::vector<std::string>& added) {
            return questions.ask(consent_question(call.label, added));
        });
        return set ? ok_null() : reject(set.error());
    }
    case Command::open_file_dialog: {
        auto entry = docs.get_or_insert_entry(call.label);
        auto dialog = args.optional<DialogText>("dialog");
        if (!dialog) return reject(dialog.error());
        return command_result(open_file_dialog(call.label, entry, *dialog),
                              [](const auto& file) { return json_of_optional(file); });
    }
    case Command::save_file: {
        auto entry = docs.get_or_insert_entry(call.label);
        auto name = args.required<std::string>("suggestedName");
        if (!name) return reject(name.error());
        auto bytes = args.required<std::string>("bytesBase64");
        if (!bytes) return reject(bytes.error());
        auto save_as = args.required<bool>("saveAs");
        if (!save_as) return reject(save_as.error());
        auto dialog = args.optional<DialogText>("dialog");
        if (!dialog) return reject(dialog.error());
        auto overwrite = args.optional<bool>("overwrite");
        if (!overwrite) return reject(overwrite.error());
        auto saved = save_file(call.label, entry, *name, *bytes, *save_as,
                               overwrite->value_or(false), *dialog);
        // rejection_json is JSON already, so the Answer is built directly; reject would quote it
        // again.
        if (!saved) return Answer{false, saved.error().rejection_json()};
        return ok_json(json_of_optional(*saved));
    }
    case Command::recent_open: {
        auto path = args.required<std::string>("path");
        if (!path) return reject(path.error());
        auto entry = docs.get_or_insert_entry(call.label);
        return command_result(recent_open(call.label, entry, *path),
                              [](const auto& file) { return json_of_optional(file); });
    }
    case Command::take_launch_documents: {
        auto open = args.required<bool>("open");
        if (!open) return reject(open.error());
        // The page's key for this flag is `dispatch`; missing or null means false, and the file is
        // then not opened in the core.
        auto in_core = args.optional<bool>("dispatch");
        if (!in_core) return reject(in_core.error());
        auto entry = docs.get_or_insert_entry(call.label);
        auto taken = take_launch_documents(*open, in_core->value_or(false), entry);
        if (!taken) return reject(taken.error().text());
        return ok_json(json_of(*taken));
    }
    case Command::window_new: {
        // This body is on a worker, and creating the window is handed to the main thread; the
        // result is answered from here.
        auto made = shell.on_main([&] { return shell.create_document_window({}); });
        return made ? ok_null() : reject(made.error().text());
    }
    case Command::smoke_report: {
        auto entry = docs.get_or_insert_entry(call.label);
        auto report = args.required<Report>("report");
        if (!report) return reject(report.error());
        // Outside a self-test the report is accepted and dropped, though a report that does not
        // read has already been refused.
        if (!shell.smoke_.enabled) return ok_null();
        smoke_report(std::move(*report), call.label, entry); // ends the process
        return ok_null();
    }
    case Command::export_pdf: {
        auto name = args.required<std::string>("suggestedName");
        if (!name) return reject(name.error());
        auto paper = args.required<Paper>("paper");
        if (!paper) return reject(paper.error());
        auto dialog = args.optional<DialogText>("dialog");
        if (!dialog) return reject(dialog.error());
        // The arguments are checked first all the same, so a malformed call gets its argument
        // error and only a well-formed one gets this refusal.
        return unsupported;
    }
    case Command::print_pdf:
    case Command::share_pdf: {
        auto name = args.required<std::string>("suggestedName");
        if (!name) return reject(name.error());
        auto paper = args.required<Paper>("paper");
        if (!paper) return reject(paper.error());
        auto done = command == Command::print_pdf ? mobile.print_pdf(*name, *paper)
                                                  : mobile.share_pdf(*name, *paper);
        return done ? ok_null() : reject(done.error().text());
    }
    case Command::open_document:
    case Command::take_launch_document: {
        auto entry = docs.get_or_insert_entry(call.label);
        auto opened = command == Command::open_document ? mobile.open_document(document_types)
                                                        : mobile.take_launch_document();
        if (!opened) return reject(opened.error().text());
        // Only a document that was really opened is recorded for the window and the sessions; an
        // empty result is answered with null and changes nothing here.
        if (*opened) record_opened_document(**opened, shell.sessions_, *entry);
        return ok_json(json_of_optional(*opened));
    }
    case Command::save_document: {
        auto entry = docs.get_or_insert_entry(call.label);
        auto name = args.required<std::string>("suggestedName");
        if (!name) return reject(name.error());
        auto bytes = args.required<std::string>("bytesBase64");
        if (!bytes) return reject(bytes.error());
        auto save_as = args.required<bool>("saveAs");
        if (!save_as) return reject(save_as.error());
        auto answer =
            mobile.save_document(*name, *bytes, save_path(*entry, *save_as), document_types);
        if (!answer) return reject(answer.error().text());
        return ok_json(json_of_optional(record_saved_document(*answer, shell.sessions_, *entry)));
    }
    case Command::share_document: {
        auto name = args.required<std::string>("suggestedName");
        if (!name) return reject(name.error());
        auto bytes = args.required<std::string>("bytesBase64");
        if (!bytes) return reject(bytes.error());
        auto shared = mobile.share_document(*name, *bytes, document_types);
        return shared ? ok_null() : reject(shared.error().text());
    }
    case Command::export_document: {
        auto name = args.required<std::string>("suggestedName");
        if (!name) return reject(name.error());
        auto bytes = args.required<std::string>("bytesBase64");
        if (!bytes) return reject(bytes.error());
        auto exported = mobile.export_document(*name, *bytes, document_types);
        if (!exported) return reject(exported.error().text());
        return ok_json(exported->has_value() ? json_string(**exported) : std::string("null"));
    }
    default:
        // Every command without a case above ends here. One that is not a connector command would
        // be refused for lacking a `target`, which is a hint that its case was forgotten.
        return run_connector(command, args, call.label);
    }
}

std::expected<void, app::ConnectorError>
Shell::Impl::agree_to_servers(const std::vector<std::string>& servers, const std::string& label,
                              bool may_ask) {
    // Collects the servers already allowed, finds those among `servers` that are not, and asks
    // about at most one. Servers are compared as exact strings, so callers pass the form that
    // server_of_address or connection_servers gives.
    std::vector<std::string> known;
    // A store that cannot be loaded, or is empty, adds no known servers: a failure here leads to a
    // question or a refusal, not to an agreement.
    if (auto stored = app::connector_store_load(shell.connectors_); stored && *stored)
        known = app::connection_servers(**stored);
    std::vector<std::string> added;
    {
        // The lock is released before the question, which can stay open as long as the user likes,
        // and is taken again to record the answer. Holding it meanwhile would block other commands
        // that only need to look up a known server.
        std::lock_guard lock(agreed_mutex);
        known.insert(known.end(), agreed_servers.begin(), agreed_servers.end());
        // With A known, the list A, B, B leaves just B, so a server named twice still counts as
        // one new server.
        for (const std::string& server : servers)
            if (std::ranges::find(known, server) == known.end() &&
                std::ranges::find(added, server) == added.end())
                added.push_back(server);
    }
    // An empty list of servers ends here as well and counts as agreed.
    if (added.empty()) return {};
    std::string names;
    for (const std::string& server : added)
        names += (names.empty() ? "" : ", ") + server;
    // The connection dialog adds one server at a time.
    if (!may_ask || added.size() > max_servers_added ||
        !questions.ask(server_question(label, added.front())))
        return std::unexpected(app::ConnectorError{
            .kind = app::ConnectorErrorKind::invalid,
            .status = {},
            .message = "connections to " + names +
                       " were not allowed: only the servers of your connections are reached"});
    // Recording the first one is enough because max_servers_added is 1. If that limit is raised,
    // the question and this step must cover every new server, or some would pass without being
    // asked about or remembered.
    std::lock_guard lock(agreed_mutex);
    agreed_servers.push_back(added.front());
    return {};
}

// Errors take two forms here: an argument that does not read is refused as text, while a failure
// of the connector itself goes out as a JSON error through failed. The store and secret commands
// return from the first switch; the others go on to the target and the path.
Answer Shell::Impl::run_connector(Command command, const Args& args, const std::string& label) {
    app::ConnectorState& state = shell.connectors_;
    auto failed = [](const app::ConnectorError& error) {
        return Answer{false, app::connector_error_to_json(error)};
    };
    auto answer = [&](auto result, auto to_json) {
        return result ? ok_json(to_json(*result)) : failed(result.error());
    };
    auto done = [&](const std::expected<void, app::ConnectorError>& result) {
        return result ? ok_null() : failed(result.error());
    };
    auto optional_text = [](const std::optional<std::string>& text) {
        return json_of_optional(text);
    };
    switch (command) {
    case Command::connector_store_load:
        return answer(app::connector_store_load(state), optional_text);
    case Command::connector_store_save: {
        auto text = args.required<std::string>("json");
        if (!text) return reject(text.error());
        // A server new to the list, or a stored connection pointed at
        // another one, is the user's to let in.
        if (auto agreed = agree_to_servers(app::connection_servers(*text), label, true); !agreed)
            return failed(agreed.error());
        // Saved only after the agreement, so a declined server leaves the stored connections as
        // they were. Saving first would also make the server known and the question pointless.
        return done(app::connector_store_save(state, *text));
    }
    case Command::connector_secret_get: {
        auto id = args.required<std::string>("id");
        if (!id) return reject(id.error());
        return answer(app::connector_secret_get(*id), optional_text);
    }
    case Command::connector_secret_set: {
        auto id = args.required<std::string>("id");
        if (!id) return reject(id.error());
        auto secret = args.required<std::string>("secret");
        if (!secret) return reject(secret.error());
        return done(app::connector_secret_set(*id, *secret));
    }
    case Command::connector_secret_delete: {
        auto id = args.required<std::string>("id");
        if (!id) return reject(id.error());
        return done(app::connector_secret_delete(*id));
    }
    default:
        break;
    }
    // The remote-folder commands: a target first, then a path or two.
    auto target = args.required<app::ConnectorTarget>("target");
    // From here on the remaining commands share the same steps: target, agreement, then their own
    // arguments. A command that reaches a server must come after the agreement below.
    if (!target) return reject(target.error());
    // Nothing is sent to a server the user did not agree to; a new one is
    // asked about only as the connection dialog tests it.
    {
        // The server is derived from the base address that webdav_base gives for the target, not
        // from the page's raw text, and the resulting string is what gets compared with the agreed
        // ones.
        auto base = app::webdav_base(*target);
        if (!base) return failed(base.error());
        auto server = app::server_of_address(base->address);
        if (!server)
            return failed({.kind = app::ConnectorErrorKind::invalid,
                           .status = {},
                           .message = "invalid server URL " + base->origin});
        // Reading, writing, deleting, renaming or making a folder on a server not agreed to is
        // refused without a question.
        const bool may_ask =
            command == Command::connector_list || command == Command::connector_stat;
        if (auto agreed = agree_to_servers({*server}, label, may_ask); !agreed)
            return failed(agreed.error());
    }
    // Handled ahead of the others because it takes `from` and `to`, where they all need a `path`.
    if (command == Command::connector_rename) {
        auto from = args.required<std::string>("from");
        if (!from) return reject(from.error());
        auto to = args.required<std::string>("to");
        if (!to) return reject(to.error());
        auto overwrite = args.optional<bool>("overwrite");
        if (!overwrite) return reject(overwrite.error());
        // The optional is passed on as it is, so a flag that was left out remains distinct from
        // one that is false.
        return done(app::connector_rename(state, *target, *from, *to, *overwrite));
    }
    auto path = args.required<std::string>("path");
    if (!path) return reject(path.error());
    switch (command) {
    case Command::connector_list:
        return answer(app::connector_list(state, *target, *path),
                      [](const auto& v) { return json_of(v); });
    case Command::connector_stat:
        return answer(app::connector_stat(state, *target, *path),
                      [](const auto& v) { return json_of(v); });
    case Command::connector_read:
        return answer(app::connector_read(state, *target, *path),
                      [](const auto& v) { return json_of(v); });
    case Command::connector_write: {
        auto bytes = args.required<std::string>("bytesBase64");
        if (!bytes) return reject(bytes.error());
        // Both conditions are handed on still optional and unchecked against each other; this code
        // does not decide what a combination of them means.
        auto if_match = args.optional<std::string>("ifMatch");
        if (!if_match) return reject(if_match.error());
        auto if_none_match = args.optional<bool>("ifNoneMatch");
        if (!if_none_match) return reject(if_none_match.error());
        // A successful write may come back without a text, and is then answered with null.
        return answer(
            app::connector_write(state, *target, *path, *bytes, *if_match, *if_none_match),
            optional_text);
    }
    case Command::connector_mkdir:
        return done(app::connector_mkdir(state, *target, *path));
    case Command::connector_delete:
        return done(app::connector_delete(state, *target, *path));
    // Met only by a command that has a target and a path but no case in this second switch.
    default:
        return reject("Command " + std::string(command_name(command)) + " not found");
    }
}

} // namespace fennory::shell
