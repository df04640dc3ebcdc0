/*
 * Holds the table from script name to class name, together with the app, which is stored weakly.
 */
#include "runtime/pluginhost/tmb_plugin_catalogue.h"

TMBPluginCatalogue::TMBPluginCatalogue(ClassNames classNames, Ref<NSObject> const& app, runtime::PageFrameworkRegistry pageFramework)
    : m_classNames(std::move(classNames))
    , m_app(app)
    , m_pageFramework(std::move(pageFramework))
{
}

std::optional<std::string> TMBPluginCatalogue::classNameFor(std::string_view scriptName) const
{
    // The transparent comparator lets a string_view be looked up without building a std::string.
    if (auto found = m_classNames.find(scriptName); found != m_classNames.end())
        return found->second;
    return std::nullopt;
}
