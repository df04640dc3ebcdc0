/*
 * Gives the app-instance identifier. The first call makes a UUID string and stores it in the
 * standard user defaults under a fixed key; later calls return the stored string.
 */
#include "runtime/device/jt_device_info.h"

#include "platform/foundation/ns_string.h"
#include "platform/foundation/ns_uuid.h"
#include "platform/foundation/user_defaults.h"
#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(JTDeviceInfo)

namespace {

constexpr char kInstanceIdentifierKey[] = "JTDeviceInfoUniqueAppInstanceIdentifier";

}

void JTDeviceInfo::defineMethods(objc::ClassBuilder<JTDeviceInfo>& b)
{
    b.classMethod("uniqueAppInstanceIdentifier", &JTDeviceInfo::uniqueAppInstanceIdentifier);
}

std::string JTDeviceInfo::uniqueAppInstanceIdentifier()
{
    auto defaults = foundation::NSUserDefaults::standardUserDefaults();
    // An empty stored string counts as none, so it is replaced by a fresh UUID.
    if (auto kept = defaults->stringForKey(kInstanceIdentifierKey); kept && !kept->empty())
        return *kept;
    auto made = foundation::NSUUID::UUID()->UUIDString();
    defaults->set(kInstanceIdentifierKey, foundation::Value(made));
    (void)defaults->synchronize();
    return made;
}
