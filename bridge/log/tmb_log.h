#pragma once

// The runtime's log writer, as far as the log plugin uses it (the runtime stand-in has none of
// its own yet): lines appended to a dated file "YYYY-MM-DD.log" (local date) in a log folder.
// Log type 1 writes to the file; any other type writes nothing. clearOutDatelog removes the
// dated files of the folder that are older than a week.
//
// Threading: use one writer from one thread at a time (the plugin's, the main thread).

#include "platform/objc/object.h"

#include <filesystem>
#include <string>

class TMBLOG : public NSObject {
    OBJC_CLASS(TMBLOG, NSObject)
public:
    static constexpr int kKeptDays = 7;

    static void defineMethods(objc::ClassBuilder<TMBLOG>&);

    // "fileNameWithDate": today's file name.
    static std::string fileNameWithDate();

    TMBLOG() = default;

    void setLogPath(std::string const& folder) { m_logPath = folder; }
    void setLogFile(std::string const& file) { m_logFile = file; }
    void setLogType(long type) { m_logType = type; }
    std::string logFile() const { return m_logFile.string(); }

    void clearOutDatelog();
    // Appends the text as it stands (lines carry their own end).
    void write(std::string const& text);
    // Empties the log file.
    void clear();

private:
    std::filesystem::path m_logPath;
    std::filesystem::path m_logFile;
    long m_logType { 0 };
};
