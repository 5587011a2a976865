#pragma once

// The window host: what the shell needs of a desktop's windows and web
// views, and nothing more. The shell is written against this interface, so
// the same code runs on the GTK desktop host and on the headless host of the
// tests.
//
// Threads. Every function except post() and the dialogs is called on the
// host's main thread (the thread that runs its event loop). post() may be
// called from any thread. The dialogs are called from worker threads: the
// host shows them on its main thread and blocks the caller until the user
// answers, so no lock of the shell is held while a dialog is open.

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fennory::shell {

struct Paper;

// A document window as the configuration defines it (logical pixels).
struct WindowSpec {
    std::string label;
    std::string title = "Fennory Write";
    int width = 1200;
    int height = 800;
    int min_width = 800;
    int min_height = 600;
    std::optional<std::pair<int, int>> position;
};

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
};

// What placing a new window next to an anchor needs, in physical pixels.
struct WindowGeometry {
    double scale = 1;
    double outer_x = 0, outer_y = 0;
    double inner_width = 0, inner_height = 0;
    std::optional<Rect> monitor; // physical pixels
    double monitor_scale = 1;
};

struct FileDialog {
    std::string owner;                // the calling window's label
    std::optional<std::string> title; // none: the system's title
    std::string filter_name;
    std::vector<std::string> extensions; // without dots
    std::string file_name;               // save dialogs: the suggested name
    std::optional<std::filesystem::path> folder;
};

// A question only the user can answer: no script of the page reaches it.
struct ConfirmDialog {
    std::string owner; // the calling window's label
    std::string title;
    std::string text;
    std::string accept; // the button that says yes; the other one cancels
};

// The path a save dialog answered, with a file type of the dialog's filter
// added when the chosen name has none of them ("report" → "report.docx"), as
// desktop programs do: the suggested name's type when the filter lists it,
// else the filter's first. Without a filter the path stays as chosen.
std::string with_dialog_extension(std::string chosen, const FileDialog& dialog);

// Why the host could not do what the shell asked of a window; text() is
// the message the shell logs or gives the page.
struct HostError {
    struct WindowExists {
        std::string label;
        bool operator==(const WindowExists&) const = default;
    };
    struct WindowNotFound {
        std::string label;
        bool operator==(const WindowNotFound&) const = default;
    };
    // The web view would not take the page's message handler.
    struct MessageHandlerRefused {
        bool operator==(const MessageHandlerRefused&) const = default;
    };
    using Kind = std::variant<WindowExists, WindowNotFound, MessageHandlerRefused>;

    Kind kind;

    std::string text() const;
    bool operator==(const HostError&) const = default;
};

class Host {
public:
    virtual ~Host() = default;

    [[nodiscard]] virtual std::expected<void, HostError> create_window(const WindowSpec& spec) = 0;
    // The open windows' labels, in the window system's order.
    virtual std::vector<std::string> windows() const = 0;
    virtual bool has_window(std::string_view label) const = 0;
    virtual std::optional<std::string> title(std::string_view label) const = 0;
    virtual void set_title(std::string_view label, std::string_view title) = 0;
    virtual std::optional<WindowGeometry> geometry(std::string_view label) const = 0;
    // Un-minimise, show, focus; failures are ignored.
    virtual void bring_forward(std::string_view label) = 0;
    // As the user's click on the close button: the shell's close guard applies.
    [[nodiscard]] virtual std::expected<void, HostError> request_close(std::string_view label) = 0;
    // Closes without asking (the shell has decided).
    virtual void destroy(std::string_view label) = 0;
    // Sends an application event (payload null) to the page of `label`.
    virtual void emit(std::string_view label, std::string_view event) = 0;
    [[nodiscard]] virtual std::expected<void, HostError>
    evaluate_script(std::string_view label, std::string_view script) = 0;
    // The web view's own print dialog for the page as shown, set up for
    // `paper` (the page's size, no margins) when given.
    [[nodiscard]] virtual std::expected<void, HostError>
    print(std::string_view label, const std::optional<Paper>& paper) = 0;
    // Ends the process with `status`, from the event loop.
    virtual void exit(int status) = 0;

    // Runs `task` on the main thread, soon.
    virtual void post(std::function<void()> task) = 0;

    // Blocking dialogs (worker threads only); none when the user cancels.
    // The answer is a path, or a URL the shell converts.
    virtual std::optional<std::string> open_dialog(const FileDialog& dialog) = 0;
    virtual std::optional<std::string> save_dialog(const FileDialog& dialog) = 0;
    // Blocking too; true only when the user chose `accept`.
    virtual bool confirm(const ConfirmDialog& dialog) = 0;
};

} // namespace fennory::shell
