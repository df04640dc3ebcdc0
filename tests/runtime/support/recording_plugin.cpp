/*
 * Implements the recording test plugin. It registers the script actions, and each lifecycle hook
 * appends one entry to a process-wide log through record(). A constructor and destructor pair
 * keeps a live-instance counter. Two static slots, the last remembered method and the next canned
 * answer, are read and set by tests between calls. The log and slots last for the whole process,
 * so the runtime fixture clears them before each test and clears the slots again in TearDown.
 */
#include "tests/runtime/support/recording_plugin.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/pluginhost/tmb_script_actions.h"
#include "runtime/window/tmb_core_app_frame.h"

OBJC_DEFINE_CLASS(RTRecordingPlugin)
OBJC_DEFINE_CLASS(RTNotAPlugin)

namespace {
// Goes up in the constructor and down in the destructor, so it reads how many of these plugins
// exist right now; a test can check it drops back after the app is torn down.
int g_live = 0;
}

void RTRecordingPlugin::defineMethods(objc::ClassBuilder<RTRecordingPlugin>& b)
{
    TMBScriptActions::action(b, "stream:", &RTRecordingPlugin::stream);
    TMBScriptActions::action(b, "fail:", &RTRecordingPlugin::fail);
    TMBScriptActions::action(b, "remember:", &RTRecordingPlugin::remember);
    // watchPosition: and clearWatch: share remember, so they only store the method; the test
    // answers the watch itself through lastMethod().
    TMBScriptActions::action(b, "watchPosition:", &RTRecordingPlugin::remember);
    TMBScriptActions::action(b, "clearWatch:", &RTRecordingPlugin::remember);
    TMBScriptActions::action(b, "raw:", &RTRecordingPlugin::raw);
    TMBScriptActions::action(b, "answer:", &RTRecordingPlugin::answer);
    TMBScriptActions::action(b, "explode:", &RTRecordingPlugin::explode);
    TMBScriptActions::action(b, "closeApp:", &RTRecordingPlugin::closeApp);
    // Bound with b.method rather than TMBScriptActions::action, so it is an override of the
    // error-text method, not a script action.
    b.method("notAnAction:", &RTRecordingPlugin::errorMsgWithCode);
}

std::vector<RTRecordingPlugin::HookCall>& RTRecordingPlugin::hookLog()
{
    // A function-local static is built on first use and shared by every instance, so hooks from
    // "rec" and "rec2" land in one ordered list.
    static std::vector<HookCall> log;
    return log;
}

int RTRecordingPlugin::liveCount() { return g_live; }

Ref<TGMethod>& RTRecordingPlugin::lastMethod()
{
    static Ref<TGMethod> method;
    return method;
}

Ref<foundation::NSData>& RTRecordingPlugin::nextAnswer()
{
    static Ref<foundation::NSData> answer;
    return answer;
}

RTRecordingPlugin::RTRecordingPlugin() { ++g_live; }
RTRecordingPlugin::~RTRecordingPlugin() { --g_live; }

void RTRecordingPlugin::record(std::string hook, Ref<TMBCoreAppFrame> const& about)
{
    // Each entry holds the plugin's name, the frame context it runs in, the hook, and the about
    // frame's id, or an empty string when no frame is passed.
    hookLog().push_back({ name(), JSFrameContextID(), std::move(hook), about ? about->frameID() : std::string() });
}

void RTRecordingPlugin::stream(Ref<TGMethod> method)
{
    std::string const callbackId = method->getArgumentAtIndex(0).asString();
    // The first two results pass true to keep the callback registered; the third leaves that
    // argument out and ends the stream.
    toSucessCallback(callbackId, foundation::Value::Dictionary { { "n", 1 } }, true);
    toSucessCallback(callbackId, foundation::Value::Dictionary { { "n", 2 } }, true);
    toSucessCallback(callbackId, std::string("done"));
}

void RTRecordingPlugin::fail(Ref<TGMethod> method)
{
    toErrorCallback(method->getArgumentAtIndex(0).asString(), method->getArgumentAtIndex(1).asInt());
}

void RTRecordingPlugin::remember(Ref<TGMethod> method) { lastMethod() = method; }

Ref<foundation::NSData> RTRecordingPlugin::raw(Ref<TGMethod> method)
{
    return rawBytesResult(method->getArgumentAtIndex(0).asString());
}

Ref<foundation::NSData> RTRecordingPlugin::answer(Ref<TGMethod>) { return nextAnswer(); }

void RTRecordingPlugin::explode(Ref<TGMethod>) { objc::raise("RTTestException", "exploded on purpose"); }

Ref<foundation::NSData> RTRecordingPlugin::closeApp(Ref<TGMethod>)
{
    // appContext() can be empty; then nothing is closed but the answer is still true.
    if (auto app = appContext())
        app->close();
    return resultWithBool(true);
}

std::string RTRecordingPlugin::errorMsgWithCode(std::int64_t code)
{
    // Only code 7 gets this plugin's own text; every other code falls through to TGPlugin's
    // message.
    return code == 7 ? "seven went wrong" : TGPlugin::errorMsgWithCode(code);
}

void RTRecordingPlugin::onAppStarted(Ref<foundation::NSDictionary>) { record("onAppStarted:"); }
void RTRecordingPlugin::onAppClose() { record("onAppClose"); }
void RTRecordingPlugin::onAppEnterBackground() { record("onAppEnterBackground"); }
void RTRecordingPlugin::onAppEnterForeground() { record("onAppEnterForeground"); }
void RTRecordingPlugin::onReset() { record("onReset"); }
void RTRecordingPlugin::onAppUpgradesNoClose() { record("onAppUpgradesNoClose"); }
void RTRecordingPlugin::onAppFrameWillClose(Ref<TMBCoreAppFrame> frame) { record("onAppFrameWillClose:", frame); }
void RTRecordingPlugin::onAppFrameDidShow(Ref<TMBCoreAppFrame> frame) { record("onAppFrameDidShow:", frame); }
void RTRecordingPlugin::onAppFrameDidHidden(Ref<TMBCoreAppFrame> frame) { record("onAppFrameDidHidden:", frame); }
void RTRecordingPlugin::onNeedLayout() { record("onNeedLayout"); }

// Both classes must be registered before an app looks plugins up by class name; RTNotAPlugin gives
// the host a registered class that is not a TGPlugin.
void registerTestPluginClasses()
{
    objc::registerClass<RTRecordingPlugin>();
    objc::registerClass<RTNotAPlugin>();
}
