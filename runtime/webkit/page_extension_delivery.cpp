/*
 * Sends a page result or a page-function call to the extension in the page's process as a WebKit
 * user message, and hands the reply to a std::function kept on the heap until the send finishes. A
 * result's JSON, fence, text key and restart flag travel as parameters, while the growing text's
 * added part is written to a memory file whose descriptor rides in the message's descriptor list.
 * Both sends end in a callback that frees the function and skips it when the send was cancelled.
 * Otherwise it gets the reply as decoded here, through pageCallReplyOf for calls.
 */
#include "runtime/webkit/page_extension_delivery.h"

#include "runtime/webkit/page_extension/page_extension_messages.h"

#include <gio/gunixfdlist.h>
#include <webkit2/webkit2.h>

#include <sys/mman.h>
#include <unistd.h>

#include <memory>
#include <string_view>

namespace runtime::webkit {

namespace {

// A memory file holding the text; -1 when it cannot be made.
int fileWith(TextPiece const& text)
{
    // MFD_CLOEXEC keeps the descriptor out of programs started by exec; the name is only a label.
    int const file = memfd_create("vexa-text", MFD_CLOEXEC);
    if (file < 0)
        return -1;
    // The parts are written one after another, so the file holds them joined in order; a text with
    // no parts gives an empty file.
    for (auto const part : text.parts()) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped: a
        // 100-byte part written as 60 then 40 ends with written at 100.
        for (std::size_t written = 0; written < part.size();) {
            ssize_t const wrote = write(file, part.data() + written, part.size() - written);
            // Zero or an error ends the attempt: the descriptor is closed so it does not leak, and
            // -1 makes the caller send nothing.
            if (wrote <= 0) {
                close(file);
                return -1;
            }
            written += static_cast<std::size_t>(wrote);
        }
    }
    return file;
}

}

bool sendThroughExtension(WebKitWebView* view, GCancellable* cancellable, std::string const& callbackId, PageResult const& result,
    std::int64_t fence, std::function<void(bool delivered)> sent)
{
    // Stays null when the result has no growing text, so the message then carries no descriptors.
    GUnixFDList* files = nullptr;
    if (result.text) {
        int const file = fileWith(result.text->added);
        if (file < 0)
            return false;
        // The list takes the descriptor.
        files = g_unix_fd_list_new_from_array(&file, 1);
    }
    // The maybe-string of kDeliverFormat takes null for no key, and restart is false whenever
    // there is no text.
    GVariant* parameters = g_variant_new(kDeliverFormat, callbackId.c_str(), result.json.c_str(), static_cast<gint64>(fence),
        result.text ? result.text->key.c_str() : nullptr, static_cast<gboolean>(result.text && result.text->restart));
    WebKitUserMessage* message = webkit_user_message_new_with_fd_list(kDeliver, parameters, files);
    // Only this function's reference to the list is dropped here; the message was made with it.
    if (files)
        g_object_unref(files);
    // The callback goes to the heap because the send finishes later; the completion takes it back
    // into a unique_ptr so it is freed on every outcome, cancellation included.
    auto* heard = new std::function<void(bool)>(std::move(sent));
    webkit_web_view_send_message_to_page(view, message, cancellable,
        [](GObject* source, GAsyncResult* outcome, gpointer data) {
            std::unique_ptr<std::function<void(bool)>> heard(static_cast<std::function<void(bool)>*>(data));
            GError* failure = nullptr;
            WebKitUserMessage* reply = webkit_web_view_send_message_to_page_finish(WEBKIT_WEB_VIEW(source), outcome, &failure);
            // A cancelled send is told apart so that it reaches no callback at all, not even with
            // false.
            bool const cancelled = failure && g_error_matches(failure, G_IO_ERROR, G_IO_ERROR_CANCELLED);
            // A failure, a missing reply, or any reply other than kDelivered (kNotDelivered
            // included) counts as not delivered.
            bool const delivered = reply && std::string_view(webkit_user_message_get_name(reply)) == kDelivered;
            if (!cancelled)
                (*heard)(delivered);
            if (reply)
                g_object_unref(reply);
            if (failure)
                g_error_free(failure);
        },
        heard);
    // True only means the message was handed to the engine; the outcome comes later through
    // `sent`.
    return true;
}

PageCallReply pageCallReplyOf(char const* name, GVariant* parameters)
{
    PageCallReply answer;
    // A failed check returns the default answer, with reached false.
    if (!name || std::string_view(name) != kCalled || !parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE(kCalledFormat)))
        return answer;
    gboolean found = FALSE;
    char const* thrown = nullptr;
    // "&s" borrows the string from parameters, so it is copied into answer here; (true, nothing)
    // gives reached and found true and no thrown message.
    g_variant_get(parameters, "(bm&s)", &found, &thrown);
    answer.reached = true;
    answer.found = found;
    if (thrown)
        answer.thrown = thrown;
    return answer;
}

// Nothing can fail before the send, so unlike sendThroughExtension this returns nothing.
void callThroughExtension(WebKitWebView* view, GCancellable* cancellable, std::string const& path, std::string const& argumentsJSON,
    std::int64_t fence, std::function<void(PageCallReply)> replied)
{
    GVariant* parameters = g_variant_new(kCallPathFormat, path.c_str(), argumentsJSON.c_str(), static_cast<gint64>(fence));
    auto* heard = new std::function<void(PageCallReply)>(std::move(replied));
    webkit_web_view_send_message_to_page(view, webkit_user_message_new(kCallPath, parameters), cancellable,
        [](GObject* source, GAsyncResult* outcome, gpointer data) {
            std::unique_ptr<std::function<void(PageCallReply)>> heard(static_cast<std::function<void(PageCallReply)>*>(data));
            GError* failure = nullptr;
            WebKitUserMessage* reply = webkit_web_view_send_message_to_page_finish(WEBKIT_WEB_VIEW(source), outcome, &failure);
            bool const cancelled = failure && g_error_matches(failure, G_IO_ERROR, G_IO_ERROR_CANCELLED);
            // A failure gives reached false, as does a kNotDelivered reply through
            // pageCallReplyOf.
            auto answer = reply ? pageCallReplyOf(webkit_user_message_get_name(reply), webkit_user_message_get_parameters(reply))
                                : PageCallReply {};
            if (!cancelled)
                (*heard)(std::move(answer));
            if (reply)
                g_object_unref(reply);
            if (failure)
                g_error_free(failure);
        },
        heard);
}

}
