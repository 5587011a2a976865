// The least any web-view program does before a document's text is on
// screen: one GTK window whose web view shows a page of static text, with
// no script. Timed by open_document.sh in our program's place, it is the
// floor under our own start: window title as the program sets it.
//   fennory-webview-floor <document name>

#include <filesystem>
#include <gtk/gtk.h>
#include <string>
#include <webkit2/webkit2.h>

namespace {

void on_load(WebKitWebView*, WebKitLoadEvent event, gpointer window) {
    if (event != WEBKIT_LOAD_FINISHED) return;
    const auto* title =
        static_cast<const std::string*>(g_object_get_data(G_OBJECT(window), "fennory-title"));
    gtk_window_set_title(GTK_WINDOW(window), title->c_str());
}

} // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    const std::string name =
        argc > 1 ? std::filesystem::path(argv[1]).filename().string() : "Untitled";
    const std::string title = name + " – Fennory Write";
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1400, 1000);
    g_object_set_data(G_OBJECT(window), "fennory-title", const_cast<std::string*>(&title));
    GtkWidget* view = webkit_web_view_new();
    // The painter the program draws with.
    webkit_settings_set_hardware_acceleration_policy(
        webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
        WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load), window);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    // A sheet's width of serif text, as the program draws a page.
    std::string html = "<html><body style=\"font:16px serif;margin:40px 300px\">";
    for (int i = 0; i < 60; ++i)
        html += "<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod "
                "tempor incididunt ut labore et dolore magna aliqua.</p>";
    html += "</body></html>";
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), html.c_str(), "about:blank");
    gtk_widget_show_all(window);
    gtk_main();
}
