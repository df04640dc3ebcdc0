#include "bridge/log/register_log_classes.h"

#include "bridge/log/tg_log.h"
#include "bridge/log/tmb_log.h"
#include "bridge/log/wq_log.h"
#include "platform/foundation/stand_in_resets.h"
#include "platform/objc/registry.h"

namespace bridge {

void registerLogClasses()
{
    objc::registerClass<TGLog>();
    objc::registerClass<TMBLOG>();
    objc::registerClass<WQLog>();
    foundation::addStandInReset(&WQLog::resetSharedInstance);
}

}
