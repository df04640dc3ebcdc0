#pragma once

// Our own sample speech engine, for tests and the host's simulated device: it hears nothing
// and is fed what a recogniser would report, by the test (feed) or by a script of timed steps
// that the host reads from the "device" entry's "speech" section. Only tests and the host
// register it (registerSpeechSampleClasses), under the feature list's "Speech" entry.
//
// What a step reports, through the engine's bridge:
//   partial text   event "recognizing" {"partialResult": text}
//   final text     event "recognition" {"result": text}, and the success {"result": text}
//                  with keep-callback to the start's callback
//   volume         event "volumechange" {"volume": n}
//   end            event "end" {}; the recognition is over
//   error code     event "error" {"code", "message"} and the error to the callback; over
// A start while one runs answers 61003 and changes nothing; a stop ends the running one (its
// remaining steps are dropped) with the "end" event.
//
// Threading: main thread. The script is process-wide (a stand-in reset clears it); each
// start plays it from its own start, on the main loop's clock.

#include "platform/dispatch/task.h"
#include "services/speech/tg_speech_imp.h"

#include <cstdint>
#include <string>
#include <vector>

struct SpeechSampleStep {
    enum class Kind { Partial, Final, Volume, End, Error };
    double at { 0 };
    Kind kind { Kind::End };
    std::string text {};
    std::int64_t number { 0 };
};

class TGSpeechSample : public TGSpeechImp {
    OBJC_CLASS(TGSpeechSample, TGSpeechImp)
public:
    static void defineMethods(objc::ClassBuilder<TGSpeechSample>&) { }

    TGSpeechSample() = default;
    ~TGSpeechSample() override;

    void startRecognize(Ref<TGMethod> method) override;
    void stopRecognize(Ref<TGMethod> method) override;

    // Test face.
    static void setScript(std::vector<SpeechSampleStep> steps);
    static void resetScript();
    void feed(SpeechSampleStep const& step);

private:
    void finish();

    std::vector<dispatch::TaskHandle> m_steps;
};

void registerSpeechSampleClasses();
