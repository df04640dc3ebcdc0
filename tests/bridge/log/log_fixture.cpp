/*
 * Shared helpers for the log tests. Files are read through the default file manager, and the
 * expected bytes of link records and fixed-size lines are built here. waitForAppends drains the
 * background appends by passing a block through the background runner to the main loop, and the
 * current file name is read from standard user defaults.
 */
#include "tests/bridge/log/log_fixture.h"

#include "bridge/log/wq_log.h"
#include "platform/dispatch/main_loop.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "platform/uikit/ui_application.h"
#include "runtime/engine/tmb_core.h"

#include <gtest/gtest.h>
#include <memory>

namespace logfixtures {

std::optional<std::string> contentsOf(std::filesystem::path const& path)
{
    auto bytes = foundation::NSFileManager::defaultManager().contentsOfFileAtPath(path);
    if (!bytes)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::string linkTo(std::string_view name)
{
    // The same four-byte marker opens and closes the name.
    std::string const marker("\xFF\xFF\xFF\xFF", 4);
    return marker + std::string(name) + marker;
}

std::string lineOf(std::size_t size, char fill)
{
    // The size counts the "\r\n", so lineOf(4000, 'a') is 3998 'a's and the two line-end bytes.
    return std::string(size - 2, fill) + "\r\n";
}

void waitForAppends()
{
    // The background runner is serial: this block runs after every append queued before it.
    auto done = std::make_shared<bool>(false);
    // The flag is shared so that it stays alive for the queued blocks even when runUntil gives up
    // and this function returns first.
    TMBCore::runInBackgroud([done] { TMBCore::runInMainThread([done] { *done = true; }); });
    EXPECT_TRUE(dispatch::MainLoop::main().runUntil([&] { return *done; })) << "the appends never finished";
}

std::optional<std::string> currentFileName()
{
    return foundation::NSUserDefaults::standardUserDefaults()->stringForKey(WQLog::kCurrentFileNameKey);
}

void postResignActive()
{
    foundation::NSNotificationCenter::defaultCenter().post(uikit::UIApplicationWillResignActiveNotification);
}

}
