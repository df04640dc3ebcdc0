#pragma once

// Which run-time class serves each page element type and each module name. The page
// instance creates components and modules from these class names through the object
// runtime, so the classes must be registered there (objc::registerClass).
//
// A plain value: fill it, then hand a copy to each page instance. Like any value, reading it
// from several threads at once is safe; changing it while another thread reads is not.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace runtime {

class PageFrameworkRegistry {
public:
    // A later registration of the same type or name replaces the earlier one.
    void registerComponent(std::string elementType, std::string className);
    void registerModule(std::string moduleName, std::string className);

    std::optional<std::string> componentClassName(std::string_view elementType) const;
    std::optional<std::string> moduleClassName(std::string_view moduleName) const;

private:
    std::map<std::string, std::string, std::less<>> m_components;
    std::map<std::string, std::string, std::less<>> m_modules;
};

}
