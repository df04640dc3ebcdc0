/*
 * Answers requests of kResourceScheme from each view's resource rules, kept in a map used on the
 * main thread only. setResourceRules stores a view's rules and sendResourceMatches sends their
 * patterns to the view's page process. answer, registered once with the web context by
 * answerResourceScheme, turns the request's URI back into the page's URL, finds the rule for it
 * and streams the rule's file as the rule's MIME type. forgetResourceRules drops a view's entry.
 */
#include "runtime/webkit/resource_scheme.h"

#include "platform/dispatch/main_thread_check.h"
#include "runtime/webkit/page_extension/page_extension_messages.h"
#include "runtime/webkit/webkit_process.h"

#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace runtime::webkit {

namespace {

// Main thread only.
std::map<WebKitWebView*, std::vector<ResourceRule>>& viewRules()
{
    // Keyed by the view pointer, so a view's entry has to be erased through forgetResourceRules
    // before another view could take its address.
    static std::map<WebKitWebView*, std::vector<ResourceRule>> rules;
    return rules;
}

void fail(WebKitURISchemeRequest* request, std::string const& message)
{
    // Every failure, an unreadable file included, is reported to the page as not found.
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

void answer(WebKitURISchemeRequest* request, gpointer)
{
    std::string const uri = webkit_uri_scheme_request_get_uri(request);
    auto const url = resourceRequestURL(uri);
    auto const rules = viewRules().find(webkit_uri_scheme_request_get_web_view(request));
    // No URL, no rules for the view, or no matching rule all fail the same way; the rules may have
    // changed since the page's process was told their patterns.
    auto const* rule = url && rules != viewRules().end() ? resourceRuleFor(rules->second, *url) : nullptr;
    if (!rule)
        return fail(request, "no resource rule answers " + uri);
    GFile* file = g_file_new_for_path(rule->file.c_str());
    GError* error = nullptr;
    GFileInputStream* stream = g_file_read(file, nullptr, &error);
    g_object_unref(file);
    if (!stream) {
        fail(request, *url + ": " + error->message);
        g_error_free(error);
        return;
    }
    // A length of -1 leaves the size unknown, so the file is streamed as it is read.
    webkit_uri_scheme_request_finish(request, G_INPUT_STREAM(stream), -1, rule->mimeType.c_str());
    g_object_unref(stream);
}

}

std::optional<std::string> resourceRequestURL(std::string_view uri)
{
    std::string const prefix = std::string(kResourceScheme) + ":";
    if (!uri.starts_with(prefix))
        return std::nullopt;
    std::string const escaped(uri.substr(prefix.size()));
    // A null from the unescaping, as for a bad escape like "%zz", ends in none.
    std::unique_ptr<char, decltype(&g_free)> url(g_uri_unescape_string(escaped.c_str(), nullptr), g_free);
    if (!url)
        return std::nullopt;
    return std::string(url.get());
}

void answerResourceScheme()
{
    VX_CHECK_MAIN_THREAD();
    static bool registered = false;
    // std::exchange sets the flag and returns its old value, so only the first call registers the
    // scheme.
    if (std::exchange(registered, true))
        return;
    WebKitWebContext* context = webContext();
    webkit_web_context_register_uri_scheme(context, kResourceScheme, answer, nullptr, nullptr);
    // Pages of any origin may use the answers, scripts' fetches included.
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, kResourceScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kResourceScheme);
}

void setResourceRules(WebKitWebView* view, std::vector<ResourceRule> rules)
{
    VX_CHECK_MAIN_THREAD();
    viewRules()[view] = std::move(rules);
}

void sendResourceMatches(WebKitWebView* view, GCancellable* cancellable)
{
    VX_CHECK_MAIN_THREAD();
    auto const rules = viewRules().find(view);
    // A view never given rules sends nothing, so a new page process of it knows no patterns.
    if (rules == viewRules().end())
        return;
    GVariantBuilder patterns;
    g_variant_builder_init(&patterns, G_VARIANT_TYPE("as"));
    for (auto const& rule : rules->second)
        g_variant_builder_add(&patterns, "s", rule.match.c_str());
    // No completion callback, since the extension sends no reply to kResourceMatches.
    webkit_web_view_send_message_to_page(view, webkit_user_message_new(kResourceMatches, g_variant_new(kResourceMatchesFormat, &patterns)),
        cancellable, nullptr, nullptr);
}

void forgetResourceRules(WebKitWebView* view)
{
    VX_CHECK_MAIN_THREAD();
    viewRules().erase(view);
}

}
