#pragma once

// The debug-console log files: a chain of files in one log folder that a reader follows file by
// file. Lines go to "wq.log" first; once a file holds 10240 bytes or more of text, the next line
// opens the next numbered file "wq<N>.log" (N from 0, per process) and the full file ends with a
// link record naming it: FF FF FF FF, the next file's name in UTF-8, FF FF FF FF. The name of the
// file being written is kept under the user default "kWQLogCurrentFileNameKey", which outlives
// the process. When the application is about to resign active, the current numbered file is
// linked back to "wq.log", where the next line starts afresh.
//
// Threading: logToWQDebugConsole may be called from any thread; appends run one at a time, in
// order, on the runtime's background runner. The resign-active step comes on the main thread;
// the files' lock keeps it and an append from overlapping. Lifetime: the shared instance lives
// for the process (tests may drop it). Queued appends hold only the files (log_file_chain.h),
// weakly: a log dropped meanwhile is freed on the spot, by the thread that dropped it, and its
// queued lines are not written.

#include "platform/objc/object.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace bridge {
class LogFileChain;
}

class WQLog : public NSObject {
    OBJC_CLASS(WQLog, NSObject)
public:
    static constexpr char kCurrentFileNameKey[] = "kWQLogCurrentFileNameKey";
    static constexpr char kFirstFileName[] = "wq.log";
    // A file that holds this many bytes of text or more takes no further line.
    static constexpr std::uint64_t kRolloverBytes = 10240;
    // Lines of the page framework's known noise, written nowhere.
    static constexpr std::string_view kDroppedLinePrefix = "[ERROR] : Error: [JS Framework] Using invalid instance id";

    static void defineMethods(objc::ClassBuilder<WQLog>&);

    // "sharedInstanceWithPath:": made on the first call, with that folder; later calls ignore
    // their path.
    static Ref<WQLog> sharedInstanceWithPath(std::string const& path);
    // Test face: forgets the shared instance, as a new process starts without one.
    static void resetSharedInstance();

    // Observes the application's will-resign-active notification while it lives.
    explicit WQLog(std::filesystem::path logRootPath);
    ~WQLog() override;

    // Queues the append of one text (it carries its own line end) and returns at once.
    void logToWQDebugConsole(std::string text);
    // "genLogFile:": records the name as the current one, makes the file of that name empty and
    // answers its path.
    std::string genLogFile(std::string const& name);
    // "appWillResignActiveNotification".
    void appWillResignActiveNotification();

    std::filesystem::path const& logRootPath() const;

private:
    std::shared_ptr<bridge::LogFileChain> m_files;
};
