#include "runtime/app/tmb_resource_rule_table.h"

#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(TMBResourceRuleTable)

void TMBResourceRuleTable::defineMethods(objc::ClassBuilder<TMBResourceRuleTable>&) { }

foundation::Value TMBResourceRuleTable::rulesFor(std::string const& webviewKey) const
{
    auto found = m_rules.find(webviewKey);
    return found == m_rules.end() ? foundation::Value() : found->second;
}
