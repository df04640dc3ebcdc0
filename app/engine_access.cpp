/*
 * Sends system events to TMBCore by selector, either to the class or to its current instance, and
 * reads the instance's settings, which are null without an engine.
 */
#include "app/engine_access.h"

#include "platform/objc/send.h"
#include "runtime/engine/tmb_core.h"

namespace app {

namespace {

constexpr char const* kHandleSysEvent = "handleSysEvent:withObject:";

}

void sendSysEvent(int event, Ref<NSObject> object)
{
    objc::sendClass<bool>("TMBCore", kHandleSysEvent, event, std::move(object));
}

void sendSysEventToInstance(int event, Ref<NSObject> object)
{
    objc::send<bool>(TMBCore::Instance(), kHandleSysEvent, event, std::move(object));
}

Ref<TMBCoreSettings> engineSettings()
{
    auto engine = TMBCore::Instance();
    return engine ? engine->settings() : nullptr;
}

}
