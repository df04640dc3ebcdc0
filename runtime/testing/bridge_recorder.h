#pragma once

// Test face: records, while it lives, every result plugins send (per frame and callback id),
// every script text evaluated in a page, every console line and every exit request.
// Thread-safe; make and destroy it on the test's thread.

#include "platform/foundation/value.h"
#include "runtime/web/bridge_observer.h"

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace runtime::testing {

class BridgeRecorder final : public BridgeObserver {
public:
    struct Result {
        std::string frameID;
        std::string callbackId;
        // As sent: a growing text (page_result.h) is only in `value`.
        std::string json;
        // The parsed JSON: {"status", "message", "keepCallback"}, with a growing text whole, as
        // the page has it.
        foundation::Value value;

        int status() const { return static_cast<int>(value["status"].asInt()); }
        foundation::Value const& message() const { return value["message"]; }
        bool keepCallback() const { return value["keepCallback"].asBool(); }
    };
    struct Evaluation {
        std::string frameID;
        std::string script;
    };

    BridgeRecorder();
    ~BridgeRecorder() override;
    BridgeRecorder(BridgeRecorder const&) = delete;
    BridgeRecorder& operator=(BridgeRecorder const&) = delete;

    std::vector<Result> results() const;
    std::vector<Result> resultsFor(std::string_view frameID, std::string_view callbackId) const;
    std::vector<Evaluation> evaluations() const;
    // The texts evaluated in one frame, in order.
    std::vector<std::string> evaluatedScripts(std::string_view frameID) const;
    std::vector<ConsoleLine> consoleLines() const;
    std::vector<int> exitCodes() const;
    void clear();

    void resultSent(std::string const& frameID, std::string const& callbackId, PageResult const& result) override;
    void scriptEvaluated(std::string const& frameID, std::string const& script) override;
    void consoleLine(ConsoleLine const&) override;
    void exitRequested(int code) override;

private:
    mutable std::mutex m_mutex;
    std::vector<Result> m_results;
    // The growing text of each frame's callback, as the page keeps it.
    std::map<std::pair<std::string, std::string>, std::string> m_texts;
    std::vector<Evaluation> m_evaluations;
    std::vector<ConsoleLine> m_console;
    std::vector<int> m_exitCodes;
};

}
