/*
 * Registers QNAdSupport's single class method, which answers the advertising identifier's UUID
 * text. On system 14 and later it checks tracking authorisation first: it starts a request when
 * the status is undetermined and returns an empty string unless tracking is authorised. Earlier
 * systems read the identifier directly.
 */
#include "app/qn_ad_support.h"

#include "app/system_version.h"
#include "platform/adsupport/as_identifier_manager.h"
#include "platform/adsupport/at_tracking_manager.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

using namespace adsupport;

namespace {

// The first system that asks the user before apps may track.
constexpr int kTrackingPermissionSystem = 14;

}

OBJC_DEFINE_CLASS(QNAdSupport)

void QNAdSupport::defineMethods(objc::ClassBuilder<QNAdSupport>& b)
{
    b.classMethod("getIdfaIndentify", &QNAdSupport::getIdfaIndentify);
}

std::string QNAdSupport::getIdfaIndentify()
{
    if (app::systemVersionAtLeast(kTrackingPermissionSystem)) {
        auto const status = ATTrackingManager::trackingAuthorizationStatus();
        // The completion ignores the user's answer, so this call still returns empty. A later call
        // sees the choice.
        if (status == ATTrackingManagerAuthorizationStatusNotDetermined)
            ATTrackingManager::requestTrackingAuthorizationWithCompletionHandler([](NSUInteger) { });
        if (status != ATTrackingManagerAuthorizationStatusAuthorized)
            return {};
    }
    auto identifier = ASIdentifierManager::sharedManager()->advertisingIdentifier();
    return identifier ? identifier->UUIDString() : std::string();
}
