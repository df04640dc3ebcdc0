#pragma once

// The speech namespace's plugin. It recognises nothing itself: it makes the engine that the
// app's feature list names under "Speech" (engine name to class, each a TGSpeechImp), hands it
// the script's call and relays the engine's events to the page's listeners.
//
// Actions:
//   startRecognize: [callback id, options]  options not a dictionary: error 61000. The engine
//       is the options' "engine" in lower case (else "ifly"), falling back to "ifly"; it
//       replaces the current one and is sent startRecognize: with the call. No engine at all:
//       the missing-module error (code 1) to the callback. While the current engine
//       recognises, it gets the start itself (and answers 61003).
//   stopRecognize: [...]                     to the current engine; nothing without one.
//   addEventListener: [event, callback id]   a non-empty event name (matched in lower case)
//       gets the callback as a listener of the calling page; the same callback twice hears
//       each event twice. A third argument (a page id) is not read: listeners belong to the
//       page that registered them and go when it closes.
//
// Error codes: 61001 "Users turn off voice", 61003 "Turn on voice repeatedly", 61008 "Network
// connection error", 61009 "Appid not configured"; 61000 is the base class's text.
//
// Threading: main thread.

#include "runtime/plugin/event_listeners.h"
#include "runtime/plugin/tg_plugin.h"
#include "services/speech/tg_speech_imp.h"

#include <functional>
#include <string>

class TGMethod;

class TGSpeech : public TGPlugin {
    OBJC_CLASS(TGSpeech, TGPlugin)
public:
    static constexpr char kFeatureName[] = "Speech";
    static constexpr char kDefaultEngine[] = "ifly";
    enum : std::int64_t {
        kSpeechErrorNoOptions = 61000,
        kSpeechErrorVoiceOff = 61001,
        kSpeechErrorRepeatedStart = 61003,
        kSpeechErrorNetwork = 61008,
        kSpeechErrorNoAppid = 61009,
    };
    using FrameWillCloseBlock = std::function<void(Ref<TMBCoreAppFrame> frame, Ref<TGSpeech> plugin)>;

    static void defineMethods(objc::ClassBuilder<TGSpeech>&);

    TGSpeech() = default;

    void startRecognize(Ref<TGMethod> method);
    void stopRecognize(Ref<TGMethod> method);
    void addEventListener(Ref<TGMethod> method);

    // Engine name to class name.
    foundation::Value::Dictionary getSupportEngines() const;
    // A new engine of the class named under that name; null when there is none.
    Ref<TGSpeechImp> getEngine(std::string const& name) const;
    Ref<TGSpeechImp> speechEngine() const { return m_speechEngine; }

    // For engines: a keep-callback success with the parameters to every listener of the event.
    void sendEvent(std::string const& event, foundation::Value const& params);

    // Set by an engine that must hear of pages closing.
    void setFrameWillCloseBlock(FrameWillCloseBlock block) { m_frameWillCloseBlock = std::move(block); }

    std::string errorMsgWithCode(std::int64_t code) override;
    void onAppFrameWillClose(Ref<TMBCoreAppFrame> frame) override;

private:
    void answerMissingEngine(std::string const& callbackId);

    FrameWillCloseBlock m_frameWillCloseBlock;
    Ref<TGSpeechImp> m_speechEngine;
    runtime::EventListeners m_listeners { *this };
};
