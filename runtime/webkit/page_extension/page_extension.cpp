// Loaded by WebKit into each page's process (a web process extension): it hands the page the
// results and page-function calls the view sends it as messages, a growing text as the bytes of a file the view filled,
// so that long texts reach the page without the view turning them into script values first;
// and it sends the page's requests that a resource rule matches to the view's scheme, since
// only this process sees a request before it leaves (see page_extension_messages.h).
//
// Runs on the page process's main thread; links only GLib and WebKit.

#include "runtime/paths/url_pattern.h"
#include "runtime/webkit/page_extension/page_extension_messages.h"

#include <gio/gunixfdlist.h>
#include <webkit2/webkit-web-extension.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace runtime::webkit;

// The page's resource patterns, kept on the page object.
constexpr char kMatchesKey[] = "vexa-resource-matches";
using Matches = std::vector<std::string>;

void keepMatches(WebKitWebPage* page, WebKitUserMessage* message)
{
    GVariant* parameters = webkit_user_message_get_parameters(message);
    auto* matches = new Matches;
    if (parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE(kResourceMatchesFormat))) {
        GVariantIter* patterns = nullptr;
        g_variant_get(parameters, "(as)", &patterns);
        char const* pattern = nullptr;
        while (g_variant_iter_next(patterns, "&s", &pattern))
            matches->emplace_back(pattern);
        g_variant_iter_free(patterns);
    }
    g_object_set_data_full(G_OBJECT(page), kMatchesKey, matches, [](gpointer kept) { delete static_cast<Matches*>(kept); });
}

gboolean onSendRequest(WebKitWebPage* page, WebKitURIRequest* request, WebKitURIResponse*, gpointer)
{
    auto const* matches = static_cast<Matches const*>(g_object_get_data(G_OBJECT(page), kMatchesKey));
    char const* uri = webkit_uri_request_get_uri(request);
    if (!matches || !uri)
        return FALSE;
    std::string_view const url(uri);
    std::string const scheme = std::string(kResourceScheme) + ":";
    if (url.starts_with(scheme))
        return FALSE;
    for (auto const& match : *matches) {
        if (urlMatchesPattern(url, match)) {
            char* escaped = g_uri_escape_string(uri, nullptr, FALSE);
            webkit_uri_request_set_uri(request, (scheme + escaped).c_str());
            g_free(escaped);
            break;
        }
    }
    return FALSE;
}

// The added text as a byte array of the page, read from the message's file; null when it
// cannot be read whole.
JSCValue* addedBytes(JSCContext* context, WebKitUserMessage* message)
{
    GUnixFDList* files = webkit_user_message_get_fd_list(message);
    if (!files || g_unix_fd_list_get_length(files) < 1)
        return nullptr;
    int const file = g_unix_fd_list_get(files, 0, nullptr);
    if (file < 0)
        return nullptr;
    struct stat status {};
    JSCValue* bytes = nullptr;
    if (fstat(file, &status) == 0) {
        auto const size = static_cast<gsize>(status.st_size);
        bytes = jsc_value_new_typed_array(context, JSC_TYPED_ARRAY_UINT8, size);
        gsize length = 0;
        auto* data = static_cast<char*>(jsc_value_typed_array_get_data(bytes, &length));
        gsize read = 0;
        while (read < size) {
            ssize_t const got = pread(file, data + read, size - read, static_cast<off_t>(read));
            if (got <= 0)
                break;
            read += static_cast<gsize>(got);
        }
        if (read < size)
            g_clear_object(&bytes);
    }
    close(file);
    return bytes;
}

bool deliver(WebKitWebPage* page, WebKitUserMessage* message)
{
    GVariant* parameters = webkit_user_message_get_parameters(message);
    if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE(kDeliverFormat)))
        return false;
    char const* id = nullptr;
    char const* json = nullptr;
    gint64 fence = 0;
    char const* key = nullptr;
    gboolean restart = FALSE;
    g_variant_get(parameters, "(&s&sxm&sb)", &id, &json, &fence, &key, &restart);

    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    WebKitFrame* frame = webkit_web_page_get_main_frame(page);
    G_GNUC_END_IGNORE_DEPRECATIONS
    JSCContext* context = webkit_frame_get_js_context(frame);
    JSCValue* bytes = key ? addedBytes(context, message) : jsc_value_new_undefined(context);
    JSCValue* bridge = jsc_context_get_value(context, "__vexa");
    bool const reached = bytes && jsc_value_is_object(bridge);
    if (reached) {
        JSCValue* keyValue = key ? jsc_value_new_string(context, key) : jsc_value_new_undefined(context);
        JSCValue* done = jsc_value_object_invoke_method(bridge, "deliverBytes", G_TYPE_STRING, id, G_TYPE_STRING, json, G_TYPE_DOUBLE,
            static_cast<double>(fence), JSC_TYPE_VALUE, keyValue, JSC_TYPE_VALUE, bytes, G_TYPE_BOOLEAN, restart, G_TYPE_NONE);
        // What the page's callback threw stays in the page, as with any answer.
        jsc_context_clear_exception(context);
        g_clear_object(&done);
        g_object_unref(keyValue);
    }
    g_clear_object(&bytes);
    g_object_unref(bridge);
    g_object_unref(context);
    webkit_user_message_send_reply(message, webkit_user_message_new(reached ? kDelivered : kNotDelivered, nullptr));
    return true;
}

// A page function called by its path; the page's own exception goes back as its message.
bool callPath(WebKitWebPage* page, WebKitUserMessage* message)
{
    GVariant* parameters = webkit_user_message_get_parameters(message);
    if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE(kCallPathFormat)))
        return false;
    char const* path = nullptr;
    char const* arguments = nullptr;
    gint64 fence = 0;
    g_variant_get(parameters, "(&s&sx)", &path, &arguments, &fence);

    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    WebKitFrame* frame = webkit_web_page_get_main_frame(page);
    G_GNUC_END_IGNORE_DEPRECATIONS
    JSCContext* context = webkit_frame_get_js_context(frame);
    JSCValue* bridge = jsc_context_get_value(context, "__vexa");
    bool const reached = jsc_value_is_object(bridge);
    WebKitUserMessage* reply = nullptr;
    if (reached) {
        JSCValue* found = jsc_value_object_invoke_method(bridge, "callPath", G_TYPE_STRING, path, G_TYPE_STRING, arguments, G_TYPE_DOUBLE,
            static_cast<double>(fence), G_TYPE_NONE);
        std::string thrown;
        bool const threw = jsc_context_get_exception(context) != nullptr;
        if (threw) {
            char const* text = jsc_exception_get_message(jsc_context_get_exception(context));
            thrown = text ? text : "";
            jsc_context_clear_exception(context);
        }
        bool const had = found && jsc_value_is_boolean(found) && jsc_value_to_boolean(found);
        reply = webkit_user_message_new(kCalled, g_variant_new(kCalledFormat, static_cast<gboolean>(had || threw), threw ? thrown.c_str() : nullptr));
        g_clear_object(&found);
    }
    g_object_unref(bridge);
    g_object_unref(context);
    webkit_user_message_send_reply(message, reply ? reply : webkit_user_message_new(kNotDelivered, nullptr));
    return true;
}

gboolean onMessage(WebKitWebPage* page, WebKitUserMessage* message, gpointer)
{
    if (std::strcmp(webkit_user_message_get_name(message), kResourceMatches) == 0) {
        keepMatches(page, message);
        return TRUE;
    }
    if (std::strcmp(webkit_user_message_get_name(message), kCallPath) == 0) {
        if (!callPath(page, message))
            webkit_user_message_send_reply(message, webkit_user_message_new(kNotDelivered, nullptr));
        return TRUE;
    }
    if (std::strcmp(webkit_user_message_get_name(message), kDeliver) != 0)
        return FALSE;
    if (!deliver(page, message))
        webkit_user_message_send_reply(message, webkit_user_message_new(kNotDelivered, nullptr));
    return TRUE;
}

void onPageCreated(WebKitWebExtension*, WebKitWebPage* page, gpointer)
{
    g_signal_connect(page, "user-message-received", G_CALLBACK(onMessage), nullptr);
    g_signal_connect(page, "send-request", G_CALLBACK(onSendRequest), nullptr);
    webkit_web_page_send_message_to_view(page, webkit_user_message_new(kExtensionReady, nullptr), nullptr, nullptr, nullptr);
}

}

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension)
{
    g_signal_connect(extension, "page-created", G_CALLBACK(onPageCreated), nullptr);
}
