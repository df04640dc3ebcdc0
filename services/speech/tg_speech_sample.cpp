/*
 * Runs a scripted speech engine for tests. setScript stores a process-wide list of steps, and each
 * startRecognize schedules one timer per step; feed turns each step into plugin events and
 * callbacks. A start while a recognition is pending answers 61003. Otherwise the options are reset
 * and parsed, the callback id is kept and the "start" event is sent. finish clears the pending
 * flag and cancels the outstanding timers; it runs on stop and on an End or Error step, and the
 * destructor also cancels the timers.
 */
#include "services/speech/tg_speech_sample.h"

#include "platform/foundation/stand_in_resets.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/plugin/main_thread_work.h"
#include "runtime/pluginhost/tg_method.h"
#include "services/speech/tg_speech.h"

OBJC_DEFINE_CLASS(TGSpeechSample)

namespace {

std::vector<SpeechSampleStep>& speechSampleScript()
{
    static std::vector<SpeechSampleStep> script;
    return script;
}

}

// Pending step timers are cancelled when the engine is destroyed.
TGSpeechSample::~TGSpeechSample()
{
    for (auto& step : m_steps)
        step.cancel();
}

void TGSpeechSample::setScript(std::vector<SpeechSampleStep> steps) { speechSampleScript() = std::move(steps); }

void TGSpeechSample::resetScript() { speechSampleScript().clear(); }

void TGSpeechSample::startRecognize(Ref<TGMethod> method)
{
    runtime::CallArguments args(*method);
    auto bridge = this->bridge();
    if (hasPendingOperation()) {
        if (bridge)
            bridge->toErrorCallback(args.callbackId(), TGSpeech::kSpeechErrorRepeatedStart);
        return;
    }
    // Resetting before parsing keeps a previous start's options from carrying over.
    resetOptions();
    parseOptions(args[1]);
    setCallBackID(args.callbackId());
    setHasPendingOperation(true);
    if (bridge)
        bridge->sendEvent("start", foundation::Value::Dictionary {});
    // Each step is copied into its timer, so changing the script later does not affect steps
    // already scheduled.
    for (auto const& step : speechSampleScript())
        m_steps.push_back(runtime::runAfter(this, step.at, [step](TGSpeechSample& self) { self.feed(step); }));
}

void TGSpeechSample::stopRecognize(Ref<TGMethod>)
{
    // A stop with no recognition running sends no "end" event.
    if (!hasPendingOperation())
        return;
    finish();
    if (auto bridge = this->bridge())
        bridge->sendEvent("end", foundation::Value::Dictionary {});
}

void TGSpeechSample::feed(SpeechSampleStep const& step)
{
    auto bridge = this->bridge();
    // Steps that arrive after finish, or after the plugin is gone, are dropped.
    if (!bridge || !hasPendingOperation())
        return;
    using Kind = SpeechSampleStep::Kind;
    switch (step.kind) {
    case Kind::Partial:
        bridge->sendEvent("recognizing", foundation::Value::dictionary({ { "partialResult", step.text } }));
        break;
    case Kind::Final:
        bridge->sendEvent("recognition", foundation::Value::dictionary({ { "result", step.text } }));
        // Besides the event, the final text goes to the callback saved at start.
        bridge->toSucessCallback(callBackID(), foundation::Value::Dictionary { { "result", step.text } }, true);
        break;
    case Kind::Volume:
        bridge->sendEvent("volumechange", foundation::Value::dictionary({ { "volume", step.number } }));
        break;
    case Kind::End:
        finish();
        bridge->sendEvent("end", foundation::Value::Dictionary {});
        break;
    case Kind::Error: {
        // finish runs first, so no later step fires after an error; codes without their own text
        // get the base class's text.
        finish();
        auto const message = bridge->errorMsgWithCode(step.number);
        bridge->sendEvent("error", foundation::Value::dictionary({ { "code", step.number }, { "message", message } }));
        bridge->toErrorCallback(callBackID(), step.number, message);
        break;
    }
    }
}

// Clearing the flag also makes any step already on its way return early in feed.
void TGSpeechSample::finish()
{
    setHasPendingOperation(false);
    for (auto& step : m_steps)
        step.cancel();
    m_steps.clear();
}

void registerSpeechSampleClasses()
{
    objc::registerClass<TGSpeechSample>();
    foundation::addStandInReset(&TGSpeechSample::resetScript);
}
