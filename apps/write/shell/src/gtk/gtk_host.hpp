#pragma once

// The desktop host: one GTK window per document with a WebKitGTK web view.
//
// The page comes only from our own scheme (fennory://app/), served from the
// embedded assets with their content-security policy; navigations anywhere
// else are refused (frames that show the page's own markup aside) and links
// open in the user's browser. The page reaches the shell through one script
// message handler whose every call gets one reply; calls are accepted only
// while the view shows our own page and only from its top frame. The bridge
// object the page expects is injected at document start into the top frame
// only. The web view's storage lives in the per-user data folder, so the
// page's settings outlive a restart.

#include <fennory/shell/host/host.hpp>
#include <fennory/shell/lib/shell.hpp>
#include <gtk/gtk.h>
#include <map>
#include <mutex>
#include <string>
#include <webkit2/webkit2.h>

namespace fennory::shell {

// With FENNORY_TRACE_START set, the steps of the start, the page's calls and
// the answers handed back are written to stderr, each with the time in
// milliseconds since the epoch (so that a launcher's own clock lines up with
// them), and the page's console goes to stdout, where the page (told by the
// bridge's metadata) writes its own steps and the keys it holds, replays and
// handles while it starts: where a start spends its time shows without a
// profiler. Off, a step costs one test.
void trace_start(std::string_view step, std::string_view detail = {});

class GtkHost final : public Host {
public:
    // The web view keeps its storage in `data_directory` (the per-user
    // data folder); an empty path keeps it in memory for this run only.
    GtkHost(GtkApplication* app, const fs::path& data_directory);
    ~GtkHost() override;

    void attach(Shell& shell) { shell_ = &shell; }
    const Shell* shell() const { return shell_; }
    int exit_status() const { return exit_status_; }

    [[nodiscard]] std::expected<void, HostError> create_window(const WindowSpec& spec) override;
    std::vector<std::string> windows() const override;
    bool has_window(std::string_view label) const override;
    std::optional<std::string> title(std::string_view label) const override;
    void set_title(std::string_view label, std::string_view title) override;
    std::optional<WindowGeometry> geometry(std::string_view label) const override;
    void bring_forward(std::string_view label) override;
    [[nodiscard]] std::expected<void, HostError> request_close(std::string_view label) override;
    void destroy(std::string_view label) override;
    void emit(std::string_view label, std::string_view event) override;
    [[nodiscard]] std::expected<void, HostError> evaluate_script(std::string_view label,
                                                                 std::string_view script) override;
    [[nodiscard]] std::expected<void, HostError> print(std::string_view label,
                                                       const std::optional<Paper>& paper) override;
    void exit(int status) override;
    void post(std::function<void()> task) override;
    std::optional<std::string> open_dialog(const FileDialog& dialog) override;
    std::optional<std::string> save_dialog(const FileDialog& dialog) override;
    bool confirm(const ConfirmDialog& dialog) override;

    struct Window {
        std::string label;
        GtkWidget* window = nullptr;
        WebKitWebView* view = nullptr;
        GtkHost* host = nullptr;
        std::string token;                // the bridge's, see new_frame_token
        std::vector<std::string> dragged; // the addresses of the files being dragged in
    };

private:
    Window* find(std::string_view label) const;
    std::optional<std::string> run_dialog(const FileDialog& dialog, bool save);
    GtkWidget* build_menu(Window& window);

    GtkApplication* app_;
    WebKitWebContext* context_ = nullptr;
    Shell* shell_ = nullptr;
    std::vector<std::unique_ptr<Window>> windows_; // in creation order
    int exit_status_ = 0;

    friend struct GtkCallbacks;
};

} // namespace fennory::shell
