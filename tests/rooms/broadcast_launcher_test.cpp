/*
 * Tests how the broadcast launcher picks the upload extension for its system picker, and how it
 * throttles launches. The Launcher fixture writes extension folders into a scratch bundle and
 * points the main bundle at it, restoring the previous path when it is destroyed. Tests read the
 * picker's preferred extension, and count the sheets the picker records as opened while the loop's
 * clock is advanced. The last test instead takes the plug-ins folder from a test app's own files.
 */
#include "rooms_fixture.h"

#include "platform/foundation/bundle.h"
#include "platform/replaykit/rp_system_broadcast_picker_view.h"
#include "rooms/broadcast/broadcast_launcher.h"
#include "runtime/testing/test_app.h"
#include "tests/support/scratch_folder.h"

#include <fstream>

namespace {

using replaykit::RPSystemBroadcastPickerView;

std::string extensionPlist(std::string const& identifier, std::string const& point)
{
    // Builds a minimal property list that carries only the bundle identifier and the extension
    // point, the two values these tests vary.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleIdentifier</key><string>)" + identifier + R"(</string>
<key>NSExtension</key><dict><key>NSExtensionPointIdentifier</key><string>)" + point + R"(</string></dict>
</dict></plist>)";
}

void writeExtension(std::filesystem::path const& folder, std::string const& identifier, std::string const& point)
{
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Info.plist") << extensionPlist(identifier, point);
}

using RoomsAppBundle = roomstest::RoomsFixture;

class Launcher : public roomstest::RoomsFixture {
protected:
    Launcher()
    {
        // The numeric prefixes give the folders a name order; the tests expect 2-Upload, the first
        // .appex with the upload point, over 3-Later.
        auto const plugIns = bundle.path() / "PlugIns";
        // A folder that only looks like an extension, a wrong extension point, then the one.
        writeExtension(plugIns / "0-Notes.bundle", "com.example.notes", BroadcastLauncher::kBroadcastUploadExtensionPoint);
        writeExtension(plugIns / "1-Share.appex", "com.example.share", "com.apple.share-services");
        writeExtension(plugIns / "2-Upload.appex", "com.example.upload", BroadcastLauncher::kBroadcastUploadExtensionPoint);
        writeExtension(plugIns / "3-Later.appex", "com.example.later", BroadcastLauncher::kBroadcastUploadExtensionPoint);
        // The old main bundle path is kept so the destructor can put it back for later tests.
        previous = foundation::NSBundle::mainBundle()->bundlePath();
        foundation::NSBundle::setMainBundlePath(bundle.path());
    }
    ~Launcher() override { foundation::NSBundle::setMainBundlePath(previous); }

    testsupport::ScratchFolder bundle;
    std::filesystem::path previous;
};

TEST_F(Launcher, PrefersTheFirstBroadcastUploadExtensionOfThePlugInsFolder)
{
    auto launcher = objc::make<BroadcastLauncher>();
    auto picker = launcher->systemExtensionPicker();
    EXPECT_EQ(picker->preferredExtension(), "com.example.upload");
    CGRect const frame { { 0, 0 }, { 44, 44 } };
    EXPECT_EQ(picker->frame(), frame);
    EXPECT_FALSE(picker->showsMicrophoneButton());
    EXPECT_EQ(picker->autoresizingMask(), 12u);
    // A fresh picker is not placed in any view.
    EXPECT_FALSE(picker->superview());
}

TEST_F(Launcher, PrefersNoneWithoutABroadcastUploadExtension)
{
    std::filesystem::remove_all(bundle.path() / "PlugIns" / "2-Upload.appex");
    std::filesystem::remove_all(bundle.path() / "PlugIns" / "3-Later.appex");
    // With only the .bundle folder and the wrong extension point left, the preferred extension is
    // empty; the same holds once PlugIns is gone entirely.
    EXPECT_EQ(objc::make<BroadcastLauncher>()->systemExtensionPicker()->preferredExtension(), "");
    std::filesystem::remove_all(bundle.path() / "PlugIns");
    EXPECT_EQ(objc::make<BroadcastLauncher>()->systemExtensionPicker()->preferredExtension(), "");
}

TEST_F(Launcher, OpensTheSheetAtMostOnceASecond)
{
    struct Case {
        double apart;
        std::size_t sheets;
    };
    // Each case is two launches this many seconds apart. Below one second the second launch is
    // dropped; from exactly one second both open, so the limit is inclusive at 1.0.
    for (auto const [apart, sheets] : { Case { 0.5, 1 }, Case { 0.999, 1 }, Case { 1, 2 }, Case { 3, 2 } }) {
        SCOPED_TRACE(apart);
        // Clears the recorded sheets so each case counts only its own.
        RPSystemBroadcastPickerView::resetBroadcastPicker();
        auto launcher = objc::make<BroadcastLauncher>();
        // Moves the clock well past zero before the first launch.
        loop.advance(10);
        launcher->launch();
        loop.advance(apart);
        launcher->launch();
        EXPECT_EQ(RPSystemBroadcastPickerView::openedBroadcastSheets(), std::vector<std::string>(sheets, "com.example.upload"));
    }
}

TEST_F(Launcher, AnIgnoredLaunchDoesNotMoveTheDebounce)
{
    auto launcher = objc::make<BroadcastLauncher>();
    launcher->launch();
    loop.advance(0.6);
    launcher->launch();
    loop.advance(0.6);
    launcher->launch();
    // Launches at 0, 0.6 and 1.2 seconds open two sheets. The launch at 0.6 is ignored and does
    // not reset the time the next launch is measured from.
    EXPECT_EQ(RPSystemBroadcastPickerView::openedBroadcastSheets().size(), 2u);
}

TEST_F(Launcher, TheSharedLauncherIsMadeOnceAndLaunchesByClass)
{
    EXPECT_EQ(BroadcastLauncher::sharedInstance(), BroadcastLauncher::sharedInstance());
    auto const before = BroadcastLauncher::sharedInstance()->prevLaunchEventTime();
    // Moves the clock at least five seconds past the shared launcher's last recorded launch, so
    // the next launch falls outside the one-second window.
    loop.advance(before + 5);
    BroadcastLauncher::launchShared();
    // An accepted launch records the clock's current time.
    EXPECT_EQ(BroadcastLauncher::sharedInstance()->prevLaunchEventTime(), clock->now());
    EXPECT_EQ(RPSystemBroadcastPickerView::openedBroadcastSheets().size(), 1u);
}

// An app's own PlugIns folder is its bundle's built-in plug-ins.
TEST_F(RoomsAppBundle, FindsTheExtensionInTheAppFoldersPlugIns)
{
    // A file listed under PlugIns in the test app puts the extension inside the app's own bundle.
    runtime::testing::TestApp app({ .files = { { "PlugIns/Upload.appex/Info.plist",
                                        extensionPlist("com.example.app.upload", BroadcastLauncher::kBroadcastUploadExtensionPoint) } } });
    EXPECT_EQ(objc::make<BroadcastLauncher>()->systemExtensionPicker()->preferredExtension(), "com.example.app.upload");
}

}
