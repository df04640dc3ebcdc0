#include "bridge/log/wq_log.h"

#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/user_defaults.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_application.h"
#include "runtime/plugin/background_work.h"

OBJC_DEFINE_CLASS(WQLog)

namespace {

using foundation::NSFileManager;

constexpr std::string_view kLinkMarker("\xFF\xFF\xFF\xFF", 4);

std::mutex sharedMutex;
Ref<WQLog> sharedLog;

void makeEmptyFile(std::filesystem::path const& path)
{
    auto& files = NSFileManager::defaultManager();
    (void)files.createDirectoryAtPath(path.parent_path(), true);
    (void)files.writeFileAtomically(path, std::string_view());
}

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

WQLog::WQLog(std::filesystem::path logRootPath) : m_logRootPath(std::move(logRootPath))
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

void WQLog::logToWQDebugConsole(std::string text)
{
    runtime::runInBackground(this, runtime::BackgroundRunner::Serial, [log = Weak<WQLog>(this), text = std::move(text)] {
        if (auto alive = log.lock()) {
            std::lock_guard lock(alive->m_mutex);
            alive->append(text);
        }
    });
}

std::string WQLog::genLogFile(std::string const& name)
{
    foundation::NSUserDefaults::standardUserDefaults()->set(kCurrentFileNameKey, name);
    auto const path = m_logRootPath / name;
    auto& files = NSFileManager::defaultManager();
    if (files.fileExistsAtPath(path))
        (void)files.removeItemAtPath(path);
    makeEmptyFile(path);
    return path.string();
}

void WQLog::append(std::string_view text)
{
    if (text.starts_with(kDroppedLinePrefix))
        return;
    if (!m_currentLogFileHanle) {
        m_currentLogFilePath = genLogFile(kFirstFileName);
        m_currentLogFileHanle = bridge::LogFileHandle::openForAppending(m_currentLogFilePath);
    }
    if (!NSFileManager::defaultManager().fileExistsAtPath(m_currentLogFilePath)) {
        m_currentLogFileHanle.reset();
        m_writeByteLength = 0;
        makeEmptyFile(m_currentLogFilePath);
        m_currentLogFileHanle = bridge::LogFileHandle::openForAppending(m_currentLogFilePath);
    }
    if (m_currentLogFileHanle && m_writeByteLength >= kRolloverBytes)
        rollOver();
    if (!m_currentLogFileHanle)
        return;
    m_writeByteLength += text.size();
    m_currentLogFileHanle->write(text);
}

void WQLog::rollOver()
{
    m_currentLogFileHanle->write(kLinkMarker);
    std::string const name = "wq" + std::to_string(m_logFileIndex) + ".log";
    ++m_logFileIndex;
    m_currentLogFilePath = genLogFile(name);
    m_currentLogFileHanle->write(name);
    m_currentLogFileHanle->write(kLinkMarker);
    m_currentLogFileHanle = bridge::LogFileHandle::openForAppending(m_currentLogFilePath);
    m_writeByteLength = 0;
}

void WQLog::appWillResignActiveNotification()
{
    std::lock_guard lock(m_mutex);
    auto defaults = foundation::NSUserDefaults::standardUserDefaults();
    auto const name = defaults->stringForKey(kCurrentFileNameKey);
    if (!name || name->empty() || *name == kFirstFileName)
        return;
    auto const path = m_logRootPath / *name;
    if (!NSFileManager::defaultManager().fileExistsAtPath(path))
        makeEmptyFile(path);
    if (auto handle = bridge::LogFileHandle::openForAppending(path))
        handle->write(std::string(kLinkMarker) + kFirstFileName + std::string(kLinkMarker));
    m_currentLogFileHanle.reset();
    defaults->set(kCurrentFileNameKey, std::string(kFirstFileName));
}
