/*
 * Keeps one process-wide launcher whose picker, never shown, is pressed from code to open the
 * broadcast sheet. sharedInstance builds it once under a once-token. The constructor configures
 * the picker and points it at the extension that broadcastUploadExtensionIn finds. launch is
 * reachable as both an instance method and a class method; it debounces on the main loop's clock
 * and forwards every touch event to the picker's first button.
 */
#include "rooms/broadcast/broadcast_launcher.h"

#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/main_thread_check.h"
#include "platform/dispatch/once.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_button.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace {

// Every touch event of a control.
constexpr foundation::NSUInteger kAllTouchEvents = 4095;
constexpr foundation::NSUInteger kFlexibleRightAndTopMargins = 12;

}

OBJC_DEFINE_CLASS(BroadcastLauncher)

void BroadcastLauncher::defineMethods(objc::ClassBuilder<BroadcastLauncher>& b)
{
    // Registers both the class-level and the instance "launch", so scripts can open the sheet
    // without first fetching the instance.
    b.classMethod("sharedInstance", &BroadcastLauncher::sharedInstance);
    b.classMethod("launch", &BroadcastLauncher::launchShared);
    b.method("launch", &BroadcastLauncher::launch);
}

Ref<BroadcastLauncher> BroadcastLauncher::sharedInstance()
{
    static dispatch::OnceToken token;
    // Never destroyed: it lives for the process, and a static's destructor at exit could run
    // after the system log's and write into it.
    static Ref<BroadcastLauncher>* launcher = nullptr;
    // Allocating inside the once block means concurrent first callers share a single construction;
    // later calls only dereference the pointer.
    dispatch::once(token, [] { launcher = new Ref<BroadcastLauncher>(objc::make<BroadcastLauncher>()); });
    return *launcher;
}

void BroadcastLauncher::launchShared() { sharedInstance()->launch(); }

BroadcastLauncher::BroadcastLauncher()
    : m_systemExtensionPicker(replaykit::RPSystemBroadcastPickerView::pickerWithFrame({ { 0, 0 }, { 44, 44 } }))
{
    m_systemExtensionPicker->setShowsMicrophoneButton(false);
    m_systemExtensionPicker->setAutoresizingMask(kFlexibleRightAndTopMargins);
    m_systemExtensionPicker->setPreferredExtension(
        broadcastUploadExtensionIn(foundation::NSBundle::mainBundle()->builtInPlugInsPath()));
}

BroadcastLauncher::~BroadcastLauncher() { foundation::SystemLog::write("deinit " + description()); }

std::string BroadcastLauncher::broadcastUploadExtensionIn(std::filesystem::path const& plugInsFolder)
{
    std::error_code error;
    std::vector<std::filesystem::path> entries;
    // The error-code form of the iterator yields no entries for a missing or unreadable folder
    // instead of throwing, so the answer is then empty. Sorting makes "first" mean first by path
    // name, whatever order the directory lists them in.
    for (auto const& entry : std::filesystem::directory_iterator(plugInsFolder, error))
        entries.push_back(entry.path());
    std::ranges::sort(entries);
    for (auto const& entry : entries) {
        if (entry.extension() != ".appex")
            continue;
        auto bundle = foundation::NSBundle::bundleWithPath(entry);
        if (!bundle)
            continue;
        // Each lookup is checked for presence and type. A bundle without NSExtension, or whose
        // values are not a dictionary and text, is skipped, not treated as an error.
        auto const* extension = bundle->infoDictionary().find("NSExtension");
        auto const* point = extension && extension->isDictionary() ? extension->asDictionary().find("NSExtensionPointIdentifier") : nullptr;
        if (point && point->isString() && point->asString() == kBroadcastUploadExtensionPoint)
            return bundle->bundleIdentifier();
    }
    return {};
}

void BroadcastLauncher::launch()
{
    VX_CHECK_MAIN_THREAD();
    double const now = dispatch::MainLoop::mainClock()->now();
    // m_launched lets the very first launch pass even when the clock still reads below one second.
    // For example, after a launch accepted at 10.0, one at 10.6 is ignored and one at 11.0 passes,
    // because a difference of 1.0 is not below kDebounceSeconds. Ignored launches leave the
    // recorded time unchanged.
    if (m_launched && now - m_prevLaunchEventTime < kDebounceSeconds)
        return;
    m_launched = true;
    m_prevLaunchEventTime = now;
    // Only the first UIButton subview gets the events, and then the loop stops. With no button
    // nothing happens, though the launch time has already been recorded.
    for (auto const& subview : m_systemExtensionPicker->subviews()) {
        if (auto* button = dynamic_cast<uikit::UIButton*>(subview.get())) {
            button->sendActionsForControlEvents(kAllTouchEvents);
            return;
        }
    }
}
