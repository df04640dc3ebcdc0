/*
 * Checks that a Sandbox places its standard folders under its home, and that a TemporarySandbox
 * creates them, is the current sandbox while it lives, and on destruction removes its home and
 * restores the previous current sandbox.
 */
#include "platform/foundation/sandbox.h"

#include "platform/foundation/file_manager.h"

#include <gtest/gtest.h>

namespace foundation {
namespace {

TEST(Sandbox, FoldersSitUnderTheHome)
{
    Sandbox sandbox("/var/app");
    EXPECT_EQ(sandbox.documents(), "/var/app/Documents");
    EXPECT_EQ(sandbox.library(), "/var/app/Library");
    EXPECT_EQ(sandbox.caches(), "/var/app/Library/Caches");
    EXPECT_EQ(sandbox.preferences(), "/var/app/Library/Preferences");
    EXPECT_EQ(sandbox.tmp(), "/var/app/tmp");
}

TEST(Sandbox, TemporarySandboxIsCurrentWhileItLives)
{
    auto& files = NSFileManager::defaultManager();
    auto before = Sandbox::current();
    std::filesystem::path home;
    {
        TemporarySandbox temporary;
        home = temporary.sandbox().home();
        EXPECT_EQ(Sandbox::current()->home(), home);
        for (auto const& folder : { temporary.sandbox().documents(), temporary.sandbox().caches(),
                                    temporary.sandbox().preferences(), temporary.sandbox().tmp() }) {
            bool isDirectory = false;
            EXPECT_TRUE(files.fileExistsAtPath(folder, &isDirectory) && isDirectory) << folder;
        }
        // Leaving a file behind checks that removal takes a home that is not empty.
        ASSERT_TRUE(files.writeFileAtomically(temporary.sandbox().documents() / "left.txt", "x"));
    }
    // The previous current sandbox, whatever it was, must be restored.
    EXPECT_EQ(Sandbox::current(), before);
    EXPECT_FALSE(files.fileExistsAtPath(home));
}

}
}
