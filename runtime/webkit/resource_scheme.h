#pragma once

// The page's requests that its frame's resource rules answer (runtime/web/resource_rule.h). Only
// the page's process sees a request before it leaves, so the extension there learns the rules'
// patterns and sends each request one matches to our scheme (page_extension_messages.h); the
// view's side answers it here from the rule's file as the rule's type, or fails it when no rule
// matches any more or the file cannot be read. Nothing of it reaches the network.
//
// Threading: main thread only, with GTK started (webkit_process.h).

#include "runtime/web/resource_rule.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct _GCancellable GCancellable;
typedef struct _WebKitWebView WebKitWebView;

namespace runtime::webkit {

// The page's URL that a request of the scheme carries (the scheme, ":" and the URL escaped
// whole); none for another URI or one that does not unescape.
std::optional<std::string> resourceRequestURL(std::string_view uri);
// Makes the web context answer the scheme; before the first web view, once is enough.
void answerResourceScheme();
// The view's rules from now on, in place of those before.
void setResourceRules(WebKitWebView* view, std::vector<ResourceRule> rules);
// Tells the view's page process the patterns of its rules: when they changed, and when the
// process is new (its extension said it is there), since a new process knows none.
void sendResourceMatches(WebKitWebView* view, GCancellable* cancellable);
// The view is going away.
void forgetResourceRules(WebKitWebView* view);

}
