/*
 * Implements the log plugin's actions. Each line is built with lineOf and handed to a lazily made
 * TMBLOG, the system log and the shared WQLog of the app's log folder.
 */
#include "bridge/log/tg_log.h"

#include "bridge/log/tmb_log.h"
#include "bridge/log/wq_log.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/json.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/class_builder.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/pluginhost/tmb_script_actions.h"
#include "runtime/arguments/tg_plugin_param_helper.h"

OBJC_DEFINE_CLASS(TGLog)

void TGLog::defineMethods(objc::ClassBuilder<TGLog>& b)
{
    // logLevel: and clear: are registered as script actions, onMessage: as a plain method
    // answering an object.
    TMBScriptActions::action(b, "logLevel:", &TGLog::logLevel);
    b.method("onMessage:", &TGLog::onMessage);
    TMBScriptActions::action(b, "clear:", &TGLog::clear);
}

TGLog::TGLog() = default;
TGLog::~TGLog() = default;

std::string TGLog::lineOf(foundation::Value const& level, foundation::Value const& message)
{
    auto text = [](foundation::Value const& value) {
        // An object or array logs as its JSON text rather than as nothing.
        if (value.isDictionary() || value.isArray())
            return foundation::writeJson(value);
        return TGPluginParamHelper::getStringValue(value).value_or("");
    };
    // A level "warn" and message "hi" give "[warn] : hi\r\n"; a value with no string form gives an
    // empty part.
    return "[" + text(level) + "] : " + text(message) + "\r\n";
}

std::string TGLog::logPath() const
{
    auto app = appContext();
    return app ? app->appInfo()->logPath() : std::string();
}

Ref<WQLog> TGLog::debugConsole() const
{
    // Without an app there is no log folder, and the shared log must not take an empty one.
    auto const folder = logPath();
    return folder.empty() ? nullptr : WQLog::sharedInstanceWithPath(folder);
}

Ref<TMBLOG> TGLog::logger()
{
    // The writer is made once and kept, so one made without an app stays without a file even if
    // logPath later answers a folder.
    if (m_logger)
        return m_logger;
    m_logger = objc::make<TMBLOG>();
    // Without an app the writer has no file and writes nothing.
    if (auto const folder = logPath(); !folder.empty()) {
        m_logger->setLogPath(folder);
        m_logger->setLogFile(folder + "/" + TMBLOG::fileNameWithDate());
        // Type 1 is the file type that TMBLOG::write needs; clearOutDatelog then removes dated
        // files older than the kept days.
        m_logger->setLogType(1);
        m_logger->clearOutDatelog();
    }
    return m_logger;
}

void TGLog::logLevel(Ref<TGMethod> m)
{
    runtime::CallArguments const args(*m);
    // Without an arguments array nothing is logged.
    if (!args.passed())
        return;
    auto const line = lineOf(args[0], args[1]);
    logger()->write(line);
    foundation::SystemLog::write(line);
    if (auto console = debugConsole())
        console->logToWQDebugConsole(line);
}

Ref<NSObject> TGLog::onMessage(Ref<foundation::NSDictionary> message)
{
    auto const entry = foundation::unbox(message);
    if (auto console = debugConsole())
        console->logToWQDebugConsole(lineOf(entry["l"], entry["m"]));
    return nullptr;
}

void TGLog::clear(Ref<TGMethod>)
{
    logger()->clear();
}
