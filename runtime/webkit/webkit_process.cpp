/*
 * Starts GTK and builds the process's single WebKit web context lazily, each held in a
 * function-local static, so the work runs at the first call and every later call returns the same
 * result. The context's data manager keeps site data and caches under the sandbox's Library, with
 * cookies in an SQLite file there that always accepts cookies. The cookie manager accessor reads
 * back through that same context. pumpUntil runs the GLib main loop in bounded slices until a
 * predicate holds or a deadline passes.
 */
#include "runtime/webkit/webkit_process.h"

#include "platform/foundation/sandbox.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>

namespace runtime::webkit {

bool startGtk()
{
    // gtk_init_check runs only once, so a start that failed stays false for every later call.
    static bool const started = gtk_init_check(nullptr, nullptr);
    return started;
}

WebKitWebContext* webContext()
{
    static WebKitWebContext* const context = [] {
        auto const library = foundation::Sandbox::current()->library();
        auto const data = library / "WebKit";
        auto const cookies = library / "Cookies" / "cookies.sqlite";
        WebKitWebsiteDataManager* manager = webkit_website_data_manager_new("base-data-directory", data.c_str(),
            "base-cache-directory", (library / "Caches" / "WebKit").c_str(), nullptr);
        WebKitCookieManager* jar = webkit_website_data_manager_get_cookie_manager(manager);
        // The Cookies folder is made before the store is pointed at a file inside it; this
        // overload throws if the folder cannot be made.
        std::filesystem::create_directories(cookies.parent_path());
        webkit_cookie_manager_set_persistent_storage(jar, cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
        webkit_cookie_manager_set_accept_policy(jar, WEBKIT_COOKIE_POLICY_ACCEPT_ALWAYS);
        WebKitWebContext* made = webkit_web_context_new_with_website_data_manager(manager);
        // The context keeps its own reference to the manager, so this one is dropped.
        g_object_unref(manager);
        // Page processes load the extension that takes results (page_extension/) where it was built.
        std::error_code missing;
        // The error_code overload makes an unreadable path count as missing instead of throwing;
        // without the .so no extension directory is set.
        if (std::filesystem::exists(std::filesystem::path(VX_PAGE_EXTENSION_DIR) / "vexa-page-extension.so", missing))
            webkit_web_context_set_web_extensions_directory(made, VX_PAGE_EXTENSION_DIR);
        return made;
    }();
    return context;
}

WebKitCookieManager* cookieManager()
{
    // Goes through webContext(), so a first cookie query also builds the context.
    return webkit_website_data_manager_get_cookie_manager(webkit_web_context_get_website_data_manager(webContext()));
}

bool pumpUntil(std::function<bool()> const& done, std::chrono::milliseconds limit)
{
    auto const giveUp = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        // The deadline is checked before each wait, so done() is looked at again after every
        // event; a zero limit answers false unless done() already holds.
        if (std::chrono::steady_clock::now() >= giveUp)
            return false;
        // Wakes at least every 50 ms to look at the clock.
        guint const timer = g_timeout_add(50, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
        // With may_block TRUE, one iteration waits for at least one event; the timer guarantees
        // one arrives within 50 ms, so a 10 s limit with no other events takes about 200 passes.
        g_main_context_iteration(nullptr, TRUE);
        // Removing the timer each pass keeps sources from piling up over the iterations.
        g_source_remove(timer);
    }
    return true;
}

}
