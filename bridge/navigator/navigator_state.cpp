/*
 * Finds or makes the navigator records in the current engine's item store: one per app id and one
 * for the engine.
 */
#include "bridge/navigator/navigator_state.h"

#include "platform/objc/class_builder.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/engine/tmb_core.h"

OBJC_DEFINE_CLASS(TGNavigatorAppState)
OBJC_DEFINE_CLASS(TGNavigatorEngineState)

namespace {

template<class Record>
Ref<Record> recordUnder(std::string const& key)
{
    auto engine = TMBCore::Instance();
    if (!engine)
        return nullptr;
    // When the key holds nothing usable as Record, a new record is made and stored, so later calls
    // return that same record.
    if (auto kept = objc::ref_cast<Record>(engine->getItemForKey(key)))
        return kept;
    auto made = objc::make<Record>();
    engine->setItem(made, key);
    return made;
}

}

Ref<TGNavigatorAppState> TGNavigatorAppState::of(TMBCoreApp const& app)
{
    return recordUnder<TGNavigatorAppState>("TGNavigatorAppState." + app.appInfo()->appID());
}

Ref<TGNavigatorEngineState> TGNavigatorEngineState::current()
{
    return recordUnder<TGNavigatorEngineState>("TGNavigatorEngineState");
}
