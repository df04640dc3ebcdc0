#pragma once

// The log plugin. A script's line "[<level>] : <message>\r\n" goes to three places: the
// runtime's log writer (a dated file in the app's log folder), the system log and the
// debug-console log files (wq_log.h). Lines the runtime hands over with onMessage: go to the
// debug-console files only.
//
// Threading: actions run on the main thread; the debug-console appends happen later, on the
// runtime's background runner. Lifetime: the frame owns the plugin; the plugin owns its writer.

#include "platform/foundation/ns_dictionary.h"
#include "runtime/pluginhost/tg_method.h"
#include "runtime/plugin/tg_plugin.h"

#include <string>

class TMBLOG;
class WQLog;

class TGLog : public TGPlugin {
    OBJC_CLASS(TGLog, TGPlugin)
public:
    static void defineMethods(objc::ClassBuilder<TGLog>&);

    TGLog();
    ~TGLog() override;

    // "[level, message]"; nothing without an arguments array.
    void logLevel(Ref<TGMethod>);
    // "onMessage:": {"l": level, "m": message}; answers nil.
    Ref<NSObject> onMessage(Ref<foundation::NSDictionary>);
    // Empties the runtime writer's file.
    void clear(Ref<TGMethod>);

    // The runtime writer, made on first use ("createLogger").
    Ref<TMBLOG> logger();

private:
    static std::string lineOf(foundation::Value const& level, foundation::Value const& message);
    // The shared debug-console log of the app's log folder; null without an app.
    Ref<WQLog> debugConsole() const;
    std::string logPath() const;

    Ref<TMBLOG> m_logger;
};
