/*
 * Implements the speech plugin. startRecognize chooses an engine and keeps it, and stopRecognize
 * goes through that kept engine. Each engine is made new, by class name, from the feature list's
 * "Speech" extension, and it is given this plugin as its bridge before it is started. Listeners
 * are stored under lower-cased event names, and sendEvent lower-cases the same way, so "End" and
 * "end" reach the same listeners. A closing page is passed on to a block that an engine may set.
 */
#include "services/speech/tg_speech.h"

#include "platform/foundation/ascii_text.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/class_builder.h"
#include "runtime/app/service_classes.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/app/tmb_feature_list.h"
#include "runtime/localization/qn_localizable.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/plugin/plugin_error_texts.h"
#include "runtime/pluginhost/tg_method.h"
#include "runtime/pluginhost/tmb_script_actions.h"
#include "runtime/window/tmb_core_app_frame.h"

OBJC_DEFINE_CLASS(TGSpeech)

void TGSpeech::defineMethods(objc::ClassBuilder<TGSpeech>& b)
{
    // The three recognition calls are registered as script actions; getEngine is registered as a
    // plain method.
    TMBScriptActions::action(b, "startRecognize:", &TGSpeech::startRecognize);
    TMBScriptActions::action(b, "stopRecognize:", &TGSpeech::stopRecognize);
    TMBScriptActions::action(b, "addEventListener:", &TGSpeech::addEventListener);
    b.method("getEngine:", &TGSpeech::getEngine);
}

void TGSpeech::startRecognize(Ref<TGMethod> method)
{
    runtime::CallArguments args(*method);
    auto const callbackId = args.callbackId();
    auto const& options = args[1];
    if (!options.isDictionary()) {
        toCallback(callbackId, TMBPluginResult::resultWithStatus(TMBPluginResultStatusError, TMBErrorObject { kSpeechErrorNoOptions, errorMsgWithCode(kSpeechErrorNoOptions) }));
        return;
    }
    // A recognition under way keeps its engine, which answers the repeated start (61003):
    // replacing it would drop the running recognition without an answer.
    if (m_speechEngine && m_speechEngine->hasPendingOperation()) {
        m_speechEngine->startRecognize(method);
        return;
    }
    auto const& named = options["engine"];
    // The name is matched in lower case: {"engine":"Baidu"} looks up "baidu", and if that is not
    // listed, the lookup falls back to "ifly".
    std::string const name = named.isString() ? foundation::asciiLowercased(named.asString()) : kDefaultEngine;
    auto engine = getEngine(name);
    if (!engine)
        engine = getEngine(kDefaultEngine);
    // The engine is stored even when it is null, so a failed start drops the previous engine and a
    // later stopRecognize does nothing.
    m_speechEngine = engine;
    if (!engine) {
        answerMissingEngine(callbackId);
        return;
    }
    // The bridge is set before the start, so the engine can answer or send events while
    // startRecognize is still running.
    engine->setBridge(Ref<TGSpeech>(this));
    engine->startRecognize(method);
}

void TGSpeech::stopRecognize(Ref<TGMethod> method)
{
    if (m_speechEngine)
        m_speechEngine->stopRecognize(method);
}

void TGSpeech::addEventListener(Ref<TGMethod> method)
{
    runtime::CallArguments args(*method);
    auto event = args.string(0);
    if (!event || event->empty())
        return;
    // The listener is tied to the calling page's id, not to any page id the script passes.
    m_listeners.add(foundation::asciiLowercased(*event), args.callbackId(1), method->htmlID());
}

foundation::Value::Dictionary TGSpeech::getSupportEngines() const
{
    // Without an app or a feature list the result is empty, so getEngine finds no engine.
    auto app = appContext();
    if (!app || !app->featureList())
        return {};
    return app->featureList()->getPuginExtend(kFeatureName);
}

Ref<TGSpeechImp> TGSpeech::getEngine(std::string const& name) const
{
    auto const engines = getSupportEngines();
    // A missing name, or a class name that is not a string, gives a null engine.
    auto const& className = engines[name];
    if (!className.isString())
        return nullptr;
    // Each call makes a new engine; nothing is cached here.
    return runtime::makeServiceOf<TGSpeechImp>(className.asString());
}

void TGSpeech::sendEvent(std::string const& event, foundation::Value const& params)
{
    m_listeners.send(foundation::asciiLowercased(event), params);
}

std::string TGSpeech::errorMsgWithCode(std::int64_t code)
{
    // Only these four speech codes have their own text; 61000 and every other code get the base
    // class's text.
    switch (code) {
    case kSpeechErrorVoiceOff:
        return QNLocalizable::devLocalizedStringForKey("Users turn off voice");
    case kSpeechErrorRepeatedStart:
        return QNLocalizable::devLocalizedStringForKey("Turn on voice repeatedly");
    case kSpeechErrorNetwork:
        return QNLocalizable::devLocalizedStringForKey("Network connection error");
    case kSpeechErrorNoAppid:
        return QNLocalizable::devLocalizedStringForKey("Appid not configured");
    default:
        return TGPlugin::errorMsgWithCode(code);
    }
}

void TGSpeech::onAppFrameWillClose(Ref<TMBCoreAppFrame> frame)
{
    // When no block has been set, a closing page is ignored here.
    if (m_frameWillCloseBlock)
        m_frameWillCloseBlock(frame, Ref<TGSpeech>(this));
}

void TGSpeech::answerMissingEngine(std::string const& callbackId)
{
    // The same text is written to the system log and sent to the callback with the module-missing
    // code.
    auto const text = runtime::missingModuleText("speech", "the packaging guide of the speech module");
    foundation::SystemLog::write(foundation::SystemLog::Level::error, "speech", text);
    toErrorCallback(callbackId, runtime::kPluginErrorModuleMissing, text);
}
