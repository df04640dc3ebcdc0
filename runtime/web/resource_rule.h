#pragma once

// How a page's request is answered without the network: a request whose URL matches `match`
// (runtime/paths/url_pattern.h) gets the bytes of `file` as `mimeType`. The app's rule table
// (runtime/app/tmb_resource_rule_table.h) makes them from what a page gave; its frame keeps them
// and hands them to its web engine.
//
// Plain values.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace runtime {

struct ResourceRule {
    std::string match;
    std::filesystem::path file;
    std::string mimeType;
};

// The first rule that matches the URL; null when none does.
ResourceRule const* resourceRuleFor(std::vector<ResourceRule> const& rules, std::string_view url);

}
