/*
 * Performs one GET by building a libsoup message and a session with the given timeout, then
 * reading the whole body in one blocking call. Both objects are released on the success path and
 * on the failure path.
 */
#include "platform/network/http_get.h"

#include "platform/network/soup_library.h"

namespace network {

foundation::ErrorOr<HTTPResponse> httpGet(std::string const& url, unsigned timeoutSeconds)
{
    SoupMessage* message = soup::soup_message_new("GET", url.c_str());
    // Null when libsoup cannot read the text as an address; nothing has been made yet that needs
    // releasing.
    if (!message)
        return foundation::Error { HTTPGetErrorDomain, kHTTPGetBadURL, "not an HTTP address: " + url };
    SoupSession* session = soup::soup_session_new_with_options("timeout", timeoutSeconds, nullptr);
    GError* error = nullptr;
    GBytes* body = soup::soup_session_send_and_read(session, message, nullptr, &error);
    foundation::ErrorOr<HTTPResponse> result = foundation::Error {};
    if (body) {
        gsize size = 0;
        auto const* bytes = static_cast<char const*>(soup::g_bytes_get_data(body, &size));
        // A null data pointer is replaced by empty text so that the string is never built by
        // reading through null.
        result = HTTPResponse { static_cast<int>(soup::soup_message_get_status(message)), std::string(bytes ? bytes : "", size) };
        soup::g_bytes_unref(body);
    } else {
        // The message is copied into the Error before g_clear_error frees the GError.
        result = foundation::Error { HTTPGetErrorDomain, kHTTPGetTransportFailed, error ? error->message : "no answer" };
        soup::g_clear_error(&error);
    }
    soup::g_object_unref(session);
    soup::g_object_unref(message);
    return result;
}

}
