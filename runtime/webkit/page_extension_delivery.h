#pragma once

// Results and page-function calls sent to a page through the extension in its process
// (page_extension/): the JSON as a message parameter and a growing text's added part as the
// bytes of a memory file, which the extension reads straight into the page. Long texts so reach
// the page without the view turning them into script values and serialising those for the
// page's process, and a call costs a message rather than a script run of the view's own.
//
// Threading: main thread.

#include "runtime/web/page_result.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

typedef struct _GCancellable GCancellable;
typedef struct _GVariant GVariant;
typedef struct _WebKitWebView WebKitWebView;

namespace runtime::webkit {

// False, sending nothing, when the text cannot be put in a file; else `sent` hears later
// whether the page got the result (not when the send was cancelled).
bool sendThroughExtension(WebKitWebView* view, GCancellable* cancellable, std::string const& callbackId, PageResult const& result,
    std::int64_t fence, std::function<void(bool delivered)> sent);

// What the page said of a call: whether it reached the page, whether the page had the
// function, and what the function threw.
struct PageCallReply {
    bool reached { false };
    bool found { false };
    std::optional<std::string> thrown;
};

// What the page's process replied to a call, from the reply's name and parameters (either may
// be null): reached only for a kCalled reply of kCalledFormat.
PageCallReply pageCallReplyOf(char const* name, GVariant* parameters);

// Calls the page function at `path` with the arguments' JSON text; `replied` hears the page's
// answer later (not when the send was cancelled).
void callThroughExtension(WebKitWebView* view, GCancellable* cancellable, std::string const& path, std::string const& argumentsJSON,
    std::int64_t fence, std::function<void(PageCallReply)> replied);

}
