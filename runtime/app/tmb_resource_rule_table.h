#pragma once

// The app's rules for the resource requests of its pages ("overrideResourceRuleManager"): the
// rules a page gave for a frame, by the frame's id; a later set for the same frame replaces the
// earlier one. Main thread only; the app owns its table.

#include "platform/foundation/value.h"
#include "platform/objc/object.h"

#include <map>
#include <string>

class TMBResourceRuleTable : public NSObject {
    OBJC_CLASS(TMBResourceRuleTable, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<TMBResourceRuleTable>&);

    TMBResourceRuleTable() = default;

    // "addRule:withWebviewKey:".
    void addRule(foundation::Value rules, std::string const& webviewKey) { m_rules[webviewKey] = std::move(rules); }
    // Null when the frame has none.
    foundation::Value rulesFor(std::string const& webviewKey) const;
    void removeRulesFor(std::string const& webviewKey) { m_rules.erase(webviewKey); }

private:
    std::map<std::string, foundation::Value> m_rules;
};
