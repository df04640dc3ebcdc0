/*
 * Gives speech engines their shared option storage and bridge. The constructor calls resetOptions
 * to set the defaults. parseOptions then overwrites only the fields whose key holds an accepted
 * type, using two helpers that take text or numbers. The recognition operations are virtual and do
 * nothing here. defineMethods exposes them to the runtime, along with the pending flag, the
 * callback id and the bridge. The bridge is held weakly, so bridge() returns null once the plugin
 * is gone.
 */
#include "services/speech/tg_speech_imp.h"

#include "platform/foundation/coercion.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "runtime/pluginhost/tg_method.h"
#include "services/speech/tg_speech.h"

OBJC_DEFINE_CLASS(TGSpeechImp)

namespace {

// Text or a number; other values leave the field as it is.
std::optional<bool> speechOptionBool(foundation::Value const& value)
{
    if (value.isString())
        return foundation::textBoolValue(value.asString());
    if (value.isNumber())
        return foundation::boolValue(value, false);
    return std::nullopt;
}

// The same pattern for integers: text goes through textIntValue, numbers through intValue with 0
// as the fallback.
std::optional<std::int64_t> speechOptionInteger(foundation::Value const& value)
{
    if (value.isString())
        return foundation::textIntValue(value.asString());
    if (value.isNumber())
        return foundation::intValue(value, 0);
    return std::nullopt;
}

}

void TGSpeechImp::defineMethods(objc::ClassBuilder<TGSpeechImp>& b)
{
    b.method("resetOptions", &TGSpeechImp::resetOptions);
    b.method("startRecognize:", &TGSpeechImp::startRecognize);
    b.method("stopRecognize:", &TGSpeechImp::stopRecognize);
    b.method("startRecognizeWithOutWindow", &TGSpeechImp::startRecognizeWithOutWindow);
    b.method("stopRecognizeWithoutWindow", &TGSpeechImp::stopRecognizeWithoutWindow);
    b.method("cancelRecognizeWithOutWindow", &TGSpeechImp::cancelRecognizeWithOutWindow);
    b.property("hasPendingOperation", &TGSpeechImp::hasPendingOperation, &TGSpeechImp::setHasPendingOperation);
    b.property("callBackID", &TGSpeechImp::callBackID, &TGSpeechImp::setCallBackID);
    b.property("bridge", &TGSpeechImp::bridge, &TGSpeechImp::setBridge);
}

// The member initializers leave engine and lang empty and timeout and nbest at 0, so the real
// defaults come only from this call.
TGSpeechImp::TGSpeechImp() { resetOptions(); }

void TGSpeechImp::resetOptions()
{
    m_recognizeContinue = false;
    m_userInterface = true;
    m_punctuation = true;
    m_engine = "iFly";
    // No service is the default.
    m_service.reset();
    m_timeout = 10000;
    m_lang = "zh-cn";
    m_nbest = 1;
}

void TGSpeechImp::parseOptions(foundation::Value const& options)
{
    if (!options.isDictionary())
        return;
    // Unlike userInterface, "continue" accepts only numbers, so the text "true" is ignored.
    if (auto const& value = options["continue"]; value.isNumber())
        m_recognizeContinue = foundation::boolValue(value, false);
    if (auto value = speechOptionBool(options["userInterface"]))
        m_userInterface = *value;
    if (auto value = speechOptionBool(options["punctuation"]))
        m_punctuation = *value;
    // The engine name is kept in the case the script gave it, unlike the plugin's lower-cased
    // lookup.
    if (auto const& value = options["engine"]; value.isString())
        m_engine = value.asString();
    if (auto const& value = options["service"]; value.isString())
        m_service = value.asString();
    // Both "timeout":"5000" and "timeout":5000 set 5000.
    if (auto value = speechOptionInteger(options["timeout"]))
        m_timeout = *value;
    if (auto const& value = options["lang"]; value.isString())
        m_lang = value.asString();
    if (auto value = speechOptionInteger(options["nbest"]))
        m_nbest = *value;
}

// These five operations do nothing at this level.
void TGSpeechImp::startRecognize(Ref<TGMethod>) { }
void TGSpeechImp::stopRecognize(Ref<TGMethod>) { }
void TGSpeechImp::startRecognizeWithOutWindow() { }
void TGSpeechImp::stopRecognizeWithoutWindow() { }
void TGSpeechImp::cancelRecognizeWithOutWindow() { }

// Locking the weak reference gives null once the plugin is gone.
Ref<TGSpeech> TGSpeechImp::bridge() const { return m_bridge.lock(); }

void TGSpeechImp::setBridge(Ref<TGSpeech> bridge) { m_bridge = bridge; }
