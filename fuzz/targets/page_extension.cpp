// What the page's process sends the view (the input's first byte picks which): a call's reply,
// any GVariant of a few types read as the view reads it, reached only as a "called" reply of its
// format, with a thrown text that is UTF-8; and a request of the resource scheme, whose URL,
// escaped again as the extension escapes it, comes back the same, and whose rule, when one
// answers, is one whose pattern matches that URL.
#include "fuzz/fuzz_target.h"
#include "platform/foundation/utf8.h"
#include "runtime/paths/url_pattern.h"
#include "runtime/web/resource_rule.h"
#include "runtime/webkit/page_extension/page_extension_messages.h"
#include "runtime/webkit/page_extension_delivery.h"
#include "runtime/webkit/resource_scheme.h"

#include <glib.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char const* kReplyTypes[] = { runtime::webkit::kCalledFormat, "(bs)", "(bmsx)", "ms", "(mbs)", "v" };

void readReply(fuzz::Input input)
{
    if (input.empty())
        return;
    char const* type = kReplyTypes[(input[0] >> 1) % std::size(kReplyTypes)];
    char const* name = input[0] & 1 ? runtime::webkit::kCalled : runtime::webkit::kDelivered;
    auto data = input.subspan(1);
    GBytes* bytes = g_bytes_new(data.data(), data.size());
    GVariant* parameters = g_variant_ref_sink(g_variant_new_from_bytes(G_VARIANT_TYPE(type), bytes, FALSE));
    g_bytes_unref(bytes);
    auto const reply = runtime::webkit::pageCallReplyOf(name, parameters);
    g_variant_unref(parameters);
    bool const called = std::string_view(name) == runtime::webkit::kCalled && std::string_view(type) == runtime::webkit::kCalledFormat;
    VX_FUZZ_CHECK(reply.reached == called);
    if (!reply.reached)
        VX_FUZZ_CHECK(!reply.found && !reply.thrown);
    if (reply.thrown)
        VX_FUZZ_CHECK(foundation::isValidUtf8(*reply.thrown) && reply.thrown->find('\0') == std::string::npos);
}

void readResourceRequest(std::string_view uri)
{
    static std::vector<runtime::ResourceRule> const rules {
        { "https://example.com/*.png", "/nonexistent/a.png", "image/png" },
        { "*://*/api/*", "/nonexistent/b.json", "application/json" },
    };
    auto const url = runtime::webkit::resourceRequestURL(uri);
    if (!url)
        return;
    VX_FUZZ_CHECK(url->find('\0') == std::string::npos);
    std::unique_ptr<char, decltype(&g_free)> escaped(g_uri_escape_string(url->c_str(), nullptr, FALSE), g_free);
    auto const again = runtime::webkit::resourceRequestURL(std::string(runtime::webkit::kResourceScheme) + ":" + escaped.get());
    VX_FUZZ_CHECK(again && *again == *url);
    if (auto const* rule = runtime::resourceRuleFor(rules, *url))
        VX_FUZZ_CHECK(urlMatchesPattern(*url, rule->match));
}

}

VX_FUZZ_TARGET(page_extension)
{
    if (input.empty())
        return;
    if (input[0] % 2 == 0)
        readReply(input.subspan(1));
    else
        readResourceRequest(fuzz::textOf(input.subspan(1)));
}

VX_FUZZ_SEEDS(page_extension)
{
    auto serialised = [](GVariant* value, std::uint8_t selector) {
        g_variant_ref_sink(value);
        auto const* data = static_cast<std::uint8_t const*>(g_variant_get_data(value));
        fuzz::Bytes bytes { 0, selector };
        bytes.insert(bytes.end(), data, data + g_variant_get_size(value));
        g_variant_unref(value);
        return bytes;
    };
    return {
        serialised(g_variant_new("(bms)", TRUE, "TypeError: x is not a function"), 1),
        serialised(g_variant_new("(bms)", FALSE, nullptr), 1),
        serialised(g_variant_new("(bs)", TRUE, "thrown"), 3),
        fuzz::bytesOf(std::string("\1") + runtime::webkit::kResourceScheme + ":https%3A%2F%2Fexample.com%2Fimg%2Fa.png"),
        fuzz::bytesOf(std::string("\1") + runtime::webkit::kResourceScheme + ":http://host/api/v1?q=%E2%9C%93%25"),
    };
}
