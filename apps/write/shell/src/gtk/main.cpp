// fennory-write [--smoke] [files...]: the desktop program.
//
// One running instance per user: GApplication on the user's session bus
// carries a second launch's arguments and working directory to the running
// instance (the bus is the user's own, so no other user can reach it). The
// self-test runs alone and never hands over.

#include "gtk/editing_core.hpp"
#include "gtk/gtk_host.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using namespace fennory::shell;

struct Program {
    std::unique_ptr<GtkHost> host;
    std::unique_ptr<Shell> shell;
};

int on_command_line(GApplication* application, GApplicationCommandLine* command_line,
                    gpointer data) {
    auto* program = static_cast<Program*>(data);
    gint argc = 0;
    gchar** argv = g_application_command_line_get_arguments(command_line, &argc);
    std::vector<std::string> args(argv, argv + argc);
    g_strfreev(argv);
    const gchar* cwd = g_application_command_line_get_cwd(command_line);
    const fs::path working_directory = cwd ? fs::path(cwd) : fs::path();
    if (program->shell) {
        program->shell->second_instance(args, working_directory);
        return 0;
    }
    trace_start("first instance");
    const fs::path data_directory = default_data_directory();
    program->host = std::make_unique<GtkHost>(GTK_APPLICATION(application), data_directory);
    program->shell =
        std::make_unique<Shell>(*program->host, ShellOptions{.args = std::move(args),
                                                             .working_directory = working_directory,
                                                             .data_directory = data_directory,
                                                             .core = desktop_editing_core()});
    program->host->attach(*program->shell);
    if (auto made = program->host->create_window(Shell::window_spec("main")); !made) {
        std::fprintf(stderr, "error while building Fennory Write: %s\n",
                     made.error().text().c_str());
        std::exit(101);
    }
    program->shell->ready();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    trace_start("main");
    std::vector<std::string> args(argv, argv + argc);
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(
            stderr,
            "fennory-write: no graphical display found (DISPLAY or WAYLAND_DISPLAY is not set).\n"
            "Start it from a desktop session, or under a virtual display: xvfb-run -a "
            "fennory-write\n");
        return 1;
    }
    trace_start("gtk ready");
    GApplicationFlags flags = G_APPLICATION_HANDLES_COMMAND_LINE;
    if (has_smoke_switch(args))
        flags = static_cast<GApplicationFlags>(flags | G_APPLICATION_NON_UNIQUE);
    GtkApplication* app = gtk_application_new(std::string(application_id).c_str(), flags);
    Program program;
    g_signal_connect(app, "command-line", G_CALLBACK(on_command_line), &program);
    const int status = g_application_run(G_APPLICATION(app), argc, argv);
    const int exit_status = program.host ? program.host->exit_status() : status;
    // The shell first: its commands still in flight answer through the host.
    program.shell.reset();
    program.host.reset();
    g_object_unref(app);
    return exit_status ? exit_status : status;
}
