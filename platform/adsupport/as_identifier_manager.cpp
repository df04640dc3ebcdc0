/*
 * Serves one lazily made shared manager and one lazily made advertising identifier, each held in a
 * function-local static slot so both last until the test face clears them. The identifier is the
 * fixed constant until setAdvertisingIdentifier replaces it. Whether tracking is enabled is read
 * afresh from the tracking permission's status on each call.
 */
#include "platform/adsupport/as_identifier_manager.h"

#include "platform/objc/class_builder.h"
#include "platform/adsupport/at_tracking_manager.h"

namespace adsupport {

namespace {

Ref<foundation::NSUUID>& identifierSlot()
{
    // Function-local statics are built on first call, so the slots exist before any use whatever
    // the static initialisation order.
    static Ref<foundation::NSUUID> identifier;
    return identifier;
}

Ref<ASIdentifierManager>& managerSlot()
{
    static Ref<ASIdentifierManager> manager;
    return manager;
}

}

OBJC_DEFINE_CLASS(ASIdentifierManager)

void ASIdentifierManager::defineMethods(objc::ClassBuilder<ASIdentifierManager>& b)
{
    b.classMethod("sharedManager", &ASIdentifierManager::sharedManager);
    b.method("advertisingIdentifier", &ASIdentifierManager::advertisingIdentifier);
    b.method("isAdvertisingTrackingEnabled", &ASIdentifierManager::isAdvertisingTrackingEnabled);
}

Ref<ASIdentifierManager> ASIdentifierManager::sharedManager()
{
    auto& manager = managerSlot();
    if (!manager)
        manager = objc::make<ASIdentifierManager>();
    return manager;
}

Ref<foundation::NSUUID> ASIdentifierManager::advertisingIdentifier() const
{
    auto& identifier = identifierSlot();
    // A null slot is refilled with the fixed constant on the next read. This covers the start,
    // after a reset, or after a null identifier was set.
    if (!identifier)
        identifier = foundation::NSUUID::fromString("00000000-0000-0000-0000-000000000000");
    return identifier;
}

bool ASIdentifierManager::isAdvertisingTrackingEnabled() const
{
    // Only the authorized status counts; not determined, restricted and denied all give false.
    return ATTrackingManager::trackingAuthorizationStatus() == ATTrackingManagerAuthorizationStatusAuthorized;
}

void ASIdentifierManager::setAdvertisingIdentifier(Ref<foundation::NSUUID> identifier)
{
    identifierSlot() = std::move(identifier);
}

void ASIdentifierManager::resetIdentifierManager()
{
    identifierSlot() = nullptr;
    // Clearing the manager slot makes the next sharedManager call build a new object; callers
    // already holding the old one keep it.
    managerSlot() = nullptr;
}

}
