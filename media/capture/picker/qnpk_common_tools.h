#pragma once

// The picker's device metrics and the application's information, as class methods.
//
// Threading: any thread.

#include "platform/foundation/ns_dictionary.h"
#include "platform/objc/geometry.h"
#include "platform/objc/object.h"

namespace media {

class QNPKCommonTools : public NSObject {
    OBJC_CLASS(QNPKCommonTools, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<QNPKCommonTools>&);

    // "pk_isIPhoneX": JTDeviceOSInfo qn_isIPhoneX, a screen with a notch and a home indicator.
    static bool pk_isIPhoneX();
    // "pk_statusBarHeight": 44 points with the notch, else 20.
    static CGFloat pk_statusBarHeight();
    // "pk_getInfoDictionary": the main bundle's localized information dictionary when it has
    // entries, else its information dictionary when that has, else the dictionary of its
    // resource "Info.plist" (found in its localization folders too), else an empty one; never
    // null.
    static Ref<foundation::NSDictionary> pk_getInfoDictionary();

    QNPKCommonTools() = default;
};

}
