#pragma once

// The app's rules for the resource requests of its pages ("overrideResourceRuleManager"): the
// rules a page gave for a frame, by the frame's id; a later set for the same frame replaces the
// earlier one. Each rule is a dictionary:
//   "match"     the URLs it answers (runtime/paths/url_pattern.h), a text that is not empty;
//   "redirect"  the script path of the file that answers them (runtime/paths/jt_path_util.h);
//   "mime"      the answer's type; by default the file's, by its extension.
// Rules are applied at once to the open frame of that id (TMBCoreAppFrame::setResourceRules):
// its page's requests and its page loads that one matches are answered from the file. An entry
// that is not such a dictionary, or whose file lies outside the app's folders, is left out.
//
// Main thread only; the app owns its table.

#include "platform/foundation/value.h"
#include "platform/objc/object.h"
#include "runtime/paths/jt_path_context.h"

#include <map>
#include <string>

class TMBAppWindowStack;

class TMBResourceRuleTable : public NSObject {
    OBJC_CLASS(TMBResourceRuleTable, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<TMBResourceRuleTable>&);
    // The app's frames (held weakly) and the folders script paths name.
    static Ref<TMBResourceRuleTable> create(Ref<TMBAppWindowStack> const& windows, JTPathContext paths);

    TMBResourceRuleTable();
    ~TMBResourceRuleTable() override;

    // "addRule:withWebviewKey:".
    void addRule(foundation::Value rules, std::string const& webviewKey);
    // As the page gave them; null when the frame has none.
    foundation::Value rulesFor(std::string const& webviewKey) const;
    void removeRulesFor(std::string const& webviewKey) { m_rules.erase(webviewKey); }

private:
    Weak<TMBAppWindowStack> m_windows;
    JTPathContext m_paths;
    std::map<std::string, foundation::Value> m_rules;
};
