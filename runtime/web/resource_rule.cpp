/*
 * Picks the first rule, in table order, whose pattern matches the URL by a linear scan; no match
 * gives null.
 */
#include "runtime/web/resource_rule.h"

#include "runtime/paths/url_pattern.h"

#include <algorithm>

namespace runtime {

ResourceRule const* resourceRuleFor(std::vector<ResourceRule> const& rules, std::string_view url)
{
    auto const found = std::find_if(rules.begin(), rules.end(), [&](ResourceRule const& rule) { return urlMatchesPattern(url, rule.match); });
    return found == rules.end() ? nullptr : &*found;
}

}
