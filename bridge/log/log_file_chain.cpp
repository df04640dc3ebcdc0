/*
 * Writes the debug-console log as a chain of files. Text goes to the first file until it holds
 * kRolloverBytes, then to wq0.log, wq1.log and on, each full file ending in a link record that
 * names the next. The current file's name is stored in user defaults, where linkBackToFirst reads
 * it. Public methods take the chain's mutex; the private ones expect it held.
 */
#include "bridge/log/log_file_chain.h"

#include "bridge/log/wq_log.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/user_defaults.h"

namespace bridge {

namespace {

using foundation::NSFileManager;

constexpr std::string_view kLinkMarker("\xFF\xFF\xFF\xFF", 4);

void makeEmptyFile(std::filesystem::path const& path)
{
    auto& files = NSFileManager::defaultManager();
    (void)files.createDirectoryAtPath(path.parent_path(), true);
    (void)files.writeFileAtomically(path, std::string_view());
}

}

LogFileChain::LogFileChain(std::filesystem::path root)
    : m_root(std::move(root))
{
}

std::filesystem::path LogFileChain::startFile(std::string const& name)
{
    std::lock_guard lock(m_mutex);
    return startFileLocked(name);
}

std::filesystem::path LogFileChain::startFileLocked(std::string const& name)
{
    foundation::NSUserDefaults::standardUserDefaults()->set(WQLog::kCurrentFileNameKey, name);
    auto const path = m_root / name;
    auto& files = NSFileManager::defaultManager();
    if (files.fileExistsAtPath(path))
        (void)files.removeItemAtPath(path);
    makeEmptyFile(path);
    return path;
}

void LogFileChain::append(std::string_view text)
{
    std::lock_guard lock(m_mutex);
    // Lines with the dropped prefix are never written.
    if (text.starts_with(WQLog::kDroppedLinePrefix))
        return;
    if (!m_handle) {
        m_path = startFileLocked(WQLog::kFirstFileName);
        m_handle = LogFileHandle::openForAppending(m_path);
    }
    // If the file was deleted under the open handle, it is made again and its byte count starts
    // from zero.
    if (!NSFileManager::defaultManager().fileExistsAtPath(m_path)) {
        m_handle.reset();
        m_writeByteLength = 0;
        makeEmptyFile(m_path);
        m_handle = LogFileHandle::openForAppending(m_path);
    }
    // The size check runs before the write, so a file can pass the limit by up to one text.
    if (m_handle && m_writeByteLength >= WQLog::kRolloverBytes)
        rollOver();
    if (!m_handle)
        return;
    m_writeByteLength += text.size();
    m_handle->write(text);
}

void LogFileChain::rollOver()
{
    // The link record goes into the full file through its still-open handle: marker, then the next
    // file's name, then marker. Only after that does the handle move to the new file.
    m_handle->write(kLinkMarker);
    std::string const name = "wq" + std::to_string(m_logFileIndex) + ".log";
    ++m_logFileIndex;
    m_path = startFileLocked(name);
    m_handle->write(name);
    m_handle->write(kLinkMarker);
    m_handle = LogFileHandle::openForAppending(m_path);
    m_writeByteLength = 0;
}

void LogFileChain::linkBackToFirst()
{
    std::lock_guard lock(m_mutex);
    auto defaults = foundation::NSUserDefaults::standardUserDefaults();
    auto const name = defaults->stringForKey(WQLog::kCurrentFileNameKey);
    if (!name || name->empty() || *name == WQLog::kFirstFileName)
        return;
    auto const path = m_root / *name;
    if (!NSFileManager::defaultManager().fileExistsAtPath(path))
        makeEmptyFile(path);
    if (auto handle = LogFileHandle::openForAppending(path))
        handle->write(std::string(kLinkMarker) + WQLog::kFirstFileName + std::string(kLinkMarker));
    // Dropping the handle makes the next append restart the first file from empty through
    // startFileLocked.
    m_handle.reset();
    defaults->set(WQLog::kCurrentFileNameKey, std::string(WQLog::kFirstFileName));
}

}
