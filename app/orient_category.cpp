/*
 * Swaps UINavigationController's own rotation methods for two C functions. Rotation is refused
 * while TMBCore reports lockScreen. Supported orientations come from a topmost ViewController, and
 * any other top controller gets portrait. Both functions catch every exception, park it and answer
 * false or 0, because nothing may unwind through the runtime's C calls. Installation runs under
 * std::call_once.
 */
#include "app/orient_category.h"

#include "app/view_controller.h"
#include "platform/objc/class.h"
#include "platform/objc/exception.h"
#include "platform/objc/send.h"
#include "platform/uikit/ui_navigation_controller.h"
#include "runtime/engine/tmb_core.h"

#include <mutex>

using namespace uikit;

namespace {

// Entry points of the category: called through the C ABI, so nothing may unwind out of them.
bool orientShouldAutorotate(NSObject*, objc::Sel) noexcept
{
    try {
        return !objc::send<bool>(TMBCore::Instance(), "lockScreen");
    } catch (...) {
        objc::parkCurrentException();
        return false;
    }
}

NSUInteger orientSupportedInterfaceOrientations(NSObject* self, objc::Sel) noexcept
{
    try {
        // dynamic_cast yields null for a receiver that is not a navigation controller, which then
        // falls through to portrait.
        auto* navigation = dynamic_cast<UINavigationController*>(self);
        auto top = navigation ? navigation->topViewController() : nullptr;
        if (top && top->isKindOfClass(ViewController::staticClass()))
            return objc::send<NSUInteger>(top, "supportedInterfaceOrientations");
        return UIInterfaceOrientationMaskPortrait;
    } catch (...) {
        objc::parkCurrentException();
        return 0;
    }
}

// Reuses the type encoding of the method the class already has under this selector.
void replace(objc::Class* cls, objc::Sel sel, objc::IMP imp)
{
    // Keeps the encoding the platform registered, so callers' type checks still match.
    cls->replaceMethod(sel, cls->instanceMethod(sel)->types(), imp);
}

}

namespace app {

void installOrientCategory()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        objc::Class* navigation = UINavigationController::staticClass();
        replace(navigation, "shouldAutorotate", reinterpret_cast<objc::IMP>(&orientShouldAutorotate));
        replace(navigation, "supportedInterfaceOrientations",
            reinterpret_cast<objc::IMP>(&orientSupportedInterfaceOrientations));
    });
}

}
