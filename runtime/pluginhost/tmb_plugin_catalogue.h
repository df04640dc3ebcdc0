#pragma once

// What the plugin hosts of an app's frames know of the app: the class behind each script-side
// plugin name, the app object plugins are made with, and whether the app has started (with the
// options plugins then receive in onAppStarted:); and what its pages' page framework makes
// elements and modules of. The app makes one and hands it to its window
// stack, which hands it to every frame. Main thread only.

#include "platform/foundation/value.h"
#include "platform/objc/object.h"
#include "runtime/page/page_framework_registry.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class TMBPluginCatalogue {
public:
    using ClassNames = std::map<std::string, std::string, std::less<>>;

    // The app is held weakly.
    TMBPluginCatalogue(ClassNames classNames, Ref<NSObject> const& app, runtime::PageFrameworkRegistry pageFramework = {});

    std::optional<std::string> classNameFor(std::string_view scriptName) const;
    Ref<NSObject> app() const { return m_app.lock(); }
    runtime::PageFrameworkRegistry const& pageFramework() const { return m_pageFramework; }

    bool isStarted() const { return m_started.has_value(); }
    // Empty before the app starts.
    foundation::Value::Dictionary startOptions() const { return m_started.value_or(foundation::Value::Dictionary {}); }
    void markStarted(foundation::Value::Dictionary options) { m_started = std::move(options); }
    void markStopped() { m_started.reset(); }

private:
    ClassNames m_classNames;
    Weak<NSObject> m_app;
    runtime::PageFrameworkRegistry m_pageFramework;
    std::optional<foundation::Value::Dictionary> m_started;
};
