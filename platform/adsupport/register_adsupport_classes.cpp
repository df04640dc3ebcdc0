/*
 * Registers the tracking and identifier classes by name after the foundation classes they build
 * on. It also adds resetAdSupportState to the shared reset list, so each reset returns both to a
 * fresh device's state.
 */
#include "platform/adsupport/register_adsupport_classes.h"

#include "platform/adsupport/as_identifier_manager.h"
#include "platform/adsupport/at_tracking_manager.h"
#include "platform/foundation/register_foundation_classes.h"
#include "platform/foundation/stand_in_resets.h"
#include "platform/objc/registry.h"

namespace adsupport {

void registerAdSupportClasses()
{
    foundation::registerFoundationClasses();
    objc::registerClass<ATTrackingManager>();
    objc::registerClass<ASIdentifierManager>();
    foundation::addStandInReset(&resetAdSupportState);
}

void resetAdSupportState()
{
    ATTrackingManager::resetTracking();
    ASIdentifierManager::resetIdentifierManager();
}

}
