/*
 * Keeps each frame's resource rules as the page gave them and pushes their parsed form to the open
 * frame of that id. addRule parses each entry with ruleOf, stores the raw value under the frame
 * key in place of any earlier one, then applies the parsed rules while the window stack is still
 * alive. rulesFor answers the stored raw value.
 */
#include "runtime/app/tmb_resource_rule_table.h"

#include "platform/dispatch/main_thread_check.h"
#include "platform/objc/class_builder.h"
#include "runtime/paths/jt_path_util.h"
#include "runtime/web/resource_rule.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"

#include <optional>
#include <vector>

OBJC_DEFINE_CLASS(TMBResourceRuleTable)

namespace {

constexpr char kDefaultMimeType[] = "application/octet-stream";

std::optional<runtime::ResourceRule> ruleOf(foundation::Value const& entry, JTPathContext const& paths)
{
    auto const& match = entry["match"];
    auto const& redirect = entry["redirect"];
    if (!entry.isDictionary() || !match.isString() || match.asString().empty() || !redirect.isString())
        return std::nullopt;
    // The redirect script path is resolved against the app's folders; a path that does not resolve
    // drops the rule.
    auto const file = JTPathUtil::absolutePath(redirect.asString(), paths);
    if (!file)
        return std::nullopt;
    auto const& mime = entry["mime"];
    // The type comes from a non-empty mime if one is given, otherwise from the file's extension,
    // otherwise application/octet-stream.
    std::string mimeType = mime.isString() && !mime.asString().empty() ? mime.asString()
                                                                        : JTPathUtil::getMimeTypeFromPath(*file).value_or(kDefaultMimeType);
    return runtime::ResourceRule { match.asString(), *file, std::move(mimeType) };
}

}

void TMBResourceRuleTable::defineMethods(objc::ClassBuilder<TMBResourceRuleTable>&) { }

TMBResourceRuleTable::TMBResourceRuleTable() = default;
TMBResourceRuleTable::~TMBResourceRuleTable() = default;

Ref<TMBResourceRuleTable> TMBResourceRuleTable::create(Ref<TMBAppWindowStack> const& windows, JTPathContext paths)
{
    auto table = objc::make<TMBResourceRuleTable>();
    table->m_windows = windows;
    table->m_paths = std::move(paths);
    return table;
}

void TMBResourceRuleTable::addRule(foundation::Value rules, std::string const& webviewKey)
{
    VX_CHECK_MAIN_THREAD();
    std::vector<runtime::ResourceRule> applied;
    // A value that is not an array gives no rules, so the open frame receives an empty list.
    if (rules.isArray()) {
        for (auto const& entry : rules.asArray()) {
            if (auto rule = ruleOf(entry, m_paths))
                applied.push_back(std::move(*rule));
        }
    }
    // The raw value is stored even when none of its entries was usable.
    m_rules[webviewKey] = std::move(rules);
    // The window stack is held weakly; once it is gone the rules are only stored.
    auto windows = m_windows.lock();
    // A key with no open frame is only stored, and rulesFor still answers it.
    if (auto frame = windows ? windows->getFrameByIDWithOutClosing(webviewKey) : nullptr)
        frame->setResourceRules(std::move(applied));
}

foundation::Value TMBResourceRuleTable::rulesFor(std::string const& webviewKey) const
{
    auto found = m_rules.find(webviewKey);
    return found == m_rules.end() ? foundation::Value() : found->second;
}
