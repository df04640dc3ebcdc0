/*
 * Records what the shell sends the engine and then passes each call on unchanged. install() swaps
 * TMBCore's class and instance handleSysEvent:withObject: and its start method for taps, keeping
 * the implementations they replaced so each tap can forward to them. The taps share two
 * function-local statics: the event record and an optional start hook. clear() empties the record
 * and drops the hook, while the swapped methods stay for the rest of the process.
 */
#include "tests/app/support/engine_tap.h"

#include "platform/objc/class.h"
#include "runtime/engine/tmb_core.h"

#include <mutex>

namespace apptest {

namespace {

using SysEventEntry = bool (*)(NSObject*, objc::Sel, int, NSObject*);
using StartEntry = bool (*)(NSObject*, objc::Sel);

// Set once by install() from what replaceMethod hands back; each tap forwards through its own
// saved pointer.
SysEventEntry originalClassSysEvent = nullptr;
SysEventEntry originalInstanceSysEvent = nullptr;
StartEntry originalStart = nullptr;

std::vector<SysEvent>& record()
{
    static std::vector<SysEvent> events;
    return events;
}

std::function<void()>& startHook()
{
    static std::function<void()> hook;
    return hook;
}

bool tapClassSysEvent(NSObject* self, objc::Sel sel, int code, NSObject* object)
{
    // The metaclass tap stores toInstance false, which tells class-method calls apart from the
    // instance tap's entries.
    record().push_back({ false, code, Ref<NSObject>(object) });
    return originalClassSysEvent(self, sel, code, object);
}

bool tapInstanceSysEvent(NSObject* self, objc::Sel sel, int code, NSObject* object)
{
    record().push_back({ true, code, Ref<NSObject>(object) });
    return originalInstanceSysEvent(self, sel, code, object);
}

bool tapStart(NSObject* self, objc::Sel sel)
{
    // Checked first because calling an empty std::function throws.
    if (startHook())
        startHook()();
    return originalStart(self, sel);
}

template<class Entry>
Entry replace(objc::Class* cls, objc::Sel sel, Entry tap)
{
    // Reuses the existing method's type encoding so the tap is registered with the same signature,
    // and casts the returned previous implementation back to the caller's function type.
    return reinterpret_cast<Entry>(cls->replaceMethod(sel, cls->instanceMethod(sel)->types(), reinterpret_cast<objc::IMP>(tap)));
}

}

void EngineTap::install()
{
    // A second swap would hand back the tap itself as the "original", so each tap would call
    // itself without end.
    static std::once_flag installed;
    std::call_once(installed, [] {
        objc::Class* engine = TMBCore::staticClass();
        originalClassSysEvent = replace(engine->metaclass(), "handleSysEvent:withObject:", &tapClassSysEvent);
        originalInstanceSysEvent = replace(engine, "handleSysEvent:withObject:", &tapInstanceSysEvent);
        originalStart = replace(engine, "start", &tapStart);
    });
}

// A reference to the live record, so events sent later show up through it.
std::vector<SysEvent> const& EngineTap::events() { return record(); }

std::vector<int> EngineTap::codes()
{
    std::vector<int> codes;
    for (auto const& event : record())
        codes.push_back(event.code);
    return codes;
}

void EngineTap::setOnStart(std::function<void()> hook) { startHook() = std::move(hook); }

void EngineTap::clear()
{
    record().clear();
    // The hook is dropped too, so a hook set by one test does not run at the next start.
    startHook() = nullptr;
}

}
