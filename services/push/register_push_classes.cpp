#include "services/push/register_push_classes.h"

#include "platform/objc/registry.h"
#include "services/push/tg_push.h"

namespace services {

void registerPushClasses()
{
    objc::registerClass<TGPush>();
}

}
