/*
 * Answers the picker's device and bundle questions as class methods. These are whether the device
 * has a notch, the status bar height that follows from it, and the application's information
 * dictionary, boxed for Objective-C callers.
 */
#include "media/capture/picker/qnpk_common_tools.h"

#include "platform/foundation/boxing.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/plist.h"
#include "platform/objc/class_builder.h"
#include "runtime/device/jt_device_os_info.h"

namespace media {

namespace {

constexpr CGFloat kNotchStatusBarHeight = 44;
constexpr CGFloat kStatusBarHeight = 20;

foundation::Value::Dictionary applicationInfo()
{
    // Tries each source in turn and takes the first one that has entries; a plist that is missing,
    // cannot be read or is not a dictionary falls through to the empty result.
    auto const main = foundation::NSBundle::mainBundle();
    if (auto localized = main->localizedInfoDictionary(); !localized.empty())
        return localized;
    if (!main->infoDictionary().empty())
        return main->infoDictionary();
    if (auto path = main->pathForResource("Info", "plist")) {
        auto info = foundation::valueFromPlistFile(*path);
        if (info && info->isDictionary())
            return info->asDictionary();
    }
    return {};
}

}

OBJC_DEFINE_CLASS(QNPKCommonTools)

void QNPKCommonTools::defineMethods(objc::ClassBuilder<QNPKCommonTools>& b)
{
    b.classMethod("pk_isIPhoneX", &QNPKCommonTools::pk_isIPhoneX);
    b.classMethod("pk_statusBarHeight", &QNPKCommonTools::pk_statusBarHeight);
    b.classMethod("pk_getInfoDictionary", &QNPKCommonTools::pk_getInfoDictionary);
}

bool QNPKCommonTools::pk_isIPhoneX() { return JTDeviceOSInfo::qn_isIPhoneX(); }

CGFloat QNPKCommonTools::pk_statusBarHeight() { return pk_isIPhoneX() ? kNotchStatusBarHeight : kStatusBarHeight; }

Ref<foundation::NSDictionary> QNPKCommonTools::pk_getInfoDictionary()
{
    // Converts the plain dictionary to an NSDictionary on every call; nothing is cached here.
    return ref_cast<foundation::NSDictionary>(foundation::box(applicationInfo()));
}

}
