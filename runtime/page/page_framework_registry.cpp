/*
 * Keeps two maps, from element type and from module name to class name. Registering overwrites any
 * earlier entry, and a lookup of a name never registered answers nothing.
 */
#include "runtime/page/page_framework_registry.h"

namespace runtime {

namespace {

// The transparent std::less<> comparator lets a string_view key search the map without building a
// std::string.
std::optional<std::string> lookUp(std::map<std::string, std::string, std::less<>> const& table, std::string_view key)
{
    auto found = table.find(key);
    if (found == table.end())
        return std::nullopt;
    return found->second;
}

}

void PageFrameworkRegistry::registerComponent(std::string elementType, std::string className)
{
    m_components.insert_or_assign(std::move(elementType), std::move(className));
}

void PageFrameworkRegistry::registerModule(std::string moduleName, std::string className)
{
    m_modules.insert_or_assign(std::move(moduleName), std::move(className));
}

std::optional<std::string> PageFrameworkRegistry::componentClassName(std::string_view elementType) const
{
    return lookUp(m_components, elementType);
}

std::optional<std::string> PageFrameworkRegistry::moduleClassName(std::string_view moduleName) const
{
    return lookUp(m_modules, moduleName);
}

}
