#include "platform/adsupport/register_adsupport_classes.h"

#include "platform/adsupport/as_identifier_manager.h"
#include "platform/adsupport/at_tracking_manager.h"
#include "platform/foundation/register_foundation_classes.h"
#include "platform/objc/registry.h"

namespace adsupport {

void registerAdSupportClasses()
{
    foundation::registerFoundationClasses();
    objc::registerClass<ATTrackingManager>();
    objc::registerClass<ASIdentifierManager>();
}

void resetAdSupportState()
{
    ATTrackingManager::resetTracking();
    ASIdentifierManager::resetIdentifierManager();
}

}
