/*
 * Runs the shell's windows on GTK and WebKitGTK: it serves the page from a URI scheme of its own,
 * carries the page's calls to the shell and the answers back, and shows the native dialogs. A
 * window is built around a web view with an injected bridge script, whose messages carry a token
 * that marks them as coming from the top frame. The shell's answers may be given on another
 * thread, so they return through the main loop, as do the file and consent dialogs. Signal
 * handlers hold plain pointers to the window records, which live until the widget is destroyed or
 * the host ends.
 */
#include "gtk/gtk_host.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fennory/app.hpp>
#include <fennory/shell/assets/assets.hpp>
#include <fennory/shell/assets/page_origins.hpp>
#include <fennory/shell/ipc/records.hpp>
#include <future>
#include <sys/random.h>
#include <sys/stat.h>

namespace fennory::shell {

namespace {

// Handed to WebKit through data() as a C string, which works because the view covers a whole
// literal with its terminating zero.
constexpr std::string_view scheme = "fennory";
constexpr std::string_view origin = "fennory://app/";

// A successful answer longer than this that is a list reaches the page in
// parts of about this size, which the bridge reads one task at a time.
constexpr std::size_t answer_part_size = 512 * 1024;

// The bridge the page's code expects (window.__FENNORY_BRIDGE__), over the
// one message handler. Event listeners live here, in the page: the native
// side only calls __FENNORY_EVENT__ with the event's name and payload.
constexpr std::string_view bridge_script = R"js((() => {
  if (window.__FENNORY_BRIDGE__ || !window.webkit || !window.webkit.messageHandlers.fennory) return;
  const label = __LABEL__;
  const token = __TOKEN__;
  const traceStart = __TRACE__;
  const channel = window.webkit.messageHandlers.fennory;
  const callbacks = new Map();
  const listeners = new Map();
  let nextCallback = 1;
  let nextListener = 1;
  async function invoke(command, args) {
    args = args ?? {};
    if (command === 'plugin:event|listen') {
      const id = nextListener++;
      listeners.set(id, { event: args.event, target: args.target, handler: args.handler });
      return id;
    }
    if (command === 'plugin:event|unlisten') {
      listeners.delete(args.eventId);
      return null;
    }
    const message = token + '\n' + String(command) + '\n' + JSON.stringify(args);
    const reply = await channel.postMessage(message);
    if (Array.isArray(reply)) {
      // A long list in parts, each read in a task of its own.
      const list = [];
      for (const part of reply) {
        for (const item of JSON.parse(part)) list.push(item);
        await new Promise((resolve) => setTimeout(resolve, 0));
      }
      return list;
    }
    const answer = JSON.parse(reply);
    if (answer.ok) return answer.value;
    throw answer.value;
  }
  Object.defineProperty(window, '__FENNORY_BRIDGE__', {
    value: Object.freeze({
      invoke,
      transformCallback(callback) {
        const id = nextCallback++;
        callbacks.set(id, callback);
        return id;
      },
      unregisterCallback(id) {
        callbacks.delete(id);
      },
      // The web view prints every sheet of a printout on the one paper of
      // its page setup, whatever size a sheet's named page asks for: the
      // page lays each sheet onto that paper itself.
      metadata: Object.freeze({ currentWindow: Object.freeze({ label }), traceStart,
                                onePaper: true }),
    }),
  });
  Object.defineProperty(window, '__FENNORY_EVENT__', {
    value(event, payload) {
      for (const [id, listener] of listeners) {
        if (listener.event !== event) continue;
        const target = listener.target;
        if (target && target.kind === 'AnyLabel' && target.label !== label) continue;
        const callback = callbacks.get(listener.handler);
        if (callback) callback({ event, id, payload });
      }
    },
  });
})();)js";

// Returns the text as a quoted script literal, quotes included, so it can be pasted into a script
// where a value is expected.
std::string js_string(std::string_view text) {
    std::string out;
    json::write_string(out, text);
    // A JSON string is a script string too, except for these two.
    std::string safe;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The bytes E2 80 A8 and E2 80 A9 are U+2028 and U+2029, which JSON allows raw but older
        // script grammars read as line ends inside a string. Skipping 2 here and 1 in the loop
        // header passes all three bytes.
        if (out.compare(i, 3, "\xE2\x80\xA8") == 0) {
            safe += "\\u2028";
            i += 2;
        } else if (out.compare(i, 3, "\xE2\x80\xA9") == 0) {
            safe += "\\u2029";
            i += 2;
        } else
            safe += out[i];
    }
    return safe;
}

// Tests the address the view shows now. Before the first load there is none, and the answer is no.
bool our_page(WebKitWebView* view) {
    const char* uri = webkit_web_view_get_uri(view);
    return uri && std::string_view(uri).starts_with(origin);
}

// The message handler answers in every frame of the view; only the bridge,
// which lives in the top frame alone, knows the window's token, so a frame
// of any other page cannot pass for our page.
std::string new_frame_token() {
    std::uint8_t bytes[16];
    for (std::size_t got = 0; got < sizeof bytes;) {
        // May deliver fewer bytes than asked for, or be interrupted by a signal, so the loop goes
        // on from what it has got until all 16 are filled.
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n > 0)
            got += static_cast<std::size_t>(n);
        else if (errno != EINTR)
            std::abort(); // no token is better than a guessable one
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string token;
    for (const std::uint8_t byte : bytes) {
        // Each byte gives two digits, high half first: 0x3f becomes "3" and "f", and 16 bytes
        // become 32 characters. Hex digits hold no line break, which the bridge's message format
        // uses as its separator.
        token.push_back(digits[byte >> 4]);
        token.push_back(digits[byte & 15]);
    }
    return token;
}

// The folder of the web view's storage and cache (the page's settings
// among them), the user's own.
std::optional<fs::path> web_view_folder(const fs::path& data_directory) {
    if (!app::prepare_session_directory(data_directory)) return std::nullopt;
    const fs::path folder = data_directory / "web-view";
    // A folder left by an earlier run is fine, so EEXIST is no failure.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    // mkdir does not touch the mode of a folder that already exists, so the mode is set here for
    // both cases.
    if (::chmod(folder.c_str(), 0700) != 0) return std::nullopt;
    return folder;
}

// Answers one request for the page's scheme. The host pointer is the one given at registration,
// and its shell may still be null, in which case no stored origins are passed on.
void serve_request(WebKitURISchemeRequest* request, gpointer host) {
    const Shell* shell = static_cast<GtkHost*>(host)->shell();
    const char* path = webkit_uri_scheme_request_get_path(request);
    trace_start("serve", path ? path : "");
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    if (!uri || !std::string_view(uri).starts_with(origin)) {
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "unknown host");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    // Read anew for each request, so a response is built from the list as it stands at that
    // moment.
    std::vector<std::string> origins =
        shell ? shell->page_origins().list() : std::vector<std::string>{};
    // The problem-report relay the page was built to post to (the page's
    // build reads the same setting) is reachable without being stored.
    static const std::optional<std::string> relay = origin_of_address(FENNORY_REPORT_RELAY);
    // Added to this request's copy only, so it never shows up in the stored list. A setting that
    // yields no valid origin adds nothing.
    if (relay) origins.push_back(*relay);
    AssetResponse response = serve_asset(embedded_assets(), path ? path : "/", origins);
    // WebKit reads the body after this function has returned, so the bytes move to the heap. The
    // GBytes owns the vector and deletes it once its last reference goes; the stream holds one,
    // and the response holds the stream.
    auto* bytes = new std::vector<std::uint8_t>(std::move(response.body));
    GBytes* data = g_bytes_new_with_free_func(
        bytes->data(), bytes->size(),
        [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, bytes);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(data);
    WebKitURISchemeResponse* answer =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(data)));
    webkit_uri_scheme_response_set_status(answer, static_cast<guint>(response.status), nullptr);
    webkit_uri_scheme_response_set_content_type(answer, response.content_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    if (!response.content_security_policy.empty())
        soup_message_headers_append(headers, "Content-Security-Policy",
                                    response.content_security_policy.c_str());
    // Headers replace the content type given above: without this one the
    // style sheet (nosniff) is dropped and the page draws unstyled.
    soup_message_headers_append(headers, "Content-Type", response.content_type.c_str());
    // The scheme is registered as CORS-enabled, so the page's fetches of its own files can be
    // subject to the origin check. The value is an origin and has no closing slash.
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", "fennory://app");
    soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
    // Takes over the headers, which is why they are not released below with the other objects.
    webkit_uri_scheme_response_set_http_headers(answer, headers);
    webkit_uri_scheme_request_finish_with_response(request, answer);
    // These drop only this function's references; the request keeps what it still needs to send
    // the body.
    g_object_unref(answer);
    g_object_unref(stream);
    g_bytes_unref(data);
}

// The page setup of a printout of `paper`: a standard paper of that size
// where there is one (printers know those by name), else a custom size, and
// no margins, as the page's print root lays out whole pages. A landscape
// paper is a custom one as wide as the document's, never a standard one
// turned: the web view prints a turned page setup on blank sheets.
GtkPageSetup* page_setup_of(const Paper& paper) {
    // Stays null until a paper is chosen. A 297 by 210 mm sheet is wider than high, skips the
    // search and gets a custom size.
    GtkPaperSize* size = nullptr;
    if (paper.widthMm <= paper.heightMm) {
        GList* known = gtk_paper_size_get_paper_sizes(FALSE);
        for (GList* at = known; at; at = at->next) {
            auto* candidate = static_cast<GtkPaperSize*>(at->data);
            // The first match wins, and a difference under 1 mm counts as equal: 216 by 279 finds
            // Letter, which is 215.9 by 279.4. The match is copied because the whole list is freed
            // after the loop.
            if (!size &&
                std::abs(gtk_paper_size_get_width(candidate, GTK_UNIT_MM) - paper.widthMm) < 1 &&
                std::abs(gtk_paper_size_get_height(candidate, GTK_UNIT_MM) - paper.heightMm) < 1)
                size = gtk_paper_size_copy(candidate);
        }
        g_list_free_full(known, reinterpret_cast<GDestroyNotify>(gtk_paper_size_free));
    }
    if (!size)
        size = gtk_paper_size_new_custom("fennory-document", "Document", paper.widthMm,
                                         paper.heightMm, GTK_UNIT_MM);
    // The caller owns the returned setup and has to release it. The setup keeps its own copy of
    // the paper size, so that one is freed here.
    GtkPageSetup* setup = gtk_page_setup_new();
    gtk_page_setup_set_paper_size(setup, size);
    gtk_paper_size_free(size);
    gtk_page_setup_set_top_margin(setup, 0, GTK_UNIT_MM);
    gtk_page_setup_set_bottom_margin(setup, 0, GTK_UNIT_MM);
    gtk_page_setup_set_left_margin(setup, 0, GTK_UNIT_MM);
    gtk_page_setup_set_right_margin(setup, 0, GTK_UNIT_MM);
    return setup;
}

bool tracing_start() {
    // The environment is read once, at the first call. Any value turns tracing on, even an empty
    // one.
    static const bool on = std::getenv("FENNORY_TRACE_START") != nullptr;
    return on;
}

// Runs a posted task once on the main loop.
gboolean run_task(gpointer data) {
    auto* task = static_cast<std::function<void()>*>(data);
    (*task)();
    delete task;
    return G_SOURCE_REMOVE;
}

} // namespace

void trace_start(std::string_view step, std::string_view detail) {
    if (!tracing_start()) return;
    // Wall-clock time in milliseconds since 1970, so the lines can be set against times noted by
    // another process.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // The views need not end in a zero byte, so each is printed with its length as precision.
    std::fprintf(stderr, "fennory-write: %.1f %.*s%s%.*s\n",
                 std::chrono::duration<double, std::milli>(now).count(),
                 static_cast<int>(step.size()), step.data(), detail.empty() ? "" : " ",
                 static_cast<int>(detail.size()), detail.data());
}

// The signal handlers of one window. Except for on_web_process_gone, each gets the Window record
// as its data; that record has a fixed heap address and stays valid until on_destroy erases it.
struct GtkCallbacks {
    // Turns one message of the page into a Call for the shell and returns before the answer is
    // known. The answer arrives later through respond.
    static gboolean on_message(WebKitUserContentManager*, JSCValue* value,
                               WebKitScriptMessageReply* reply, gpointer data) {
        auto* window = static_cast<GtkHost::Window*>(data);
        GtkHost* host = window->host;
        char* text = jsc_value_to_string(value);
        std::string message = text ? text : "";
        g_free(text);
        // token "\n" command "\n" arguments from the bridge; anything else
        // is a frame's own call and reaches no command.
        const std::string prefix = window->token + "\n";
        // A message without the token still goes to the shell, but with own_page false. Only a
        // message that has it is shortened, so command and arguments start at the right place.
        const bool from_bridge = message.starts_with(prefix);
        if (from_bridge) message.erase(0, prefix.size());
        // After the token is cut, a message of "open", a line break and {"a":1} splits at 4. Only
        // the first break counts, so later ones stay in the arguments. With no break, the whole
        // message is the command and the arguments default to {}.
        const std::size_t split = message.find('\n');
        const std::string traced = tracing_start() ? message.substr(0, split) : std::string();
        trace_start("call", traced);
        // The reply and the context are needed after this handler has returned, so each gets a
        // reference of its own. The posted answer gives both back, which means respond has to be
        // called exactly once per call.
        webkit_script_message_reply_ref(reply);
        JSCContext* context = jsc_value_get_context(value);
        g_object_ref(context);
        Call call{.command = message.substr(0, split),
                  .args = split == std::string::npos ? "{}" : message.substr(split + 1),
                  .label = window->label,
                  .own_page = from_bridge && our_page(window->view),
                  .respond = [host, reply, context, traced](Answer answer) {
                      // Read whole, a listing of 100,000 entries would hold
                      // the page for longer than a user waits.
                      std::vector<std::string> parts =
                          answer.ok ? array_parts(answer.json, answer_part_size)
                                    : std::vector<std::string>{};
                      // Filled only when there are no parts. The bridge tells the two forms apart
                      // by Array.isArray: an array is a list to join, a string is an envelope
                      // whose "ok" decides between returning and throwing.
                      std::string envelope;
                      if (parts.empty()) {
                          envelope =
                              answer.ok ? R"({"ok":true,"value":)" : R"({"ok":false,"value":)";
                          envelope += answer.json;
                          envelope += "}";
                      }
                      // respond may run on another thread, while JavaScript values belong to the
                      // main one, so the reply is made in a posted task. The texts move into the
                      // task and live as long as it does.
                      host->post([reply, context, traced, envelope = std::move(envelope),
                                  parts = std::move(parts)] {
                          trace_start("answer", traced);
                          // The array function wants C strings ended by a null pointer. These
                          // pointers point into parts, which must not change while the array is
                          // built.
                          std::vector<const char*> texts;
                          for (const std::string& part : parts)
                              texts.push_back(part.c_str());
                          texts.push_back(nullptr);
                          JSCValue* result =
                              parts.empty() ? jsc_value_new_string(context, envelope.c_str())
                                            : jsc_value_new_array_from_strv(context, texts.data());
                          webkit_script_message_reply_return_value(reply, result);
                          g_object_unref(result);
                          webkit_script_message_reply_unref(reply);
                          g_object_unref(context);
                      });
                  }};
        host->shell_->invoke(std::move(call));
        // Tells WebKit that the message was taken and that the reply will follow on its own.
        return TRUE;
    }

    // Settles where the view may go. TRUE means the decision was made here; FALSE leaves it to
    // WebKit, which then goes ahead.
    static gboolean on_decide(WebKitWebView* view, WebKitPolicyDecision* decision,
                              WebKitPolicyDecisionType type, gpointer data) {
        auto* window = static_cast<GtkHost::Window*>(data);
        // Only navigations and new windows carry a navigation action, so a response decision has
        // to leave before the cast below.
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        const std::string uri = webkit_uri_request_get_uri(request);
        if (std::string_view(uri).starts_with(origin)) {
            // Our page loads and reloads itself; a link or a form never leads
            // into it: a document's relative link in the print preview would
            // put an inert copy of the page in the preview's place.
            switch (webkit_navigation_action_get_navigation_type(action)) {
            case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
            case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
            case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
                webkit_policy_decision_ignore(decision);
                return TRUE;
            default:
                return FALSE;
            }
        }
        // A frame of our page showing the page's own markup (the print
        // preview's): no other page can be reached through it.
        if (uri == "about:srcdoc") return FALSE;
        // From here on the view itself goes nowhere. The address is at most handed to the shell as
        // dropped files or to the desktop as a link.
        webkit_policy_decision_ignore(decision);
        if (uri.starts_with("file://")) {
            // Files dropped on the window: the web view loads only the first
            // of them, so the whole list comes from the drop's own data.
            auto to_path = [](const std::string& address) -> std::optional<fs::path> {
                // Gives null for an address that names no local file; such an entry is left out of
                // the list.
                char* path = g_filename_from_uri(address.c_str(), nullptr, nullptr);
                if (!path) return std::nullopt;
                fs::path out(path);
                g_free(path);
                return out;
            };
            const std::optional<fs::path> loaded = to_path(uri);
            std::vector<fs::path> paths;
            for (const std::string& each : window->dragged)
                if (auto path = to_path(each)) paths.push_back(std::move(*path));
            // The list serves one drop only, so a later file navigation cannot pick up old names.
            window->dragged.clear();
            // The drop's list counts only if it starts with the file being loaded. If a and b were
            // dropped and a loads, both are passed on; if c loads instead, the list is from
            // something else and c goes alone.
            if (paths.empty() || !loaded || paths.front() != *loaded)
                paths = loaded ? std::vector<fs::path>{*loaded} : std::vector<fs::path>{};
            window->host->shell_->on_files_dropped(window->label, paths);
        } else if ((uri.starts_with("https://") || uri.starts_with("http://") ||
                    uri.starts_with("mailto:")) &&
                   webkit_navigation_action_is_user_gesture(action)) {
            // Reached only on a user's own action such as a click, so a script cannot open the
            // desktop's browser or mail program by navigating.
            gtk_show_uri_on_window(GTK_WINDOW(window->window), uri.c_str(), GDK_CURRENT_TIME,
                                   nullptr);
        }
        (void)view;
        return TRUE;
    }

    // Runs before the web view's own handler, which then loads the first file.
    static void on_drag_data(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* selection,
                             guint, guint, gpointer data) {
        auto* window = static_cast<GtkHost::Window*>(data);
        gchar** uris = gtk_selection_data_get_uris(selection);
        // The dragged data holds no addresses, for example plain text, so there is nothing to
        // note.
        if (!uris) return;
        window->dragged.clear();
        for (gchar** each = uris; *each; ++each)
            window->dragged.emplace_back(*each);
        g_strfreev(uris);
    }

    static void on_load(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        auto* window = static_cast<GtkHost::Window*>(data);
        // Indexed by the value of WebKitLoadEvent, so the names have to keep that enum's order,
        // from started at 0 to finished at 3.
        static constexpr std::string_view events[] = {"started", "redirected", "committed",
                                                      "finished"};
        trace_start("page load", events[event]);
        if (event == WEBKIT_LOAD_FINISHED) window->host->shell_->on_page_load(window->label);
    }

    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
        auto* window = static_cast<GtkHost::Window*>(data);
        (void)window->host->request_close(window->label);
        return TRUE; // the shell destroys the window when it may close
    }

    // Returns FALSE so that GTK's own focus handling still runs.
    static gboolean on_focus(GtkWidget*, GdkEvent*, gpointer data) {
        auto* window = static_cast<GtkHost::Window*>(data);
        window->host->shell_->on_focused(window->label);
        return FALSE;
    }

    static void on_destroy(GtkWidget*, gpointer data) {
        auto* window = static_cast<GtkHost::Window*>(data);
        GtkHost* host = window->host;
        // Copied first, because erasing the record frees the window and its label with it.
        const std::string label = window->label;
        // Erased before the shell is told, so that windows() and has_window() no longer count this
        // window when the shell asks.
        std::erase_if(host->windows_, [&](const auto& w) { return w.get() == window; });
        host->shell_->on_destroyed(label);
    }

    static gboolean on_web_process_gone(WebKitWebView* view, WebKitWebProcessTerminationReason,
                                        gpointer) {
        // The page's renderer died: load the page again rather than show a blank window.
        webkit_web_view_reload(view);
        return FALSE;
    }
};

GtkHost::GtkHost(GtkApplication* app, const fs::path& data_directory) : app_(app) {
    // Stored settings outlive a restart only in a folder of their own;
    // without a per-user folder they last for this run.
    if (const auto folder = web_view_folder(data_directory)) {
        const std::string data = (*folder / "data").string();
        const std::string cache = (*folder / "cache").string();
        WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
            "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
        context_ = webkit_web_context_new_with_website_data_manager(manager);
        // The context keeps its own reference to the manager.
        g_object_unref(manager);
    } else {
        context_ = webkit_web_context_new_ephemeral();
    }
    // Passes this host as the data of every request, so the host must stay at one address for as
    // long as the context serves pages.
    webkit_web_context_register_uri_scheme(context_, scheme.data(), serve_request, this, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
    // Pages of the scheme count as a secure context, as https pages do, and so get the web
    // features that are limited to such contexts.
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.data());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.data());
}

GtkHost::~GtkHost() {
    // The windows outlive the loop; their signals must not reach a shell that is gone.
    for (auto& window : windows_) {
        // Disconnecting has to come before the destroy call: otherwise on_destroy would erase from
        // windows_ in the middle of this loop and then call the shell.
        g_signal_handlers_disconnect_by_data(window->window, window.get());
        g_signal_handlers_disconnect_by_data(window->view, window.get());
        g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(window->view),
                                             window.get());
        gtk_widget_destroy(window->window);
    }
    windows_.clear();
    g_object_unref(context_);
}

// Labels are unique because create_window refuses one already in use. The pointer is borrowed and
// ends with the window, so callers look it up anew rather than keep it.
GtkHost::Window* GtkHost::find(std::string_view label) const {
    for (const auto& window : windows_)
        if (window->label == label) return window.get();
    return nullptr;
}

// The window record must already be at its final address, since the menu handlers keep a pointer
// to it.
GtkWidget* GtkHost::build_menu(Window& window) {
    const MenuTexts defaults{};
    auto with_app = [](std::string text) {
        // Replaces the first "{app}", 5 characters long, with the product's name; a text without
        // it comes back unchanged.
        if (auto at = text.find("{app}"); at != std::string::npos)
            text.replace(at, 5, product_name);
        return text;
    };
    GtkWidget* bar = gtk_menu_bar_new();
    // No mnemonic: Alt+F belongs to the page, which opens its File view with it.
    GtkWidget* file = gtk_menu_item_new_with_label(defaults.file.c_str());
    GtkWidget* menu = gtk_menu_new();
    struct Item {
        std::string text;
        const char* id;
    };
    const Item items[] = {{defaults.newWindow + " Window", "fennory-new-window"},
                          {defaults.closeWindow, "fennory-close-window"},
                          {with_app(defaults.quit), "fennory-quit"}};
    for (const Item& item : items) {
        GtkWidget* entry = gtk_menu_item_new_with_label(item.text.c_str());
        // The entry owns a copy of its id, freed with g_free when the entry goes.
        g_object_set_data_full(G_OBJECT(entry), "fennory-id", g_strdup(item.id), g_free);
        g_signal_connect(entry, "activate", G_CALLBACK(+[](GtkMenuItem* source, gpointer data) {
                             auto* window = static_cast<Window*>(data);
                             const char* id = static_cast<const char*>(
                                 g_object_get_data(G_OBJECT(source), "fennory-id"));
                             // Closing concerns the window this menu belongs to and is handled by
                             // its label. The other entries concern the whole program, so the
                             // shell gets only their id.
                             if (std::string_view(id) == "fennory-close-window") {
                                 (void)window->host->request_close(window->label);
                             } else {
                                 window->host->shell_->on_menu_event(id);
                             }
                         }),
                         &window);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), entry);
    }
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(file), menu);
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), file);
    return bar;
}

// Builds a window in an order that matters: bridge and message handler first, then the view, then
// the signals, and the page load last. An early return before the record is stored frees it along
// with the pointer that owns it.
std::expected<void, HostError> GtkHost::create_window(const WindowSpec& spec) {
    if (find(spec.label)) return std::unexpected(HostError{HostError::WindowExists{spec.label}});
    // On the heap, because handlers keep its address: when windows_ grows, only the owning
    // pointers move.
    auto owned = std::make_unique<Window>();
    Window& window = *owned;
    window.label = spec.label;
    window.host = this;
    window.token = new_frame_token();

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    std::string bridge(bridge_script);
    // Each placeholder is 9 characters long and stands unquoted in the script; js_string brings
    // the quotes for label and token, while the trace flag is a bare true or false.
    bridge.replace(bridge.find("__LABEL__"), 9, js_string(spec.label));
    bridge.replace(bridge.find("__TOKEN__"), 9, js_string(window.token));
    bridge.replace(bridge.find("__TRACE__"), 9, tracing_start() ? "true" : "false");
    // Injected before the page's own scripts run, so they find the bridge in place. The top-frame
    // setting is what keeps the token out of embedded frames.
    WebKitUserScript* script =
        webkit_user_script_new(bridge.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    // Connected before the handler is registered, so no message can arrive without a receiver. The
    // part after "::" must equal the name registered below and the one the bridge script uses.
    g_signal_connect(content, "script-message-with-reply-received::fennory",
                     G_CALLBACK(GtkCallbacks::on_message), &window);
    if (!webkit_user_content_manager_register_script_message_handler_with_reply(content, "fennory",
                                                                                nullptr)) {
        g_object_unref(content);
        return std::unexpected(HostError{HostError::MessageHandlerRefused{}});
    }
    window.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_,
                                               "user-content-manager", content, nullptr));
    // The view holds the manager from here on; this drops the reference made at its creation.
    g_object_unref(content);
    WebKitSettings* settings = webkit_web_view_get_settings(window.view);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    // Console messages go to stdout only while start tracing is on.
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, tracing_start());
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
    webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
    // The page is drawn straight into the window, without WebKit's layer
    // compositor: its first composited frame came long after the page was
    // ready, and on machines without a GPU its painter could leave an old
    // frame on screen under load. Nothing the page draws needs layers.
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

    window.window = gtk_application_window_new(app_);
    gtk_window_set_title(GTK_WINDOW(window.window), spec.title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(window.window), spec.width, spec.height);
    GdkGeometry hints{};
    hints.min_width = spec.min_width;
    hints.min_height = spec.min_height;
    // The flag says which fields of the hints count; the others stay zero and are ignored.
    gtk_window_set_geometry_hints(GTK_WINDOW(window.window), nullptr, &hints, GDK_HINT_MIN_SIZE);
    if (spec.position)
        gtk_window_move(GTK_WINDOW(window.window), spec.position->first, spec.position->second);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_start(GTK_BOX(box), build_menu(window), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(window.view), TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window.window), box);

    g_signal_connect(window.view, "decide-policy", G_CALLBACK(GtkCallbacks::on_decide), &window);
    g_signal_connect(window.view, "load-changed", G_CALLBACK(GtkCallbacks::on_load), &window);
    g_signal_connect(window.view, "drag-data-received", G_CALLBACK(GtkCallbacks::on_drag_data),
                     &window);
    g_signal_connect(window.view, "web-process-terminated",
                     G_CALLBACK(GtkCallbacks::on_web_process_gone), &window);
    g_signal_connect(window.window, "delete-event", G_CALLBACK(GtkCallbacks::on_delete), &window);
    g_signal_connect(window.window, "focus-in-event", G_CALLBACK(GtkCallbacks::on_focus), &window);
    g_signal_connect(window.window, "destroy", G_CALLBACK(GtkCallbacks::on_destroy), &window);

    // Stored before the load starts, so handlers and the shell can find the window by its label
    // from the first event on.
    windows_.push_back(std::move(owned));
    webkit_web_view_load_uri(window.view, (std::string(origin) + "index.html").c_str());
    gtk_widget_show_all(window.window);
    trace_start("window shown", spec.label);
    return {};
}

// Lists the labels in the order the windows were created.
std::vector<std::string> GtkHost::windows() const {
    std::vector<std::string> labels;
    for (const auto& window : windows_)
        labels.push_back(window->label);
    return labels;
}

bool GtkHost::has_window(std::string_view label) const {
    return find(label) != nullptr;
}

// An unknown label gives nullopt, while a window without a title gives an empty string.
std::optional<std::string> GtkHost::title(std::string_view label) const {
    Window* window = find(label);
    if (!window) return std::nullopt;
    const char* title = gtk_window_get_title(GTK_WINDOW(window->window));
    return title ? std::string(title) : std::string();
}

void GtkHost::set_title(std::string_view label, std::string_view title) {
    trace_start("title", title);
    // A label with no window is passed over. The title is copied into a string because GTK needs a
    // terminating zero, which a view does not promise.
    if (Window* window = find(label))
        gtk_window_set_title(GTK_WINDOW(window->window), std::string(title).c_str());
}

std::optional<WindowGeometry> GtkHost::geometry(std::string_view label) const {
    Window* window = find(label);
    if (!window) return std::nullopt;
    // GTK reports positions and sizes in logical units; multiplying gives device pixels. At a
    // scale of 2, a window 800 wide at x 100 is reported as 1600 wide at 200.
    const double scale = gtk_widget_get_scale_factor(window->window);
    int x = 0, y = 0, width = 0, height = 0;
    gtk_window_get_position(GTK_WINDOW(window->window), &x, &y);
    gtk_window_get_size(GTK_WINDOW(window->window), &width, &height);
    WindowGeometry geometry{.scale = scale,
                            .outer_x = x * scale,
                            .outer_y = y * scale,
                            .inner_width = width * scale,
                            .inner_height = height * scale,
                            .monitor = std::nullopt,
                            .monitor_scale = scale};
    // A window not yet realized has no GdkWindow. The monitor then stays empty and the window's
    // own scale stands in for the monitor's.
    if (GdkWindow* gdk = gtk_widget_get_window(window->window)) {
        if (GdkMonitor* monitor =
                gdk_display_get_monitor_at_window(gdk_window_get_display(gdk), gdk)) {
            GdkRectangle area;
            gdk_monitor_get_geometry(monitor, &area);
            // The monitor's area is converted with the monitor's own scale factor, which is read
            // separately from the window's.
            const double monitor_scale = gdk_monitor_get_scale_factor(monitor);
            geometry.monitor = Rect{area.x * monitor_scale, area.y * monitor_scale,
                                    area.width * monitor_scale, area.height * monitor_scale};
            geometry.monitor_scale = monitor_scale;
        }
    }
    return geometry;
}

void GtkHost::bring_forward(std::string_view label) {
    if (Window* window = find(label)) {
        // Undoes minimizing and hiding before asking for the focus, so the call also works for a
        // window that is not on screen.
        gtk_window_deiconify(GTK_WINDOW(window->window));
        gtk_widget_show(window->window);
        gtk_window_present(GTK_WINDOW(window->window));
    }
}

// Only asks: the shell gets a callback and decides if and when to run it. Success means that the
// window exists, not that it has closed.
std::expected<void, HostError> GtkHost::request_close(std::string_view label) {
    if (!find(label))
        return std::unexpected(HostError{HostError::WindowNotFound{std::string(label)}});
    // The callback may run after the caller's view has ended, so it carries its own copy of the
    // label. destroy() looks the window up again and does nothing if it has gone meanwhile.
    const std::string l(label);
    shell_->on_close_requested(l, [this, l] { destroy(l); });
    return {};
}

void GtkHost::destroy(std::string_view label) {
    // Sets off the destroy signal, whose handler erases the record and informs the shell, so
    // nothing of the window may be used after this.
    if (Window* window = find(label)) gtk_widget_destroy(window->window);
}

// Calls the page's listeners with a null payload. The script first tests that the function exists,
// so an event sent before the bridge is in place is dropped quietly.
void GtkHost::emit(std::string_view label, std::string_view event) {
    const std::string script =
        "window.__FENNORY_EVENT__ && window.__FENNORY_EVENT__(" + js_string(event) + ", null);";
    (void)evaluate_script(label, script);
}

std::expected<void, HostError> GtkHost::evaluate_script(std::string_view label,
                                                        std::string_view script) {
    Window* window = find(label);
    if (!window) return std::unexpected(HostError{HostError::WindowNotFound{std::string(label)}});
    // The length is passed along, so the script needs no terminating zero. No callback is given:
    // success means the script was handed over, and an error inside it goes unreported.
    webkit_web_view_evaluate_javascript(window->view, script.data(),
                                        static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
    return {};
}

std::expected<void, HostError> GtkHost::print(std::string_view label,
                                              const std::optional<Paper>& paper) {
    // An unknown label is the only failure reported here. Cancelling the dialog also counts as
    // success.
    Window* window = find(label);
    if (!window) return std::unexpected(HostError{HostError::WindowNotFound{std::string(label)}});
    // The dialog is modal and runs here, on the main thread, so the command
    // answers once it has closed: the page keeps its print root from then
    // on, while the web view draws the pages that were chosen.
    WebKitPrintOperation* operation = webkit_print_operation_new(window->view);
    // Without a paper, the operation keeps its default page setup.
    if (paper) {
        GtkPageSetup* setup = page_setup_of(*paper);
        webkit_print_operation_set_page_setup(operation, setup);
        g_object_unref(setup);
    }
    webkit_print_operation_run_dialog(operation, GTK_WINDOW(window->window));
    g_object_unref(operation);
    return {};
}

// Hides the windows at once and asks the loop to end. Their records stay until the destructor
// takes them down with the signals already disconnected.
void GtkHost::exit(int status) {
    exit_status_ = status;
    for (auto& window : windows_)
        gtk_widget_hide(window->window);
    g_application_quit(G_APPLICATION(app_));
}

// Can be called from any thread. On the thread that runs the main loop the task runs at once,
// inside this call; from another thread it is queued, and post returns without waiting for it.
void GtkHost::post(std::function<void()> task) {
    g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_task,
                               new std::function<void()>(std::move(task)), nullptr);
}

// Shows the dialog on the main loop and blocks the caller until it is answered. The task may
// capture locals by reference only because future.get() keeps this frame alive until the task has
// set the answer.
std::optional<std::string> GtkHost::run_dialog(const FileDialog& dialog, bool save) {
    std::promise<std::optional<std::string>> answer;
    auto future = answer.get_future();
    post([&] {
        // Looked up inside the task, since windows_ is changed on the main thread. If the owner is
        // gone, the dialog opens without a parent.
        Window* owner = find(dialog.owner);
        const std::string title = dialog.title.value_or(save ? "Save" : "Open");
        // A copy, because a second round changes the suggested name and folder.
        FileDialog asked = dialog;
        std::optional<std::string> chosen;
        // A name typed without its type gets it; when that names a file
        // that exists, the dialog asks again so that its overwrite question
        // covers the file that would be replaced.
        for (bool again = true; again;) {
            again = false;
            GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
                title.c_str(), owner ? GTK_WINDOW(owner->window) : nullptr,
                save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr,
                nullptr);
            GtkFileFilter* filter = gtk_file_filter_new();
            gtk_file_filter_set_name(filter, asked.filter_name.c_str());
            // Turns an extension such as "txt" into the pattern "*.txt"; all of them share one
            // filter.
            for (const std::string& extension : asked.extensions)
                gtk_file_filter_add_pattern(filter, ("*." + extension).c_str());
            gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);
            if (save) {
                gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);
                if (!asked.file_name.empty())
                    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser),
                                                      asked.file_name.c_str());
            }
            if (asked.folder)
                gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser),
                                                    asked.folder->c_str());
            if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
                if (char* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser))) {
                    chosen = file;
                    g_free(file);
                    if (save) {
                        std::string typed = with_dialog_extension(*chosen, asked);
                        std::error_code error;
                        // Suppose "report" is typed, the type makes it "report.txt", and that file
                        // exists: the dialog opens again in the same folder with "report.txt"
                        // filled in. The overload with an error code does not throw, and a failed
                        // test counts as not existing.
                        if (typed != *chosen && std::filesystem::exists(typed, error)) {
                            const std::filesystem::path path(typed);
                            asked.file_name = path.filename().string();
                            asked.folder = path.parent_path();
                            // Forgets the first choice, so cancelling the second dialog gives no
                            // file at all.
                            chosen.reset();
                            again = true;
                        } else {
                            chosen = std::move(typed);
                        }
                    }
                } else if (char* uri = gtk_file_chooser_get_uri(GTK_FILE_CHOOSER(chooser))) {
                    // A place without a local path is returned as its URI. The existence test and
                    // second question above apply to local files only.
                    chosen = save ? with_dialog_extension(uri, asked) : std::string(uri);
                    g_free(uri);
                }
            }
            g_object_unref(chooser);
        }
        // Still empty if the user cancelled, and the caller gets that as nullopt.
        answer.set_value(std::move(chosen));
    });
    return future.get();
}

// Blocks the caller until the user answers, by the same posted task and future as run_dialog. The
// references captured there hold because this frame waits.
bool GtkHost::confirm(const ConfirmDialog& dialog) {
    std::promise<bool> answer;
    auto future = answer.get_future();
    post([&] {
        Window* owner = find(dialog.owner);
        // The texts go in through "%s" because these functions take a printf format: a percent
        // sign in a title or an address would otherwise be read as a directive.
        GtkWidget* box = gtk_message_dialog_new(
            owner ? GTK_WINDOW(owner->window) : nullptr,
            static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
            GTK_MESSAGE_WARNING, GTK_BUTTONS_NONE, "%s", dialog.title.c_str());
        gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box), "%s",
                                                 dialog.text.c_str());
        // A long host name without spaces breaks anywhere rather than
        // pushing the buttons off the screen.
        GList* labels = gtk_container_get_children(
            GTK_CONTAINER(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(box))));
        for (GList* item = labels; item != nullptr; item = item->next) {
            // The message area can hold other widgets, and the label calls below are valid for
            // labels only.
            if (!GTK_IS_LABEL(item->data)) continue;
            gtk_label_set_line_wrap(GTK_LABEL(item->data), TRUE);
            gtk_label_set_line_wrap_mode(GTK_LABEL(item->data), PANGO_WRAP_WORD_CHAR);
            gtk_label_set_max_width_chars(GTK_LABEL(item->data), 60);
        }
        g_list_free(labels);
        gtk_window_set_title(GTK_WINDOW(box), dialog.title.c_str());
        gtk_dialog_add_button(GTK_DIALOG(box), "_Cancel", GTK_RESPONSE_CANCEL);
        gtk_dialog_add_button(GTK_DIALOG(box), dialog.accept.c_str(), GTK_RESPONSE_ACCEPT);
        // Enter, Escape and closing the window all decline.
        gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_CANCEL);
        // Closing the window closes the question too; the reference keeps
        // the dialog valid until it is destroyed here.
        g_object_ref(box);
        // Runs a nested main loop, so windows can close and other tasks can run before it returns.
        const gint response = gtk_dialog_run(GTK_DIALOG(box));
        gtk_widget_destroy(box);
        g_object_unref(box);
        // Any response other than the accept button gives false, including the one sent when the
        // dialog is closed or destroyed.
        answer.set_value(response == GTK_RESPONSE_ACCEPT);
    });
    return future.get();
}

std::optional<std::string> GtkHost::open_dialog(const FileDialog& dialog) {
    return run_dialog(dialog, false);
}
std::optional<std::string> GtkHost::save_dialog(const FileDialog& dialog) {
    return run_dialog(dialog, true);
}

} // namespace fennory::shell
