/*
 * Keeps one shared debug-console log per process and passes every file operation to a LogFileChain
 * held through a shared pointer. Appends are queued on TMBCore's background runner with only a
 * weak pointer to the chain. genLogFile and the resign-active step call the chain directly. An
 * observer added in the constructor and removed in the destructor delivers the resign-active
 * notification.
 */
#include "bridge/log/wq_log.h"

#include "bridge/log/log_file_chain.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_application.h"
#include "runtime/engine/tmb_core.h"

#include <mutex>

OBJC_DEFINE_CLASS(WQLog)

namespace {

std::mutex sharedMutex;
Ref<WQLog> sharedLog;

}

void WQLog::defineMethods(objc::ClassBuilder<WQLog>& b)
{
    b.classMethod("sharedInstanceWithPath:", &WQLog::sharedInstanceWithPath);
    b.method("logToWQDebugConsole:", &WQLog::logToWQDebugConsole);
    b.method("genLogFile:", &WQLog::genLogFile);
    b.method("appWillResignActiveNotification", &WQLog::appWillResignActiveNotification);
}

Ref<WQLog> WQLog::sharedInstanceWithPath(std::string const& path)
{
    // The mutex makes creation happen once even when first calls race; the path of any later call
    // is ignored.
    std::lock_guard lock(sharedMutex);
    if (!sharedLog)
        sharedLog = objc::make<WQLog>(path);
    return sharedLog;
}

void WQLog::resetSharedInstance()
{
    std::lock_guard lock(sharedMutex);
    sharedLog = nullptr;
}

WQLog::WQLog(std::filesystem::path logRootPath)
    : m_files(std::make_shared<bridge::LogFileChain>(std::move(logRootPath)))
{
    foundation::NSNotificationCenter::defaultCenter().addObserver(this, uikit::UIApplicationWillResignActiveNotification, nullptr,
        [log = Weak<WQLog>(this)](foundation::NSNotification const&) {
            if (auto alive = log.lock())
                alive->appWillResignActiveNotification();
        });
}

WQLog::~WQLog()
{
    foundation::NSNotificationCenter::defaultCenter().removeObserver(this);
}

std::filesystem::path const& WQLog::logRootPath() const { return m_files->root(); }

void WQLog::logToWQDebugConsole(std::string text)
{
    // The worker gets the files, never the log: it cannot end the log's life there.
    TMBCore::runInBackgroud([files = std::weak_ptr<bridge::LogFileChain>(m_files), text = std::move(text)] {
        // If the chain has already been freed, the queued text is dropped unwritten.
        if (auto alive = files.lock())
            alive->append(text);
    });
}

std::string WQLog::genLogFile(std::string const& name) { return m_files->startFile(name).string(); }

void WQLog::appWillResignActiveNotification() { m_files->linkBackToFirst(); }
