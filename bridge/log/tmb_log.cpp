/*
 * Writes a log to a dated file, one file per local day, and deletes dated files older than
 * kKeptDays. Every write and clear opens the file anew, so nothing stays open between calls. The
 * path, file and type setters must run before write does anything.
 */
#include "bridge/log/tmb_log.h"

#include "bridge/log/log_file_handle.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string_view>

OBJC_DEFINE_CLASS(TMBLOG)

namespace {

using namespace std::chrono;

constexpr long kFileLogType = 1;

sys_days localToday()
{
    std::time_t const now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    // localtime_r gives the local calendar day, so the file changes at local midnight rather than
    // UTC midnight.
    return sys_days(year(local.tm_year + 1900) / month(unsigned(local.tm_mon + 1)) / day(unsigned(local.tm_mday)));
}

// The number written with the digits of text[from, from + count); nullopt for any other character.
std::optional<int> digitsAt(std::string_view text, std::size_t from, std::size_t count)
{
    int n = 0;
    for (char c : text.substr(from, count)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The day of a dated file name; nullopt for any other name.
std::optional<sys_days> dayOfFileName(std::string_view name)
{
    // Only names of the exact form YYYY-MM-DD.log count; the length check comes first, so the
    // fixed indexes below are in range.
    if (name.size() != std::string_view("YYYY-MM-DD.log").size() || name[4] != '-' || name[7] != '-'
        || name.substr(10) != ".log")
        return std::nullopt;
    auto y = digitsAt(name, 0, 4), m = digitsAt(name, 5, 2), d = digitsAt(name, 8, 2);
    if (!y || !m || !d)
        return std::nullopt;
    year_month_day const date { year(*y), month(unsigned(*m)), day(unsigned(*d)) };
    // Digits that form no real day, such as month 02 with day 30, give nullopt, so such a file is
    // never removed.
    if (!date.ok())
        return std::nullopt;
    return sys_days(date);
}

}

void TMBLOG::defineMethods(objc::ClassBuilder<TMBLOG>& b)
{
    b.classMethod("fileNameWithDate", &TMBLOG::fileNameWithDate);
    b.method("setLogPath:", &TMBLOG::setLogPath);
    b.method("setLogFile:", &TMBLOG::setLogFile);
    b.method("setLogType:", &TMBLOG::setLogType);
    b.method("clearOutDatelog", &TMBLOG::clearOutDatelog);
    b.method("write:", &TMBLOG::write);
    b.method("clear", &TMBLOG::clear);
}

std::string TMBLOG::fileNameWithDate()
{
    year_month_day const today { localToday() };
    char name[32];
    std::snprintf(name, sizeof name, "%04d-%02u-%02u.log", int(today.year()), unsigned(today.month()), unsigned(today.day()));
    return name;
}

void TMBLOG::clearOutDatelog()
{
    auto& files = foundation::NSFileManager::defaultManager();
    auto names = files.contentsOfDirectoryAtPath(m_logPath);
    if (!names)
        return;
    // Subtracting kKeptDays - 1 keeps that many days including today: with 3, today and the two
    // days before stay and anything earlier goes.
    auto const oldestKept = localToday() - days(kKeptDays - 1);
    for (auto const& name : *names) {
        // Names that are not dated files are left alone.
        if (auto day = dayOfFileName(name); day && *day < oldestKept)
            (void)files.removeItemAtPath(m_logPath / name);
    }
}

void TMBLOG::write(std::string const& text)
{
    // Only the file type (1) writes, and only once a file has been set.
    if (m_logType != kFileLogType || m_logFile.empty())
        return;
    auto& files = foundation::NSFileManager::defaultManager();
    // The file is made before opening, since openForAppending does not create one.
    if (!files.fileExistsAtPath(m_logFile)) {
        (void)files.createDirectoryAtPath(m_logFile.parent_path(), true);
        (void)files.writeFileAtomically(m_logFile, std::string_view());
    }
    if (auto handle = bridge::LogFileHandle::openForAppending(m_logFile))
        handle->write(text);
}

void TMBLOG::clear()
{
    if (!m_logFile.empty() && foundation::NSFileManager::defaultManager().fileExistsAtPath(m_logFile))
        (void)foundation::NSFileManager::defaultManager().writeFileAtomically(m_logFile, std::string_view());
}
