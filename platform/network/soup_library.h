#pragma once

// Private to this library: libsoup's and GLib's functions as the cookie and HTTP code calls them,
// soup::NAME(...) for NAME, bound late. A process that never parses a cookie or fetches over
// HTTP (most script-engine runs) then never maps libsoup and the twenty-odd libraries it needs.
//
// Threading: any thread; the first call binds them all once.

#include "platform/foundation/late_bound_library.h"

#include <libsoup/soup.h>

#define VX_SOUP_FUNCTIONS(X) \
    X(g_ascii_strcasecmp) \
    X(g_bytes_get_data) \
    X(g_bytes_unref) \
    X(g_clear_error) \
    X(g_date_time_to_unix) \
    X(g_object_unref) \
    X(g_uri_get_host) \
    X(g_uri_get_path) \
    X(g_uri_get_scheme) \
    X(g_uri_parse) \
    X(g_uri_unref) \
    X(soup_cookie_applies_to_uri) \
    X(soup_cookie_domain_matches) \
    X(soup_cookie_free) \
    X(soup_cookie_get_domain) \
    X(soup_cookie_get_expires) \
    X(soup_cookie_get_http_only) \
    X(soup_cookie_get_name) \
    X(soup_cookie_get_path) \
    X(soup_cookie_get_secure) \
    X(soup_cookie_get_value) \
    X(soup_cookie_new) \
    X(soup_cookie_parse) \
    X(soup_cookie_set_secure) \
    X(soup_message_get_status) \
    X(soup_message_new) \
    X(soup_session_new_with_options) \
    X(soup_session_send_and_read) \
    X(soup_tld_domain_is_public_suffix) \
    X(soup_tld_get_base_domain)

namespace network::soup {

VX_LATE_BOUND_DECLARE(VX_SOUP_FUNCTIONS)

}
