#pragma once

// Opens the system's screen-broadcast sheet for the app's broadcast-upload extension. Made
// once, on first use: a system broadcast picker of 44 x 44 points at the origin, microphone
// button hidden, flexible right and top margins (mask 12), never placed in a window, whose
// preferred extension is the first ".appex" of the main bundle's built-in plug-ins folder (by
// name) whose Info.plist has NSExtension → NSExtensionPointIdentifier
// "com.apple.broadcast-services-upload" (none found: none preferred).
//
// launch: a launch less than kDebounceSeconds after the last one accepted (main loop's clock)
// is ignored; otherwise the picker's first button subview gets every touch event (4095), which
// opens the sheet.
//
// Threading: made once from any thread; launch on the main thread. Lifetime: the process's; it
// logs "deinit <self>" if it is ever released.

#include "platform/objc/object.h"
#include "platform/replaykit/rp_system_broadcast_picker_view.h"

#include <filesystem>
#include <string>

class BroadcastLauncher : public NSObject {
    OBJC_CLASS(BroadcastLauncher, NSObject)
public:
    static constexpr double kDebounceSeconds = 1;
    static constexpr char kBroadcastUploadExtensionPoint[] = "com.apple.broadcast-services-upload";

    static void defineMethods(objc::ClassBuilder<BroadcastLauncher>&);
    static Ref<BroadcastLauncher> sharedInstance();
    // The shared instance's launch.
    static void launchShared();

    BroadcastLauncher();
    ~BroadcastLauncher() override;

    void launch();

    Ref<replaykit::RPSystemBroadcastPickerView> systemExtensionPicker() const { return m_systemExtensionPicker; }
    double prevLaunchEventTime() const { return m_prevLaunchEventTime; }

    // The bundle identifier of the first broadcast-upload extension in the folder; empty for none.
    static std::string broadcastUploadExtensionIn(std::filesystem::path const& plugInsFolder);

private:
    Ref<replaykit::RPSystemBroadcastPickerView> m_systemExtensionPicker;
    double m_prevLaunchEventTime { 0 };
    bool m_launched { false };
};
