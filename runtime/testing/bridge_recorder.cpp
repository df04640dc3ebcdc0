/*
 * Implements a BridgeObserver that appends each notification, under one mutex, to its own vector
 * and hands copies of them to tests. It subscribes in its constructor and unsubscribes in its
 * destructor, so it records only while alive. Results that carry a growing text are rebuilt whole:
 * m_texts keeps the text gathered so far for each frame and callback, and it is written into the
 * parsed message.
 */
#include "runtime/testing/bridge_recorder.h"

#include "platform/foundation/json.h"

namespace runtime::testing {

BridgeRecorder::BridgeRecorder() { addBridgeObserver(this); }

BridgeRecorder::~BridgeRecorder() { removeBridgeObserver(this); }

std::vector<BridgeRecorder::Result> BridgeRecorder::results() const
{
    // Returns a copy, so a test can read it while callbacks keep appending.
    std::lock_guard lock(m_mutex);
    return m_results;
}

std::vector<BridgeRecorder::Result> BridgeRecorder::resultsFor(std::string_view frameID, std::string_view callbackId) const
{
    std::lock_guard lock(m_mutex);
    std::vector<Result> matching;
    for (auto const& result : m_results) {
        // Both the frame and the callback id must match; results stay in the order they were sent.
        if (result.frameID == frameID && result.callbackId == callbackId)
            matching.push_back(result);
    }
    return matching;
}

std::vector<BridgeRecorder::Evaluation> BridgeRecorder::evaluations() const
{
    std::lock_guard lock(m_mutex);
    return m_evaluations;
}

std::vector<std::string> BridgeRecorder::evaluatedScripts(std::string_view frameID) const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> scripts;
    for (auto const& evaluation : m_evaluations) {
        if (evaluation.frameID == frameID)
            scripts.push_back(evaluation.script);
    }
    return scripts;
}

std::vector<ConsoleLine> BridgeRecorder::consoleLines() const
{
    std::lock_guard lock(m_mutex);
    return m_console;
}

std::vector<int> BridgeRecorder::exitCodes() const
{
    std::lock_guard lock(m_mutex);
    return m_exitCodes;
}

void BridgeRecorder::clear()
{
    std::lock_guard lock(m_mutex);
    m_results.clear();
    // Growing texts are cleared as well, so a later result starts a new text rather than
    // continuing an old one.
    m_texts.clear();
    m_evaluations.clear();
    m_console.clear();
    m_exitCodes.clear();
}

void BridgeRecorder::resultSent(std::string const& frameID, std::string const& callbackId, PageResult const& result)
{
    // Parsed before the lock is taken; JSON that fails to parse is recorded as a default Value.
    auto parsed = foundation::parseJson(result.json);
    auto value = parsed ? std::move(parsed).value() : foundation::Value();
    std::lock_guard lock(m_mutex);
    // The text is merged only when the message is a dictionary; otherwise the recorded value is
    // just the parsed JSON.
    if (result.text && value["message"].isDictionary()) {
        auto& text = m_texts[{ frameID, callbackId }];
        // restart drops what was gathered: "ab" followed by a restart with "c" gives "c", while
        // without restart it gives "abc".
        if (result.text->restart)
            text.clear();
        for (auto const part : result.text->added.parts())
            text.append(part);
        // The message's key is set to the whole text so far, not to the newly added part.
        value.mutableDictionary().find("message")->set(result.text->key, text);
    }
    m_results.push_back({ frameID, callbackId, result.json, std::move(value) });
}

void BridgeRecorder::scriptEvaluated(std::string const& frameID, std::string const& script)
{
    std::lock_guard lock(m_mutex);
    m_evaluations.push_back({ frameID, script });
}

void BridgeRecorder::consoleLine(ConsoleLine const& line)
{
    std::lock_guard lock(m_mutex);
    m_console.push_back(line);
}

void BridgeRecorder::exitRequested(int code)
{
    std::lock_guard lock(m_mutex);
    m_exitCodes.push_back(code);
}

}
