// Script exchange with other windows and with page-framework pages.

#include "ui/window/tg_ui.h"

#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/semaphore.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_number.h"
#include "platform/foundation/ns_string.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "ui/window/window_arguments.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>

using foundation::Value;

namespace {

// Runs script in other windows and exchanges messages with page-framework pages. evalJS starts an
// evaluation and returns at once. evalJSSync must be called off the main thread: it looks up the
// frame and starts the evaluation on the main thread, then waits up to kEvalSyncTimeoutSeconds on
// an EvaluationBox and converts whatever value arrived. postMessage and callNativeModuleSync pick
// their target with messageTarget; the module's numeric answers are converted by type code in
// numberAnswer.
constexpr double kEvalSyncTimeoutSeconds = 20;

// What the waiting thread and the main thread's completion share; it outlives both, so a late
// completion writes into it harmlessly.
struct EvaluationBox {
    dispatch::Semaphore done;
    std::mutex mutex;
    Ref<NSObject> value;

    // The value is stored under the lock before the signal, so a waiter that wakes reads the
    // stored value.
    void finish(Ref<NSObject> result)
    {
        {
            std::lock_guard lock(mutex);
            value = std::move(result);
        }
        done.signal();
    }
    // Moves the value out. After a timeout this is whatever had arrived by then, or null.
    Ref<NSObject> take()
    {
        std::lock_guard lock(mutex);
        return std::move(value);
    }
};

// Checks string, number, array and dictionary in that order. Anything else, including the null
// left by an error or a timeout, becomes undefined.
TGUI::Data typedAnswer(Ref<NSObject> const& value)
{
    if (auto text = objc::ref_cast<foundation::NSString>(value))
        return TGPlugin::resultWithString(text->string());
    if (auto number = objc::ref_cast<foundation::NSNumber>(value))
        return TGPlugin::resultWithNubmer(number.get());
    if (objc::ref_cast<foundation::NSArray>(value))
        return TGPlugin::resultWithArray(foundation::unbox(value).asArray());
    if (objc::ref_cast<foundation::NSDictionary>(value))
        return TGPlugin::resultWithJSON(foundation::unbox(value));
    return TGPlugin::resultWithUndefined();
}

// A module's number by its type code: integers at full width, floating point as doubles, any
// other code (char, bool) as a bool.
TGUI::Data numberAnswer(foundation::NSNumber const& number)
{
    char const* type = number.objCType();
    // An unsigned value above INT64_MAX cannot fit a signed 64-bit integer, so it is answered as a
    // double; 2^63 becomes 9.223372036854776e18.
    if (!std::strcmp(type, "Q") && number.unsignedLongLongValue() > static_cast<unsigned long long>(INT64_MAX))
        return TGPlugin::resultWithDouble(static_cast<double>(number.unsignedLongLongValue()));
    if (!std::strcmp(type, "i") || !std::strcmp(type, "q") || !std::strcmp(type, "Q") || !std::strcmp(type, "l")
        || !std::strcmp(type, "s") || !std::strcmp(type, "I") || !std::strcmp(type, "L") || !std::strcmp(type, "S"))
        return TGPlugin::resultWithInt(number.longLongValue());
    if (!std::strcmp(type, "d") || !std::strcmp(type, "f"))
        return TGPlugin::resultWithDouble(number.doubleValue());
    return TGPlugin::resultWithBool(number.boolValue());
}

}

void TGUI::JSWindow_evalJS(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto const script = P.own().string(0);
    auto frame = frameNamed(P.target());
    if (frame && script)
        frame->evaluateJavaScript(*script, {});
}

TGUI::Data TGUI::JSWindow_Sync_evalJSSync(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto const windowId = P.all().string(0);
    auto const script = P.own().string(0);
    // The wait below would block the main thread, which is the thread the lookup and the
    // evaluation run on.
    if (!windowId || !script || dispatch::MainLoop::main().isMainThread())
        return resultWithNull();
    // The box is shared with the completion, which keeps it alive if this call returns on a
    // timeout first.
    auto box = std::make_shared<EvaluationBox>();
    auto stack = windowStack();
    bool found = false;
    // Frames live on the main thread: the lookup happens there too.
    TMBCore::syncRunInMainThread([&] {
        auto frame = stack ? stack->getFrameByID(*windowId) : nullptr;
        // System frames answer null, just as a missing window does.
        if (!frame || frame->kind() == TMBCoreAppFrameKindSystem)
            return;
        found = true;
        frame->evaluateJavaScript(*script, [box](Ref<NSObject> result, Ref<foundation::NSError> error) {
            box->finish(error ? nullptr : std::move(result));
        });
    });
    if (!found)
        return resultWithNull();
    // The wait ends on the signal or after the timeout without saying which; on a timeout take
    // yields null, which becomes undefined.
    box->done.wait(kEvalSyncTimeoutSeconds);
    return typedAnswer(box->take());
}

namespace {

// A missing or empty name targets the caller, a known name its frame, and an unknown name the
// app's main frame. The stack and app must be non-null.
Ref<TMBCoreAppFrame> messageTarget(TMBCoreAppFrame* caller, TMBAppWindowStack* stack, TMBCoreApp* app,
    std::optional<std::string> const& name)
{
    if (!name || name->empty())
        return Ref<TMBCoreAppFrame>(caller);
    if (auto named = stack->getFrameByName(*name))
        return named;
    return app->mainFrame();
}

}

void TGUI::JSWindow_postMessageToKavoNView(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto caller = JSFrameContext();
    auto stack = windowStack();
    auto app = appContext();
    if (!caller || !stack || !app)
        return;
    auto const own = P.own();
    // The message is the first own argument, and the caller is passed along as the sender.
    if (auto target = messageTarget(caller.get(), stack.get(), app.get(), own.string(1)))
        target->fireWeexMessage(own[0], caller);
}

TGUI::Data TGUI::JSWindow_Sync_callNativeModuleSync(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto caller = JSFrameContext();
    auto stack = windowStack();
    auto app = appContext();
    // At least two arguments are needed, although the target name is optional.
    if (P.count() < 2 || !caller || !stack || !app)
        return resultWithNull();
    auto const own = P.own();
    auto target = messageTarget(caller.get(), stack.get(), app.get(), own.string(1));
    auto const instanceId = target ? target->weexInstanceId() : std::string();
    // A target without a page instance id answers null.
    if (instanceId.empty())
        return resultWithNull();
    Value payload = Value::dictionary({ { "targetId", instanceId }, { "data", own[0] }, { "originId", caller->viewName() } });
    auto value = TMBCore::callNativeModuleSyncWithPayload(payload, instanceId);
    // Numbers get the type-aware conversion, while strings, arrays and dictionaries use
    // typedAnswer. Anything else answers null, not the undefined that evalJSSync gives.
    if (auto number = objc::ref_cast<foundation::NSNumber>(value))
        return numberAnswer(*number);
    if (objc::ref_cast<foundation::NSString>(value) || objc::ref_cast<foundation::NSArray>(value)
        || objc::ref_cast<foundation::NSDictionary>(value))
        return typedAnswer(value);
    return resultWithNull();
}
