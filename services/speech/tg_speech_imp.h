#pragma once

// The base of every speech engine: the options an engine reads (parseOptions: after
// resetOptions) with their defaults, and the operations it provides. An engine answers the
// script through its bridge, the speech plugin that started it: the plugin's result senders,
// its error texts and sendEvent.
//
// Options (a key sets its field only when the value has the type shown; others keep theirs):
//   "continue" number → recognizeContinue (NO)     "userInterface" text or number (YES)
//   "punctuation" text or number (YES)             "engine" text ("iFly")
//   "service" text (none)                          "timeout" text or number, integer (10000)
//   "lang" text ("zh-cn")                          "nbest" text or number, integer (1)
// Booleans from text take the text's boolean value ("YES", "true", "1").
//
// Threading: main thread. Lifetime: the plugin keeps its current engine; the engine holds the
// plugin weakly.

#include "platform/foundation/value.h"
#include "platform/objc/object.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

class TGMethod;
class TGSpeech;

class TGSpeechImp : public NSObject {
    OBJC_CLASS(TGSpeechImp, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<TGSpeechImp>&);

    TGSpeechImp();

    void resetOptions();
    // Anything but a dictionary changes nothing.
    void parseOptions(foundation::Value const& options);

    // What an engine provides; the frame's own do nothing.
    virtual void startRecognize(Ref<TGMethod> method);
    virtual void stopRecognize(Ref<TGMethod> method);
    virtual void startRecognizeWithOutWindow();
    virtual void stopRecognizeWithoutWindow();
    virtual void cancelRecognizeWithOutWindow();

    bool hasPendingOperation() const { return m_hasPendingOperation; }
    void setHasPendingOperation(bool pending) { m_hasPendingOperation = pending; }
    bool recognizeContinue() const { return m_recognizeContinue; }
    bool userInterface() const { return m_userInterface; }
    bool punctuation() const { return m_punctuation; }
    std::string const& engine() const { return m_engine; }
    std::optional<std::string> const& service() const { return m_service; }
    std::int64_t timeout() const { return m_timeout; }
    std::string const& lang() const { return m_lang; }
    std::int64_t nbest() const { return m_nbest; }
    std::string const& callBackID() const { return m_callBackID; }
    void setCallBackID(std::string id) { m_callBackID = std::move(id); }

    Ref<TGSpeech> bridge() const;
    void setBridge(Ref<TGSpeech> bridge);
    Ref<NSObject> delegate() const { return m_delegate.lock(); }
    void setDelegate(Ref<NSObject> delegate) { m_delegate = delegate; }

private:
    std::atomic<bool> m_hasPendingOperation { false };
    bool m_recognizeContinue { false };
    bool m_userInterface { true };
    bool m_punctuation { true };
    Weak<TGSpeech> m_bridge;
    std::string m_callBackID;
    std::string m_engine;
    std::optional<std::string> m_service;
    std::int64_t m_timeout { 0 };
    std::string m_lang;
    std::int64_t m_nbest { 0 };
    Weak<NSObject> m_delegate;
};
