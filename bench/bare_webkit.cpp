// bare_webkit [--views N] [--round-trips N]: the anchor of bench/compare's page rows, the page
// engine with nothing of ours around it. As the shell does, it starts a display of its own (Xvfb,
// painting on the CPU) when there is none, and shows each view in an offscreen window at a
// phone's size; the views after the first are related to it, so that they share its page
// process. Each view loads a small script page that posts one script message once it has run;
// the run ends when all have. With --round-trips N the first view's page then sends N script
// messages one after another, each answered by one evaluate, and the run prints
// "interval MS", the time the round trips took.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int g_views = 1;
int g_roundTrips = 0;
int g_loaded = 0;
double g_started = 0;
pid_t g_server = 0;

double nowMs() { return static_cast<double>(g_get_monotonic_time()) / 1000; }

// Xvfb on a free display number, told to us through a pipe; false when it does not start.
bool startDisplay()
{
    if (char const* display = std::getenv("DISPLAY"); display && *display)
        return true;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    g_server = fork();
    if (g_server == 0) {
        dup2(pipeFds[1], 3);
        // Quiet about the display numbers it finds taken on the way.
        if (int quiet = open("/dev/null", O_WRONLY); quiet >= 0)
            dup2(quiet, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1280x1024x24", nullptr);
        _exit(127);
    }
    close(pipeFds[1]);
    std::string number;
    char c;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(pipeFds[0]);
    if (g_server < 0 || number.empty())
        return false;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", 0);
    return true;
}

void stopDisplay()
{
    if (g_server > 0) {
        kill(g_server, SIGTERM);
        waitpid(g_server, nullptr, 0);
    }
}

void onMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
{
    auto* view = static_cast<WebKitWebView*>(data);
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    int const sent = jsc_value_to_int32(value);
    if (sent < 0) {
        // A page has run.
        if (++g_loaded < g_views)
            return;
        if (g_roundTrips == 0)
            return gtk_main_quit();
        g_started = nowMs();
        webkit_web_view_evaluate_javascript(view, "answer(0)", -1, nullptr, nullptr, nullptr, nullptr, nullptr);
        return;
    }
    if (sent >= g_roundTrips) {
        std::printf("interval %.1f\n", nowMs() - g_started);
        return gtk_main_quit();
    }
    std::string const answer = "answer(" + std::to_string(sent) + ")";
    webkit_web_view_evaluate_javascript(view, answer.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

constexpr char kPage[] = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><script>"
                         "function answer(n) { window.webkit.messageHandlers.bridge.postMessage(n + 1); }"
                         "window.webkit.messageHandlers.bridge.postMessage(-1);"
                         "</script></body></html>";

WebKitWebView* openView(WebKitWebView* related)
{
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler(content, "bridge");
    auto* view = WEBKIT_WEB_VIEW(related ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "user-content-manager", content, nullptr)
                                         : g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content, nullptr));
    g_signal_connect(content, "script-message-received::bridge", G_CALLBACK(onMessage), view);
    GtkWidget* window = gtk_offscreen_window_new();
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_set_size_request(GTK_WIDGET(view), 390, 844);
    gtk_widget_show_all(window);
    webkit_web_view_load_html(view, kPage, "file:///");
    return view;
}

}

int main(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--views") == 0)
            g_views = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--round-trips") == 0)
            g_roundTrips = std::max(0, std::atoi(argv[i + 1]));
    }
    if (!startDisplay() || !gtk_init_check(nullptr, nullptr)) {
        std::fprintf(stderr, "bare_webkit: no display\n");
        stopDisplay();
        return 1;
    }
    WebKitWebView* first = openView(nullptr);
    for (int i = 1; i < g_views; ++i)
        openView(first);
    gtk_main();
    stopDisplay();
    return 0;
}
